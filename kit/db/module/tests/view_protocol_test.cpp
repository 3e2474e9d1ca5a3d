// The view protocol of view records, viewport records and paper-space viewports: cameras that
// come back as they were set, copies between kinds, zooming to extents, the UCS a viewport
// without its own reports, and the drawing aids a named view does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_extents.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/ge/ge_messages.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gi/abstract_view.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class ViewProtocol : public LoaderTest {
 protected:
  QvStaticRxObject<QvDbHostAppServices> host_;
};

void expectPoint(const QvGePoint3d& p, const QvGePoint3d& q, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x, q.x, tolerance);
  EXPECT_NEAR(p.y, q.y, tolerance);
  EXPECT_NEAR(p.z, q.z, tolerance);
}
void expectVector(const QvGeVector3d& p, const QvGeVector3d& q, double tolerance = 1e-9) {
  expectPoint(QvGePoint3d(p.x, p.y, p.z), QvGePoint3d(q.x, q.y, q.z), tolerance);
}

QvDbObjectPtr opened(QvDbObjectId id, QvDbOpenMode mode = kQvDbForWrite) { return id.safeOpenObject(mode); }

QvDbObjectPtr activeRecordOf(QvDbDatabase& database, QvDbOpenMode mode = kQvDbForWrite) {
  QvSmartPtr<QvDbViewportTable> table(opened(database.viewportTableId(), kQvDbForRead).get());
  return opened(table->activeRecordId(), mode);
}

// The first floating viewport of the paper layout of database (its overall viewport with
// sheet true).
QvDbViewportPtr paperViewport(QvDbDatabase& database, bool sheet) {
  QvSmartPtr<QvDbBlockTableRecord> paper(opened(database.paperSpaceId(), kQvDbForRead).get());
  const QvDbLayoutPtr layout(opened(paper->layoutId(), kQvDbForRead).get());
  QvDbObjectIteratorPtr it = layout->newViewportIterator();
  if (!sheet && !it->done()) it->step();
  if (it->done()) return {};
  return QvDbViewportPtr(opened(it->objectId()).get());
}

// Every kind stores a camera so that it reads back as set, whatever its centre offset: the
// target seen is the one given, the up vector and direction the ones given.
TEST_F(ViewProtocol, CamerasReadBackAsSetWithAndWithoutACentreOffset) {
  const QvRxObjectPtr objects[] = {QvRxObjectPtr(QvDbViewTableRecord::newInstance().get()),
                                   QvRxObjectPtr(QvDbViewportTableRecord::newInstance().get()),
                                   QvRxObjectPtr(QvDbViewport::newInstance().get())};
  const double s = std::sqrt(0.5);
  const struct {
    QvGeVector3d direction, up;
  } cameras[] = {{{0, 0, 1}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}}, {{1, 0, 0}, {0, s, s}}, {{1, -1, 1}, {0, s, s}}};
  for (int kind = 0; kind < 3; ++kind) {
    const QvRxObjectPtr& object = objects[kind];
    const QvAbstractViewPEPtr view = qvAbstractViewOf(object.get());
    for (const auto& camera : cameras) {
      QvGeVector3d up = camera.up;
      if (!up.isPerpendicularWith(camera.direction)) up = camera.direction.cross(up).cross(camera.direction).unitCopy();
      for (const QvGeVector2d offset : {QvGeVector2d(0, 0), QvGeVector2d(2, 3)}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " up " << up.x << "," << up.y << ","
                                        << up.z << " offset " << offset.x);
        view->setView(object.get(), {10, 20, 30}, camera.direction, up, 8, 4, false, offset);
        expectPoint(view->target(object.get()), {10, 20, 30});
        expectVector(view->direction(object.get()), camera.direction);
        expectVector(view->upVector(object.get()), up);
        EXPECT_NEAR(view->viewCenterOffset(object.get()).x, offset.x, 1e-12);
        EXPECT_NEAR(view->fieldHeight(object.get()), 4, 1e-12);
      }
    }
  }
}

// A record stores the moved target and the centre; the twist turns the up vector about the
// direction away from the reference axis.
TEST_F(ViewProtocol, RecordsStoreTheMovedTargetAndATwistOfTheUpVector) {
  QvSmartPtr<QvDbViewTableRecord> record = QvDbViewTableRecord::newInstance();
  const QvAbstractViewPEPtr view = qvAbstractViewOf(record.get());
  view->setView(record.get(), {10, 20, 0}, {0, 0, 1}, {0, 1, 0}, 8, 4, true, {2, 3});
  expectPoint(record->target(), {8, 17, 0});
  EXPECT_EQ(record->centerPoint(), QvGePoint2d(2, 3));
  EXPECT_NEAR(record->viewTwist(), 0.0, 1e-12);
  EXPECT_TRUE(record->perspectiveEnabled());
  view->setView(record.get(), {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, 8, 4, false, {0, 0});
  // The view turned a quarter clockwise: world X points down the screen.
  EXPECT_NEAR(std::remainder(record->viewTwist() + std::numbers::pi / 2, 2 * std::numbers::pi), 0.0, 1e-12);
  record->setViewDirection({0, 0, 0});
  expectVector(view->direction(record.get()), {0, 0, 1});
  record->setViewDirection({0, 0, 1e-12});
  expectVector(view->direction(record.get()), {0, 0, 1e-12}, 0.0);
}

// Copying a view copies the camera, lens and clipping; equal clip distances (within the point
// tolerance times the larger) leave no back distance.
TEST_F(ViewProtocol, CopyingAViewCopiesTheCameraAndDropsABackClipEqualToTheFront) {
  QvSmartPtr<QvDbViewportTableRecord> source = QvDbViewportTableRecord::newInstance();
  QvDbViewportPtr destination = QvDbViewport::newInstance();
  const QvDbAbstractViewportDataPtr from = qvViewportDataOf(source.get());
  const QvAbstractViewPEPtr to = qvAbstractViewOf(destination.get());
  from->setView(source.get(), {1, 2, 3}, {0, -1, 1}, QvGeVector3d(0, 1, 1).unitCopy(), 6, 3, false, {1, 1});
  from->setLensLength(source.get(), 35);
  from->setFrontClipOn(source.get(), true);
  from->setFrontClipAtEye(source.get(), false);
  const struct {
    double front, back, copied;
  } clips[] = {{5, 5, 0}, {100, 100.000000005, 0}, {10, 10.1, 10.1}, {-4, 2, 2}};
  for (const auto& clip : clips) {
    from->setFrontClipDistance(source.get(), clip.front);
    from->setBackClipDistance(source.get(), clip.back);
    to->setViewFrom(destination.get(), source.get());
    EXPECT_DOUBLE_EQ(destination->frontClipDistance(), clip.front);
    EXPECT_DOUBLE_EQ(destination->backClipDistance(), clip.copied) << clip.front << " " << clip.back;
  }
  expectPoint(to->target(destination.get()), {1, 2, 3});
  expectVector(to->upVector(destination.get()), QvGeVector3d(0, 1, 1).unitCopy());
  EXPECT_DOUBLE_EQ(destination->lensLength(), 35);
  EXPECT_TRUE(destination->hasFlag(kQvViewportFrontClip));
  EXPECT_FALSE(to->isFrontClipAtEye(destination.get()));
  EXPECT_TRUE(destination->hasFlag(kQvViewportFrontClipNotAtEye));
  EXPECT_EQ(qvCodeThrownBy([&] { to->setViewFrom(destination.get(), QvDbLine::newInstance().get()); }),
            eQvNotThatKindOfClass);
}

// The acceptance of the protocol: the "*Active" record of r2000-sample and a viewport set from
// it show the same camera, and the viewport's drawing aids copy back.
TEST_F(ViewProtocol, AViewportSetFromTheActiveRecordShowsTheSameCamera) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  const QvDbObjectPtr record = activeRecordOf(*drawing, kQvDbForRead);
  const QvDbViewportPtr viewport = paperViewport(*drawing, false);
  ASSERT_TRUE(viewport);
  const QvDbAbstractViewportDataPtr fromRecord = qvViewportDataOf(record.get());
  const QvDbAbstractViewportDataPtr ofViewport = qvViewportDataOf(viewport.get());
  ofViewport->setViewFrom(viewport.get(), record.get());
  expectPoint(ofViewport->target(viewport.get()), fromRecord->target(record.get()), 1e-7);
  expectVector(ofViewport->direction(viewport.get()), fromRecord->direction(record.get()));
  expectVector(ofViewport->upVector(viewport.get()), fromRecord->upVector(record.get()));
  EXPECT_DOUBLE_EQ(ofViewport->lensLength(viewport.get()), fromRecord->lensLength(record.get()));
  EXPECT_EQ(ofViewport->isFrontClipOn(viewport.get()), fromRecord->isFrontClipOn(record.get()));
  // The viewport's field keeps its paper shape: at least as large as the record's both ways.
  EXPECT_GE(ofViewport->fieldHeight(viewport.get()) + 1e-9, fromRecord->fieldHeight(record.get()));
  EXPECT_GE(ofViewport->fieldWidth(viewport.get()) + 1e-9, fromRecord->fieldWidth(record.get()));

  const QvDbObjectPtr writable = activeRecordOf(*drawing);
  ofViewport->setSnapIncrement(viewport.get(), {2.5, 1.5});
  ofViewport->setGridOn(viewport.get(), true);
  fromRecord->setViewportDataFrom(writable.get(), viewport.get());
  EXPECT_EQ(fromRecord->snapIncrement(writable.get()), QvGeVector2d(2.5, 1.5));
  EXPECT_TRUE(fromRecord->isGridOn(writable.get()));
}

// Zooming to extents fits the field to a box by 2 % more; the centre of a box reaching past
// 1e101 stays finite while its size does not.
TEST_F(ViewProtocol, ParallelZoomFitsTheFieldToTheBoxAndClampsItsCentre) {
  QvSmartPtr<QvDbViewTableRecord> record = QvDbViewTableRecord::newInstance();
  const QvAbstractViewPEPtr view = qvAbstractViewOf(record.get());
  view->setView(record.get(), {100, 0, 7}, {0, 0, 1}, {0, 1, 0}, 1, 1, false, {0, 0});
  const QvGeBoundBlock3d box(QvGePoint3d(0, 0, 0), QvGePoint3d(10, 5, 2));
  ASSERT_TRUE(view->zoomExtents(record.get(), &box));
  EXPECT_NEAR(view->fieldWidth(record.get()), 10.2, 1e-12);
  EXPECT_NEAR(view->fieldHeight(record.get()), 5.1, 1e-12);
  expectPoint(view->target(record.get()), {105, 2.5, 7});

  const QvGeBoundBlock3d huge(QvGePoint3d(-1e300, 0, 0), QvGePoint3d(1e300, 5, 2));
  ASSERT_TRUE(view->zoomExtents(record.get(), &huge));
  EXPECT_TRUE(std::isfinite(view->target(record.get()).x));
  EXPECT_FALSE(std::isfinite(view->fieldWidth(record.get())) && view->fieldWidth(record.get()) < 1e300);
  EXPECT_FALSE(view->zoomExtents(record.get(), nullptr)) << "a named view measures nothing";
}

// A perspective zoom puts the camera where every corner of the box is in the field's cone.
TEST_F(ViewProtocol, PerspectiveZoomSeesEveryCornerOfTheBox) {
  QvSmartPtr<QvDbViewTableRecord> record = QvDbViewTableRecord::newInstance();
  const QvAbstractViewPEPtr view = qvAbstractViewOf(record.get());
  view->setView(record.get(), {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 40, 30, true, {0, 0});
  view->setLensLength(record.get(), 50);
  const QvGeBoundBlock3d box(QvGePoint3d(-20, -5, -3), QvGePoint3d(40, 25, 6));
  ASSERT_TRUE(view->zoomExtents(record.get(), &box));
  const QvGePoint3d target = view->target(record.get());
  const double width = view->fieldWidth(record.get()), height = view->fieldHeight(record.get());
  const double f = 50 * std::sqrt(40.0 * 40 + 30 * 30) / 42;
  EXPECT_NEAR(width / height, 40.0 / 30, 1e-9) << "the field keeps its shape";
  const double distance = width / (40 / f);  // from the camera to the target plane
  const QvGePoint3d camera = target + QvGeVector3d(0, 0, distance);
  for (int corner = 0; corner < 8; ++corner) {
    const QvGePoint3d p((corner & 1) ? 40 : -20, (corner & 2) ? 25 : -5, (corner & 4) ? 6 : -3);
    const double depth = camera.z - p.z;
    ASSERT_GT(depth, 0) << corner;
    EXPECT_LE(std::fabs(p.x - camera.x) / depth, width / 2 / distance + 1e-9) << corner;
    EXPECT_LE(std::fabs(p.y - camera.y) / depth, height / 2 / distance + 1e-9) << corner;
  }
}

// Zooming the "*Active" record to its own extents frames what model space draws.
TEST_F(ViewProtocol, TheActiveRecordZoomsToWhatModelSpaceDraws) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  const QvDbObjectPtr record = activeRecordOf(*drawing);
  const QvAbstractViewPEPtr view = qvAbstractViewOf(record.get());
  QvGeExtents3d world;
  ASSERT_TRUE(qvMeasureModelSpace(*drawing, world));
  ASSERT_TRUE(view->zoomExtents(record.get(), nullptr));
  const QvGeTransform3d toEye = view->worldToEye(record.get());
  const double halfWidth = view->fieldWidth(record.get()) / 2, halfHeight = view->fieldHeight(record.get()) / 2;
  double widest = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const QvGePoint3d& a = world.minPoint();
    const QvGePoint3d& b = world.maxPoint();
    QvGePoint3d p((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
    p.applyTransform(toEye);
    EXPECT_LE(std::fabs(p.x), halfWidth * (1 + 1e-9));
    EXPECT_LE(std::fabs(p.y), halfHeight * (1 + 1e-9));
    widest = std::max(widest, std::fabs(p.x));
  }
  EXPECT_NEAR(widest * 1.02, halfWidth, halfWidth * 1e-6) << "2 % around the drawing";
}

// Without anything drawn a viewport record falls back to the limits; limits of one point
// measure nothing.
TEST_F(ViewProtocol, AnEmptyModelSpaceMeasuresItsLimits) {
  QvDbDatabasePtr drawing = qvCreateDatabase(&host_, true, 0);
  const QvDbObjectPtr record = activeRecordOf(*drawing);
  const QvAbstractViewPEPtr view = qvAbstractViewOf(record.get());
  view->setView(record.get(), {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1, 1, false, {0, 0});
  drawing->assignLIMMIN(QvGePoint2d(0, 0));
  drawing->assignLIMMAX(QvGePoint2d(12, 9));
  QvGeBoundBlock3d box;
  ASSERT_TRUE(view->viewExtents(record.get(), box));
  expectPoint(box.minPoint(), {0, 0, 0});
  expectPoint(box.maxPoint(), {12, 9, 0});
  drawing->assignLIMMAX(QvGePoint2d(0, 0));
  EXPECT_FALSE(view->viewExtents(record.get(), box));
  EXPECT_EQ(qvCodeThrownBy([] {
              QvSmartPtr<QvDbViewportTableRecord> loose = QvDbViewportTableRecord::newInstance();
              QvGeBoundBlock3d unused;
              qvAbstractViewOf(loose.get())->viewExtents(loose.get(), unused);
            }),
            eQvNoDatabase);
}

// A viewport record that keeps no UCS of its own reports the drawing's; setting one makes it
// its own. Copying the UCS of a record whose named UCS was erased copies its axes.
TEST_F(ViewProtocol, UcsOfRecordsWithAndWithoutTheirOwn) {
  QvDbDatabasePtr drawing = qvCreateDatabase(&host_, true, 0);
  drawing->assignUcsGroup({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, QvDbObjectId(), 0);
  const QvDbObjectPtr record = activeRecordOf(*drawing);
  const QvDbAbstractViewportDataPtr data = qvViewportDataOf(record.get());
  data->setUcsPerViewport(record.get(), false);
  QvGePoint3d origin;
  QvGeVector3d x, y;
  data->ucs(record.get(), origin, x, y);
  expectPoint(origin, {1, 2, 3});
  expectVector(x, {0, 1, 0});
  EXPECT_EQ(data->orthoUcsKind(record.get()), 0);
  data->setUcs(record.get(), {5, 5, 5}, {1, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(data->ucsPerViewport(record.get()));
  data->ucs(record.get(), origin, x, y);
  expectPoint(origin, {5, 5, 5});
  EXPECT_EQ(qvCodeThrownBy([&] { data->setUcs(record.get(), {0, 0, 0}, {1, 0, 0}, {1, 1, 0}); }), eQvInvalidAxis);

  // A named view takes the record's UCS axes, since the UCS record it names is gone.
  QvSmartPtr<QvDbViewTableRecord> named = QvDbViewTableRecord::newInstance();
  const QvAbstractViewPEPtr namedView = qvAbstractViewOf(named.get());
  data->setElevation(record.get(), 4);
  namedView->setUcsFrom(named.get(), record.get());
  EXPECT_TRUE(named->isUcsSaved());
  named->getUcs(origin, x, y);
  expectPoint(origin, {5, 5, 5});
  expectVector(y, {0, 0, 1});
  EXPECT_DOUBLE_EQ(named->elevation(), 4);
  // From a named view without a UCS nothing is copied, not even the elevation.
  QvSmartPtr<QvDbViewTableRecord> bare = QvDbViewTableRecord::newInstance();
  data->setElevation(record.get(), 9);
  data->setUcsFrom(record.get(), bare.get());
  EXPECT_DOUBLE_EQ(data->elevation(record.get()), 9);
}

// A named view has no drawing aids: fixed answers, setters that change nothing.
TEST_F(ViewProtocol, NamedViewsAnswerFixedDrawingAids) {
  QvSmartPtr<QvDbViewTableRecord> record = QvDbViewTableRecord::newInstance();
  const QvDbAbstractViewportDataPtr data = qvViewportDataOf(record.get());
  data->setGridOn(record.get(), true);
  data->setCircleSides(record.get(), 7);
  data->setSnapIncrement(record.get(), {3, 3});
  data->setViewport(record.get(), {0.5, 0.5}, {0.7, 0.7});
  EXPECT_FALSE(data->isGridOn(record.get()));
  EXPECT_EQ(data->circleSides(record.get()), 100);
  EXPECT_EQ(data->snapIncrement(record.get()), QvGeVector2d(1, 1));
  EXPECT_TRUE(data->isUcsIconVisible(record.get()));
  EXPECT_EQ(data->upperRightCorner(record.get()), QvGePoint2d(1, 1));
  record->setUcsSaved(true);
  data->setUcsPerViewport(record.get(), true);
  EXPECT_TRUE(record->isUcsSaved());
  data->setUcsPerViewport(record.get(), false);
  EXPECT_FALSE(record->isUcsSaved());
  data->setRenderMode(record.get(), 9);
  EXPECT_EQ(data->renderMode(record.get()), 0);
  EXPECT_EQ(qvCodeThrownBy([] { qvAbstractViewOf(QvDbLine::newInstance().get()); }), eQvNotThatKindOfClass);
  EXPECT_EQ(qvAbstractViewOf(record.get()).get(), static_cast<QvAbstractViewPE*>(data.get()))
      << "one extension answers both";
}

// Paper-space viewports: the sheet keeps its view as a centre on the sheet, a floating one
// widens its field to its paper shape, the frozen list leaves erased layers out.
TEST_F(ViewProtocol, SheetAndFloatingViewportsStoreTheirViews) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  const QvDbViewportPtr sheet = paperViewport(*drawing, true);
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->number(), 1);
  const QvAbstractViewPEPtr view = qvAbstractViewOf(sheet.get());
  view->setView(sheet.get(), {10, 20, 0}, {0, 0, 1}, {0, 1, 0}, 30, 15, false, {0, 0});
  expectPoint(sheet->viewTarget(), {0, 0, 0});
  EXPECT_EQ(sheet->viewCenter(), QvGePoint2d(10, 20));
  EXPECT_DOUBLE_EQ(sheet->borderWidth(), 30);
  EXPECT_DOUBLE_EQ(sheet->borderHeight(), 15);

  QvDbViewportPtr floating = QvDbViewport::newInstance();
  floating->setBorderWidth(4);
  floating->setBorderHeight(2);
  const QvAbstractViewPEPtr floatingView = qvAbstractViewOf(floating.get());
  for (const auto& [width, height, stored] : {std::tuple{10.0, 2.0, 5.0}, std::tuple{2.0, 10.0, 10.0}}) {
    floatingView->setView(floating.get(), {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, width, height, false, {0, 0});
    EXPECT_DOUBLE_EQ(floating->viewHeight(), stored) << width << "x" << height;
    EXPECT_DOUBLE_EQ(floatingView->fieldWidth(floating.get()), stored * 2);
  }
  floating->setFlag(kQvViewportFrontClipNotAtEye, false);
  EXPECT_TRUE(floatingView->isFrontClipAtEye(floating.get()));

  const QvDbViewportPtr inLayout = paperViewport(*drawing, false);
  ASSERT_TRUE(inLayout);
  QvSmartPtr<QvDbLayerTable> layers(opened(drawing->layerTableId()).get());
  const QvDbObjectId zero = layers->lookupRecordId(u"0");
  QvSmartPtr<QvDbLayerTableRecord> extra = QvDbLayerTableRecord::newInstance();
  extra->setRecordName(u"GONE");
  const QvDbObjectId gone = layers->addRecord(extra.get());
  extra->closeObject();
  const QvAbstractViewPEPtr inLayoutView = qvAbstractViewOf(inLayout.get());
  inLayoutView->setFrozenLayers(inLayout.get(), {zero.stub(), gone.stub()});
  ASSERT_EQ(opened(gone)->erase(), eQvOk);
  std::vector<QvDbStub*> frozen;
  inLayoutView->frozenLayers(inLayout.get(), frozen);
  EXPECT_EQ(frozen, std::vector<QvDbStub*>{zero.stub()});
}

// A floating viewport without its own UCS reports the model-space UCS, the sheet the
// paper-space one.
TEST_F(ViewProtocol, ViewportsWithoutTheirOwnUcsReportTheirSpacesUcs) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = loaderRead(bytes, false);
  drawing->assignUcsGroup({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, QvDbObjectId(), 0);
  drawing->assignPaperUcsGroup({0, 2, 0}, {1, 0, 0}, {0, 1, 0}, QvDbObjectId(), 0);
  for (const bool isSheet : {false, true}) {
    const QvDbViewportPtr viewport = paperViewport(*drawing, isSheet);
    ASSERT_TRUE(viewport);
    viewport->setUcsPerViewport(false);
    QvGePoint3d origin;
    QvGeVector3d x, y;
    qvAbstractViewOf(viewport.get())->ucs(viewport.get(), origin, x, y);
    expectPoint(origin, isSheet ? QvGePoint3d(0, 2, 0) : QvGePoint3d(1, 0, 0));
  }
}

}  // namespace
