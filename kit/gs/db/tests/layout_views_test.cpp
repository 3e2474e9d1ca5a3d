// The views of a drawing's layouts on a graphics device: the model views of the "*Active"
// viewport records, a paper layout's sheet view and viewport views placed where the
// viewports lie on the sheet, the limit of active viewports, the database's changes reaching
// the device, the lineweight table, and the outline of a viewport's clip entity.
#include "kit/gs/db/layout_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_protocol.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/base_database_protocol.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/selection_classes.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/render/background.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/gi/abstract_view.h"
#include "kit/gs/light_traits_data.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/gs/background_traits_data.h"
#include "kit/gs/gs_view_protocol.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/rx_module.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class PlainGsModule : public QvGsBaseModule {
 protected:
  QvGsBaseVectorizeDevice* createDeviceObject() override { return new QvRxObjectImpl<QvGsBaseVectorizeDevice>(); }
  QvGsBaseVectorizeView* createViewObject() override { return new QvRxObjectImpl<QvGsBaseVectorizeView>(); }
  QvGsBaseVectorizeDevice* createBitmapDeviceObject() override { return createDeviceObject(); }
  QvGsBaseVectorizeView* createBitmapViewObject() override { return createViewObject(); }
};

class LayoutViewsTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    module_gs.startModule();
    device = module_gs.createDevice();
    device->onSizePixels({0, 700, 1000, 0});
  }
  void TearDown() override {
    helper.release();
    if (!device.isNull()) device->setDrawContext(nullptr);
    device.release();
    module_gs.stopModule();
    LoaderTest::TearDown();
  }
  QvDbDatabasePtr sample() {
    std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
    return loaderRead(bytes, false);
  }
  static QvDbObjectId layoutNamed(QvDbDatabase& database, const char16_t* name) { return database.findLayout(name); }
  // The paper views of a layout set up on the device.
  QvGsPaperLayoutHelper& paper(QvDbDatabase& database, QvDbObjectId layout) {
    context = QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(&database);
    helper = qvSetupPaperLayoutViews(device.get(), layout, context.get());
    helper->onSizePixels({0, 700, 1000, 0});
    return static_cast<QvGsPaperLayoutHelper&>(*helper);
  }
  // A square viewport 5 units wide, showing 5 units, at (x, 0) on the sheet.
  static QvDbViewportPtr appendViewport(QvDbBlockTableRecord& sheet, double x) {
    QvDbViewportPtr viewport = QvDbViewport::newInstance();
    viewport->setBorderCenter(QvGePoint3d(x, 0, 0));
    viewport->setBorderWidth(5);
    viewport->setBorderHeight(5);
    viewport->setViewHeight(5);
    sheet.appendEntity(viewport.get());
    return viewport;
  }
  static std::int32_t visibleViews(const QvGsLayoutHelper& helper) {
    std::int32_t visible = 0;
    for (std::int32_t i = 0; i < helper.numViews(); ++i) visible += helper.viewAt(i)->isVisible() ? 1 : 0;
    return visible;
  }

  QvRxStaticModule<PlainGsModule> module_gs{u"layout-test.gs"};
  QvGsDevicePtr device;
  QvSmartPtr<QvGiContext> context;
  QvGsLayoutHelperPtr helper;
};

// Layout1 of r2000-sample: the sheet view first, then one view per viewport with a height,
// each linked once to its viewport; placed, every viewport view lies on the device where its
// viewport lies on the sheet (the sheet view's matrix applied to the viewport's corners).
TEST_F(LayoutViewsTest, PaperLayoutGetsASheetViewAndOneViewPerViewport) {
  QvDbDatabasePtr drawing = sample();
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  ASSERT_FALSE(layoutId.isNull());
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
  std::int32_t viewports = 0;
  for (QvDbObjectIteratorPtr it = layout->newViewportIterator(); !it->done(); it->step()) ++viewports;
  ASSERT_GE(viewports, 2) << "the overall viewport and at least one on the sheet";
  EXPECT_EQ(views.numViews(), viewports);
  EXPECT_EQ(views.sheetView().get(), views.viewAt(0));
  EXPECT_EQ(views.viewportOf(views.viewAt(0)), layout->overallViewportId());
  for (std::int32_t i = 0; i < views.numViews(); ++i) EXPECT_EQ(views.numLinks(views.viewAt(i)), 1) << i;
  EXPECT_EQ(views.viewportOf(views.currentView().get()), layout->lastActiveViewportId());

  views.placeViews();
  const QvGeTransform3d toDevice = views.sheetView()->worldToDeviceMatrix();
  for (std::int32_t i = 1; i < views.numViews(); ++i) {
    SCOPED_TRACE(i);
    const QvDbViewportPtr viewport(views.viewportOf(views.viewAt(i)).safeOpenObject(kQvDbForRead).get());
    QvGePoint3d low = viewport->borderCenter() - QvGeVector3d(viewport->borderWidth() / 2, viewport->borderHeight() / 2, 0);
    low.z = 0;
    low.applyTransform(toDevice);
    const QvGsDeviceRect& rect = views.viewAt(i)->viewportRect();
    EXPECT_NEAR(rect.xMin, low.x, 1e-6);
    EXPECT_NEAR(rect.yMin, low.y, 1e-6);
    EXPECT_GT(std::fabs(rect.xMax - rect.xMin), 1.0) << "a viewport of some width on the device";
    EXPECT_EQ(views.viewData(i).paperMax.x - views.viewData(i).paperMin.x, viewport->borderWidth());
  }
  EXPECT_EQ(qvCodeThrownBy([&] { views.viewData(views.numViews()); }), eQvInvalidIndex);

  // Lineweights shown: a millimetre of paper as wide on the device as the sheet shows it.
  {
    const double u = layout->paperToLimitsScale();
    ASSERT_GT(u, 0.0);
    drawing->assignLWDISPLAY(true);
    views.placeViews();
    const double q = std::max(toDevice(0, 0), toDevice(1, 1));
    EXPECT_DOUBLE_EQ(views.sheetView()->lineweightScale(), 0.01 / u * q);
    EXPECT_DOUBLE_EQ(views.viewAt(1)->lineweightScale(), 0.01 / u * q);
    drawing->assignLWDISPLAY(false);
    views.placeViews();
    EXPECT_EQ(views.sheetView()->lineweightScale(), 0.0);
  }

  // A point outside every viewport view picks the sheet.
  EXPECT_TRUE(views.pickCurrentView(QvGePoint2d(-50, -50)));
  EXPECT_EQ(views.currentView().get(), views.sheetView().get());
}

// MAXACTVP counts the sheet view: with 2 only the first viewport gets a view; raised, the
// next update takes in the others; lowered again, their views are hidden.
TEST_F(LayoutViewsTest, ActiveViewportLimitDecidesWhichViewportsShow) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    QvSmartPtr<QvDbBlockTableRecord> sheet(layout->blockTableRecordId().safeOpenObject(kQvDbForWrite).get());
    for (int k = 0; k < 4; ++k) appendViewport(*sheet, 10 * k);  // the overall viewport and three more
  }
  drawing->assignMAXACTVP(2);
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  EXPECT_EQ(views.numViews(), 2);
  views.placeViews();  // the first reconciliation notes what is there
  drawing->assignMAXACTVP(64);
  views.placeViews();
  EXPECT_EQ(views.numViews(), 4);
  EXPECT_EQ(visibleViews(views), 4);
  drawing->assignMAXACTVP(2);
  views.placeViews();
  EXPECT_EQ(visibleViews(views), 2);
  EXPECT_TRUE(views.viewAt(0)->isVisible() && views.viewAt(1)->isVisible());
}

// A viewport clipped to a circle: its view gets the circle's outline, placed on the device
// as the sheet places it, as its clip region; an unclipped one gets none.
TEST_F(LayoutViewsTest, ClippedViewportViewGetsTheOutlineAsClipRegion) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    QvSmartPtr<QvDbBlockTableRecord> sheet(layout->blockTableRecordId().safeOpenObject(kQvDbForWrite).get());
    QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
    circle->assignCenter(QvGePoint3d(20, 0, 0));
    circle->assignRadius(2.5);
    const QvDbObjectId clip = sheet->appendEntity(circle.get());
    for (int k = 0; k < 3; ++k) {
      QvDbViewportPtr viewport = appendViewport(*sheet, 10 * k);
      if (k == 2) viewport->setClipEntityId(clip);
    }
  }
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  ASSERT_EQ(views.numViews(), 3);
  EXPECT_TRUE(views.viewData(2).clipPending);
  views.placeViews();
  EXPECT_FALSE(views.viewData(2).clipPending);
  EXPECT_TRUE(views.viewAt(1)->clipRegionCounts().empty());
  ASSERT_EQ(views.viewAt(2)->clipRegionCounts().size(), 1u);
  EXPECT_GT(views.viewAt(2)->clipRegionCounts()[0], 8);
  const QvGeTransform3d toDevice = views.sheetView()->worldToDeviceMatrix();
  QvGePoint3d centre(20, 0, 0), rim(22.5, 0, 0);
  centre.applyTransform(toDevice);
  rim.applyTransform(toDevice);
  const double radius = std::hypot(rim.x - centre.x, rim.y - centre.y);
  for (const QvGePoint2d& p : views.viewAt(2)->clipRegionPoints())
    EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), radius, radius * 0.02);
}

// Each viewport view's linetype scale is its field width over its width on the sheet while the
// layout scales linetypes in paper space, else 1. A layout of the model type shows its block
// through a view of its own over the sheet (with the sheet's camera), taken off again when the
// type goes; new viewports get their views before it.
TEST_F(LayoutViewsTest, LinetypeScalesAndTheModelTypeView) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  QvDbObjectId sheetId;
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    sheetId = layout->blockTableRecordId();
    QvSmartPtr<QvDbBlockTableRecord> sheet(sheetId.safeOpenObject(kQvDbForWrite).get());
    for (int k = 0; k < 3; ++k) appendViewport(*sheet, 10 * k)->setViewHeight(k == 2 ? 20 : 5);
  }
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  ASSERT_EQ(views.numViews(), 3);
  views.update(nullptr);
  EXPECT_NEAR(views.viewData(1).linetypeScale, 1.0, 1e-9);
  EXPECT_NEAR(views.viewData(2).linetypeScale, 4.0, 1e-9) << "20 units shown 5 wide";
  EXPECT_NEAR(views.viewAt(2)->linetypeScaleFactor(), 4.0, 1e-9) << "the view draws its linetypes so";
  {
    QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForWrite).get());
    layout->layoutImpl()->layoutFlags &= ~QvDbLayoutImpl::kPaperSpaceLinetypeScaling;
  }
  views.update(nullptr);
  EXPECT_EQ(views.viewData(2).linetypeScale, 1.0) << "PSLTSCALE off";
  EXPECT_EQ(views.viewAt(2)->linetypeScaleFactor(), 1.0);

  QvGsBaseVectorizeView* sheet = views.sheetView().get();
  EXPECT_EQ(sheet->numRootDrawables(), 2);
  {
    QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForWrite).get());
    layout->setModelType(true);
  }
  views.update(nullptr);
  const QvGsViewPtr modelView = views.modelTypeView();
  ASSERT_FALSE(modelView.isNull());
  ASSERT_EQ(views.numViews(), 4);
  EXPECT_EQ(views.viewAt(3), modelView.get()) << "over the sheet";
  EXPECT_EQ(modelView->numRootDrawables(), 1);
  EXPECT_EQ(modelView->target(), sheet->target());
  EXPECT_EQ(sheet->numRootDrawables(), 2) << "the sheet keeps the layout and gets its block back";
  // A viewport appended now gets its view before the model-type view.
  {
    QvSmartPtr<QvDbBlockTableRecord> block(sheetId.safeOpenObject(kQvDbForWrite).get());
    appendViewport(*block, 40);
  }
  views.update(nullptr);
  ASSERT_EQ(views.numViews(), 5);
  EXPECT_EQ(views.viewAt(4), modelView.get());
  EXPECT_TRUE(views.pickCurrentView(QvGePoint2d(-50, -50)));
  EXPECT_EQ(views.currentView().get(), sheet) << "the model-type view is never picked";

  {
    QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForWrite).get());
    layout->setModelType(false);
  }
  views.update(nullptr);
  EXPECT_EQ(views.numViews(), 4);
  EXPECT_EQ(views.indexOf(modelView.get()), -1);
  EXPECT_EQ(sheet->numRootDrawables(), 2) << "the block drawn once";
}

// A viewport's edits reach its view through its link at once: a moved viewport lies elsewhere
// on the sheet; an erased one takes its view off the device and, brought back, puts the same
// view back at its index with no second link; a view the helper erased itself has lost its
// link, so the viewport's erase and return bring nothing back.
TEST_F(LayoutViewsTest, ViewportEditsReachTheirViews) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  std::vector<QvDbObjectId> ids;
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    QvSmartPtr<QvDbBlockTableRecord> sheet(layout->blockTableRecordId().safeOpenObject(kQvDbForWrite).get());
    for (int k = 0; k < 4; ++k) ids.push_back(appendViewport(*sheet, 10 * k)->objectId());
  }
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  ASSERT_EQ(views.numViews(), 4);
  QvGsBaseVectorizeView* second = views.viewAt(2);
  ASSERT_EQ(views.viewportOf(second), ids[2]);
  {
    QvDbViewportPtr viewport(ids[2].safeOpenObject(kQvDbForWrite).get());
    viewport->setBorderCenter(QvGePoint3d(100, 50, 0));
  }
  EXPECT_EQ(views.viewData(2).paperMin, QvGePoint2d(97.5, 47.5)) << "derived again at the change";

  const QvGsViewPtr held(second);
  drawing->startUndoMark();
  {
    QvDbViewportPtr viewport(ids[2].safeOpenObject(kQvDbForWrite).get());
    viewport->erase(true);
  }
  EXPECT_EQ(views.numViews(), 3);
  EXPECT_EQ(views.indexOf(second), -1);
  drawing->undo();
  ASSERT_EQ(views.numViews(), 4);
  EXPECT_EQ(views.viewAt(2), second) << "the same view, back at its index";
  EXPECT_EQ(views.numLinks(second), 1);
  EXPECT_EQ(views.viewData(2).paperMin, QvGePoint2d(97.5, 47.5));

  QvGsBaseVectorizeView* third = views.viewAt(3);
  const QvGsViewPtr heldThird(third);
  EXPECT_TRUE(views.eraseView(third));
  EXPECT_EQ(views.numLinks(third), 0);
  drawing->startUndoMark();
  {
    QvDbViewportPtr viewport(ids[3].safeOpenObject(kQvDbForWrite).get());
    viewport->erase(true);
  }
  drawing->undo();
  EXPECT_EQ(views.numViews(), 3) << "a view without link stays off the device";
  EXPECT_EQ(views.indexOf(third), -1);

  // The helper gone, its viewports keep no reactor of it: their changes reach nothing.
  helper.release();
  QvDbViewportPtr viewport(ids[2].safeOpenObject(kQvDbForWrite).get());
  viewport->setBorderCenter(QvGePoint3d(0, 0, 0));
  EXPECT_TRUE(viewport->transientReactors().isEmpty());
}

// A layout whose sheet holds no viewport gets an overall viewport, appended to its block,
// and shows only the sheet view.
TEST_F(LayoutViewsTest, LayoutWithoutViewportGetsAnOverallOne) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout2");
  ASSERT_FALSE(layoutId.isNull());
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    ASSERT_TRUE(layout->overallViewportId().isNull());
  }
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
  const QvDbObjectId overall = layout->overallViewportId();
  ASSERT_FALSE(overall.isNull());
  const QvDbViewportPtr viewport(overall.safeOpenObject(kQvDbForRead).get());
  EXPECT_EQ(viewport->ownerId(), layout->blockTableRecordId());
  EXPECT_EQ(views.numViews(), 1);
  EXPECT_EQ(views.viewportOf(views.sheetView().get()), overall);
}

// Model space: one view per "*Active" record, linked once; the lineweight display followed at
// each update; an edit of the drawing invalidates the device; a database that goes leaves
// the helper detached.
TEST_F(LayoutViewsTest, ModelViewsFollowTheDrawing) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId lineId;
  {
    QvSmartPtr<QvDbBlockTableRecord> model(drawing->modelSpaceId().safeOpenObject(kQvDbForWrite).get());
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignEndPoint(QvGePoint3d(10, 10, 0));
    lineId = model->appendEntity(line.get());
  }
  context = QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(drawing.get());
  helper = qvSetupActiveLayoutViews(device.get(), context.get());
  ASSERT_FALSE(helper.isNull());
  ASSERT_NE(dynamic_cast<QvGsModelLayoutHelper*>(helper.get()), nullptr);
  ASSERT_EQ(helper->numViews(), 1);
  EXPECT_EQ(helper->numLinks(helper->viewAt(0)), 1);
  helper->linkView(helper->viewAt(0), QvDbObjectId());
  EXPECT_EQ(helper->numLinks(helper->viewAt(0)), 1) << "linked once by the add operations";
  EXPECT_EQ(helper->viewAt(0)->lineweightScale(), 0.0);

  drawing->assignLWDISPLAY(true);
  helper->update(nullptr);
  EXPECT_GT(helper->viewAt(0)->lineweightToPixels(211), 0) << "the table of the host's LWDISPSCALE";
  drawing->assignLWDISPLAY(false);
  helper->update(nullptr);
  EXPECT_EQ(helper->viewAt(0)->lineweightScale(), 0.0);
  EXPECT_TRUE(device->isValid());

  {
    QvSmartPtr<QvDbLine> line(lineId.safeOpenObject(kQvDbForWrite).get());
    line->assignColorIndex(1);
  }
  EXPECT_FALSE(device->isValid()) << "the change reached the device";

  // The "*Active" record changed: its view takes the new camera at once, before any update.
  const QvGePoint3d target = helper->viewAt(0)->target();
  {
    const QvDbObjectId active = helper->viewportOf(helper->viewAt(0));
    QvSmartPtr<QvDbAbstractViewTableRecord> record(active.safeOpenObject(kQvDbForWrite).get());
    record->setTarget(QvGePoint3d(7, 8, 0));
    record->setHeight(40);
  }
  EXPECT_EQ(helper->viewAt(0)->target() - target, QvGeVector3d(7, 8, 0));
  EXPECT_NEAR(helper->viewAt(0)->fieldHeight(), 40.0, 1e-9);

  QvGsDevicePtr other = module_gs.createDevice();
  QvGsViewPtr foreign = other->createView();
  EXPECT_EQ(qvCodeThrownBy([&] { helper->setCurrentView(foreign.get()); }), eQvInvalidInput);
  foreign.release();
  drawing.release();
  context.release();
  EXPECT_TRUE(helper->wrappedDevice().isNull()) << "detached when the database went";
  EXPECT_EQ(helper->database(), nullptr);
}

// A context that asks for a graphics cache: the first model helper of the database keeps a
// model, its view draws model space through it, and an edit reaches the model, which records
// again only the entity changed; a second helper of the same database keeps none, and a
// helper whose context does not ask keeps none either.
TEST_F(LayoutViewsTest, AModelHelperKeepsTheGraphicsCacheWhenItsContextAsks) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId lineId;
  {
    QvSmartPtr<QvDbBlockTableRecord> model(drawing->modelSpaceId().safeOpenObject(kQvDbForWrite).get());
    for (double y : {0.0, 5.0}) {
      QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
      line->assignStartPoint(QvGePoint3d(0, y, 0));
      line->assignEndPoint(QvGePoint3d(10, y, 0));
      lineId = model->appendEntity(line.get());
    }
  }
  auto asking = QvRxObjectImpl<QvGiContextForDbDatabase>::createObject(drawing.get());
  asking->setCacheOption(true);
  context = QvSmartPtr<QvGiContext>(asking.get());
  helper = qvSetupActiveLayoutViews(device.get(), context.get());
  ASSERT_NE(helper->cacheModel(), nullptr);
  auto& cache = static_cast<QvGsBaseModel&>(*helper->cacheModel());
  helper->update(nullptr);
  EXPECT_EQ(cache.recordingsMade(), 2);
  {
    QvSmartPtr<QvDbLine> line(lineId.safeOpenObject(kQvDbForWrite).get());
    line->assignColorIndex(1);
  }
  helper->update(nullptr);
  EXPECT_EQ(cache.recordingsMade(), 3) << "the changed line alone";

  QvGsDevicePtr second = module_gs.createDevice();
  second->onSizePixels({0, 700, 1000, 0});
  QvGsLayoutHelperPtr another = qvSetupActiveLayoutViews(second.get(), context.get());
  EXPECT_EQ(another->cacheModel(), nullptr) << "one model a database";
  another = {};
  second->setDrawContext(nullptr);
  auto plain = QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(drawing.get());
  QvGsDevicePtr third = module_gs.createDevice();
  EXPECT_EQ(qvSetupActiveLayoutViews(third.get(), plain.get())->cacheModel(), nullptr);
  third->setDrawContext(nullptr);
  helper->eraseAllViews();
}

// A paper helper whose context asks for a graphics cache keeps the sheet's paper, its block and
// the model space every viewport view shows in its model: a second drawing records nothing,
// and a line changed in model space is recorded again, the other entities not.
TEST_F(LayoutViewsTest, APaperHelperKeepsTheSheetAndItsViewportsInTheGraphicsCache) {
  QvDbDatabasePtr drawing = sample();
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  ASSERT_FALSE(layoutId.isNull());
  auto asking = QvRxObjectImpl<QvGiContextForDbDatabase>::createObject(drawing.get());
  asking->setCacheOption(true);
  context = QvSmartPtr<QvGiContext>(asking.get());
  helper = qvSetupPaperLayoutViews(device.get(), layoutId, context.get());
  helper->onSizePixels({0, 700, 1000, 0});
  ASSERT_NE(helper->cacheModel(), nullptr);
  auto& cache = static_cast<QvGsBaseModel&>(*helper->cacheModel());
  helper->update(nullptr);
  const std::int64_t made = cache.recordingsMade();
  EXPECT_GT(made, 0);
  const auto cachedHere = [&](QvDbObjectId id) {
    const QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead);
    return object->graphicsCache() != nullptr && object->graphicsCache()->model() == &cache;
  };
  const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
  EXPECT_TRUE(cachedHere(layoutId)) << "the sheet's paper";
  EXPECT_TRUE(cachedHere(layout->blockTableRecordId())) << "the sheet's block";
  EXPECT_TRUE(cachedHere(drawing->modelSpaceId())) << "model space, which the viewports show";

  helper->invalidate();
  helper->update(nullptr);
  EXPECT_EQ(cache.recordingsMade(), made) << "nothing is recorded again";
  QvDbObjectId lineId;
  {
    QvDbBlockTableRecordPtr model(drawing->modelSpaceId().safeOpenObject(kQvDbForRead));
    for (QvDbObjectIteratorPtr it = model->newEntityIterator(true, true); !it->done() && lineId.isNull(); it->step())
      if (QvSmartPtr<QvDbLine>::cast(it->entity(kQvDbForRead).get())) lineId = it->objectId();
  }
  ASSERT_FALSE(lineId.isNull());
  {
    QvSmartPtr<QvDbLine> line(lineId.safeOpenObject(kQvDbForWrite).get());
    line->assignColorIndex(1);
  }
  helper->update(nullptr);
  const std::int64_t again = cache.recordingsMade() - made;
  EXPECT_GE(again, 1);
  EXPECT_LE(again, helper->numViews()) << "the changed line, once for each view at most";
  helper->eraseAllViews();
}

// Through the database's extension: the current layout's device is a model helper while
// TILEMODE is 1 and a paper helper of the current layout otherwise; fitting the active view
// sizes the device and gives the view the active viewport's camera.
TEST_F(LayoutViewsTest, DatabaseExtensionSetsUpTheCurrentLayout) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvSmartPtr<QvDbBaseDatabasePE> protocol(drawing.get());
  ASSERT_FALSE(protocol.isNull());
  context = protocol->newDrawingContext(drawing.get());
  QvRxObjectPtr made = protocol->prepareCurrentLayoutDevice(device.get(), context.get());
  auto* model = dynamic_cast<QvGsModelLayoutHelper*>(made.get());
  ASSERT_NE(model, nullptr);
  protocol->fitActiveViewToDevice({0, 0, 400, 300}, model, drawing.get());
  EXPECT_EQ(device->width(), 400);
  made.release();
  EXPECT_EQ(qvCodeThrownBy([&] { protocol->fitActiveViewToDevice({0, 0, 1, 1}, device.get(), drawing.get()); }),
            eQvNotThatKindOfClass);

  drawing->setCurrentLayout(u"Layout1");
  made = protocol->prepareCurrentLayoutDevice(device.get(), context.get());
  auto* paperHelper = dynamic_cast<QvGsPaperLayoutHelper*>(made.get());
  ASSERT_NE(paperHelper, nullptr);
  EXPECT_EQ(paperHelper->layoutRecordId(), drawing->findLayout(u"Layout1"));
  const QvDbLayoutPtr layout(paperHelper->layoutRecordId().safeOpenObject(kQvDbForRead).get());
  ASSERT_GE(paperHelper->numViews(), 1);
  EXPECT_EQ(paperHelper->viewportOf(paperHelper->sheetView().get()), layout->overallViewportId());
  made.release();
}

// The plot area of Layout1 placed on the device through the database's extension: an A4 page
// in millimetres with four different margins, plotted as the layout at 1:1, turned by each
// rotation. The rectangle is the printable area in pixels of 72 per inch (the margins turn
// with the page), the device gets the plotted box (mirrored for 180 and 270 degrees) and the
// sheet view the layout's area over the whole device. A plot of the display clips the
// rectangle to the plotted field; a plot of a named view that names none is refused.
TEST_F(LayoutViewsTest, PlotSettingsPlaceTheLayoutOnTheDevice) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  drawing->setCurrentLayout(u"Layout1");
  const QvSmartPtr<QvDbBaseDatabasePE> protocol(drawing.get());
  context = protocol->newDrawingContext(drawing.get());
  const QvRxObjectPtr made = protocol->prepareCurrentLayoutDevice(device.get(), context.get());
  auto* views = dynamic_cast<QvGsPaperLayoutHelper*>(made.get());
  ASSERT_NE(views, nullptr);
  const auto pageSetup = [&](std::int16_t type, std::int16_t rotation) {
    QvDbLayoutPtr layout(drawing->findLayout(u"Layout1").safeOpenObject(kQvDbForWrite).get());
    QvDbPlotSettingsImpl& page = *layout->plotSettingsImpl();
    page.paperWidth = 210, page.paperHeight = 297, page.plotPaperUnits = 1;
    page.marginLeft = 10, page.marginBottom = 20, page.marginRight = 30, page.marginTop = 40;
    page.plotType = type, page.plotRotation = rotation, page.stdScale = 1.0;
    page.plotViewId = QvDbObjectId();
  };
  struct Case {
    std::int16_t rotation;
    QvGsPixelRect rect, deviceRect;
    double fieldWidth, fieldHeight;
  };
  const Case cases[] = {
      {0, {28, 56, 510, 728}, {28, 56, 510, 728}, 170, 237},
      {1, {113, 28, 785, 510}, {113, 28, 785, 510}, 237, 170},
      {2, {28, 56, 510, 728}, {510, 728, 28, 56}, 170, 237},
      {3, {113, 28, 785, 510}, {785, 510, 113, 28}, 237, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    pageSetup(5, c.rotation);
    QvGsPixelRect rect;
    protocol->applyPlotSettings(rect, views, drawing.get());
    EXPECT_EQ(rect, c.rect);
    EXPECT_EQ(device->deviceRect(), c.deviceRect);
    const QvGsViewPtr sheet = views->sheetView();
    // The field as set, widened by the view to the device's whole pixels.
    EXPECT_NEAR(sheet->fieldWidth(), c.fieldWidth, 0.05);
    EXPECT_NEAR(sheet->fieldHeight(), c.fieldHeight, 0.05);
    EXPECT_NEAR(sheet->target().x, c.fieldWidth / 2, 1e-9) << "the sheet's origin at the plotted box's corner";
  }

  // The display: the overall viewport's field, 1:1, from the printable area's corner.
  pageSetup(0, 0);
  double fieldWidth = 0, fieldHeight = 0;
  {
    const QvDbLayoutPtr layout(drawing->findLayout(u"Layout1").safeOpenObject(kQvDbForRead).get());
    const QvDbObjectPtr overall = layout->overallViewportId().safeOpenObject(kQvDbForRead);
    fieldWidth = qvAbstractViewOf(overall.get())->fieldWidth(overall.get());
    fieldHeight = qvAbstractViewOf(overall.get())->fieldHeight(overall.get());
  }
  ASSERT_LT(fieldWidth, 170.0);
  QvGsPixelRect rect;
  protocol->applyPlotSettings(rect, views, drawing.get());
  constexpr double F = 72 / 25.4;
  EXPECT_EQ(rect, (QvGsPixelRect{28, 56, 28 + std::int32_t(fieldWidth * F), std::min(728, 56 + std::int32_t(fieldHeight * F))}));

  pageSetup(3, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { protocol->applyPlotSettings(rect, views, drawing.get()); }), eQvNullObjectId);
  EXPECT_EQ(qvCodeThrownBy([&] { protocol->applyPlotSettings(rect, device.get(), drawing.get()); }),
            eQvNotThatKindOfClass);
}

// The sheet of an A4 page turned by 90 degrees, its margins seen on the turned sheet; the
// same in inches, at a custom scale of 1:2, and at a scale of 0; the paper over the limits.
TEST_F(LayoutViewsTest, PaperSheetFollowsThePageSetup) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbLayoutPtr layout(drawing->findLayout(u"Layout1").safeOpenObject(kQvDbForWrite).get());
  QvDbPlotSettingsImpl& page = *layout->plotSettingsImpl();
  page.paperWidth = 210, page.paperHeight = 297;
  page.marginLeft = 7.5, page.marginBottom = 20, page.marginRight = 7.5, page.marginTop = 20;
  page.plotRotation = 1, page.stdScale = 1.0, page.plotPaperUnits = 1;
  page.plotOrigin = QvGePoint2d(0, 0), page.paperImageOrigin = QvGePoint2d(0, 0);
  page.plotLayoutFlags |= 16;
  struct Case {
    const char* what;
    std::int16_t units;
    bool standard;
    double numerator, denominator, factor;
  } const cases[] = {
      {"millimetres", 1, true, 1, 1, 1.0},
      {"inches", 0, true, 1, 1, 1 / 25.4},
      {"1:2", 1, false, 1, 2, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page.plotPaperUnits = c.units;
    page.plotLayoutFlags = c.standard ? page.plotLayoutFlags | 16 : page.plotLayoutFlags & ~16;
    page.customScaleNumerator = c.numerator, page.customScaleDenominator = c.denominator;
    QvGePoint3d sheet[4], printable[4];
    layout->paperRectangles(sheet, printable);
    EXPECT_EQ(sheet[0], QvGePoint3d(-20 * c.factor, -7.5 * c.factor, 0));
    EXPECT_EQ(sheet[2], QvGePoint3d(277 * c.factor, 202.5 * c.factor, 0));
    EXPECT_EQ(printable[0], QvGePoint3d(0, 0, 0));
    EXPECT_EQ(printable[2], QvGePoint3d(257 * c.factor, 195 * c.factor, 0));
  }
  page.plotLayoutFlags &= ~16;
  page.customScaleNumerator = 0;
  page.paperImageOrigin = QvGePoint2d(3, 4);
  page.plotPaperUnits = 1;
  QvGePoint3d sheet[4], printable[4];
  layout->paperRectangles(sheet, printable);
  for (const QvGePoint3d& p : sheet) EXPECT_EQ(p, QvGePoint3d(-3, -4, 0)) << "a scale of 0 collapses the sheet";
  layout->layoutImpl()->limitsMin = QvGePoint2d(0, 0);
  layout->layoutImpl()->limitsMax = QvGePoint2d(420, 105);
  EXPECT_DOUBLE_EQ(layout->paperToLimitsScale(), 2.0) << "the paper width of a turned page over the limits' height";
  layout->layoutImpl()->limitsMin = QvGePoint2d(0, 5);
  layout->layoutImpl()->limitsMax = QvGePoint2d(420, 5);
  EXPECT_EQ(layout->paperToLimitsScale(), 0.0);
}

// A host's sheet-drawing extension on the layout class takes over the parts it answers true
// for: here the filled sheet, given its four corners, while the outline and the printable area
// stay the layout's polygons.
TEST_F(LayoutViewsTest, HostExtensionDrawsTheSheetItTakesOver) {
  class HostPaper : public QvDbLayoutPaperPE {
   public:
    bool drawPaper(const QvDbLayout*, QvGiWorldDraw*, const QvGePoint3d corners[4]) override {
      papers.push_back(text(corners[0]) + " " + text(corners[2]));
      return true;
    }
    bool drawBorder(const QvDbLayout*, QvGiWorldDraw*, const QvGePoint3d*) override { return false; }
    bool drawMargins(const QvDbLayout*, QvGiWorldDraw*, const QvGePoint3d*) override { return false; }
    std::vector<std::string> papers;
  };
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbLayoutPtr layout(drawing->findLayout(u"Layout1").safeOpenObject(kQvDbForRead).get());
  QvStaticRxObject<QvGiContextForDbDatabase> drawContext(drawing.get());
  const auto polygons = [&] {
    RecordingDraw draw;
    draw.setContext(&drawContext);
    layout->drawWorld(&draw);
    return std::count_if(draw.lines.begin(), draw.lines.end(),
                         [](const std::string& line) { return line.rfind("polygon", 0) == 0; });
  };
  EXPECT_EQ(polygons(), 3) << "sheet, outline and printable area";
  drawContext.setDatabaseFlag24(true);
  EXPECT_EQ(polygons(), 0) << "no sheet while plotting";
  drawContext.setDatabaseFlag24(false);
  ASSERT_NE(QvDbLayoutPaperPE::staticClass(), nullptr) << "registered while the database module runs";
  QvStaticRxObject<HostPaper> host;
  QvDbLayout::staticClass()->attachProtocolExtension(QvDbLayoutPaperPE::staticClass(), &host);
  EXPECT_EQ(qvLayoutPaperPE(layout.get()).get(), &host);
  EXPECT_EQ(polygons(), 2);
  QvDbLayout::staticClass()->detachProtocolExtension(QvDbLayoutPaperPE::staticClass());
  QvGePoint3d sheet[4], printable[4];
  layout->paperRectangles(sheet, printable);
  EXPECT_EQ(host.papers, std::vector<std::string>{text(sheet[0]) + " " + text(sheet[2])});
  EXPECT_TRUE(qvLayoutPaperPE(layout.get()).isNull());
}

TEST(LineweightPixelTable, ScaledWidthsRoundedPerIndex) {
  std::vector<std::uint8_t> table;
  qvLineweightPixelTable(table, 0.5);
  const std::vector<std::uint8_t> expected = {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 4, 5, 5, 6, 7, 8, 9, 10, 10, 12, 13, 14, 15, 15};
  EXPECT_EQ(table, expected);
}

// The outline of a clip entity: a closed polyline gives one contour of its corners, a circle
// one contour cut within the deviation, an entity that does not open none.
TEST_F(LayoutViewsTest, ClipEntityOutlineGivesContours) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId squareId, circleId, wideId;
  {
    QvSmartPtr<QvDbBlockTableRecord> paperBlock(drawing->paperSpaceId().safeOpenObject(kQvDbForWrite).get());
    for (const double width : {0.0, 2.0}) {
      QvDbPolylinePtr square = QvDbPolyline::newInstance();
      const QvGePoint2d corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
      for (unsigned i = 0; i < 4; ++i) square->insertVertex(i, corners[i], 0, width, width);
      square->assignClosed(true);
      (width == 0 ? squareId : wideId) = paperBlock->appendEntity(square.get());
    }
    QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
    circle->assignRadius(5);
    circleId = paperBlock->appendEntity(circle.get());
  }
  QvStaticRxObject<QvGiContextForDbDatabase> drawingContext(drawing.get());
  std::vector<std::int32_t> counts;
  std::vector<QvGePoint3d> points;
  for (const QvDbObjectId id : {squareId, wideId}) {
    ASSERT_TRUE(qvBuildClipBoundary(id, &drawingContext, 0.01, counts, points));
    ASSERT_EQ(counts.size(), 1u) << "one contour";
    EXPECT_EQ(points.front(), QvGePoint3d(0, 0, 0));
    EXPECT_EQ(points.back(), QvGePoint3d(0, 0, 0)) << "closed back to the first corner";
    EXPECT_EQ(counts[0], 5);
  }
  ASSERT_TRUE(qvBuildClipBoundary(circleId, &drawingContext, 0.01, counts, points));
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_GT(counts[0], 8) << "cut into chords";
  for (const QvGePoint3d& p : points) EXPECT_NEAR(QvGeVector3d(p.x, p.y, p.z).length(), 5.0, 0.02);
  EXPECT_FALSE(qvBuildClipBoundary(QvDbObjectId(), &drawingContext, 0.01, counts, points));
  EXPECT_EQ(qvCodeThrownBy([&] { qvBuildClipBoundary(drawing->layerZeroId(), &drawingContext, 0.01, counts, points); }),
            eQvNotThatKindOfClass);
}

// A paper-space viewport draws its border round its four corners (none while it clips by an
// entity) and hands a viewport drawable its looks and lighting: the ids it has
// set, the default lighting kind only while default lighting is on.
TEST_F(LayoutViewsTest, AViewportDrawsItsBorderAndHandsOverItsLooks) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId viewportId, styleId;
  {
    QvSmartPtr<QvDbBlockTableRecord> sheet(drawing->paperSpaceId().safeOpenObject(kQvDbForWrite).get());
    for (int k = 0; k < 2; ++k) {  // the first is the sheet's overall viewport
      QvDbViewportPtr viewport = QvDbViewport::newInstance();
      viewport->setBorderCenter(QvGePoint3d(5, 5, 3));
      viewport->setBorderWidth(4);
      viewport->setBorderHeight(2);
      viewport->setViewHeight(2);
      viewportId = sheet->appendEntity(viewport.get());
    }
    styleId = drawing->layerZeroId();  // any id: the traits only carry it
  }
  QvStaticRxObject<QvGiContextForDbDatabase> drawContext(drawing.get());
  const auto drawn = [&] {
    QvDbViewportPtr viewport(viewportId.safeOpenObject(kQvDbForRead).get());
    RecordingDraw draw;
    draw.setContext(&drawContext);
    viewport->drawWorld(&draw);
    return draw.lines;
  };
  const auto outlines = [](const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& l : lines)
      if (l.rfind("polyline", 0) == 0 || l.rfind("polygon", 0) == 0) found.push_back(l);
    return found;
  };
  const std::vector<std::string> lines = outlines(drawn());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("polygon", 0), 0u) << "one polygon, never filled: " << lines[0];
  EXPECT_NE(lines[0].find(RecordingDraw::list(4, std::vector<QvGePoint3d>{{3, 4, 0}, {3, 6, 0}, {7, 6, 0}, {7, 4, 0}}.data())),
            std::string::npos)
      << lines[0];
  {
    QvDbViewportPtr viewport(viewportId.safeOpenObject(kQvDbForWrite).get());
    viewport->setFlag(kQvViewportNonRectangularClip, true);
  }
  EXPECT_TRUE(outlines(drawn()).empty()) << "an entity clips it";

  QvDbViewportPtr viewport(viewportId.safeOpenObject(kQvDbForWrite).get());
  QvDbViewportImpl& data = *viewport->viewportImpl();
  data.visualStyle = styleId;
  data.brightness = 0.25;
  data.contrast = 0.5;
  data.defaultLighting = false;
  data.defaultLightingType = 3;
  QvSmartPtr<QvGiViewportTraitsImpl> traits = QvGiViewportTraitsImpl::createObject();
  viewport->setDrawTraits(traits.get());
  QvGiViewportTraitsData got = traits->data();
  EXPECT_EQ(got.visualStyle, styleId.stub());
  EXPECT_EQ(got.background, nullptr) << "not set, not handed over";
  EXPECT_FALSE(got.defaultLightingOn);
  EXPECT_EQ(got.defaultLightingKind, 0) << "no kind while default lighting is off";
  EXPECT_EQ(got.brightness, 0.25);
  EXPECT_EQ(got.contrast, 0.5);
  data.defaultLighting = true;
  data.defaultLightingType = 2;
  traits = QvGiViewportTraitsImpl::createObject();
  viewport->setDrawTraits(traits.get());
  EXPECT_TRUE(traits->data().defaultLightingOn);
  EXPECT_EQ(traits->data().defaultLightingKind, 2);
}

// A viewport on its sheet: its border round its rectangle, its extents at the centre's
// height, a transformation that moves and sizes it (a flattening one refused), and its clip
// entity's erasure and change followed.
TEST_F(LayoutViewsTest, ViewportBorderExtentsAndClipEntity) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId viewportId, clipId;
  {
    QvSmartPtr<QvDbBlockTableRecord> sheet(drawing->paperSpaceId().safeOpenObject(kQvDbForWrite).get());
    for (int k = 0; k < 2; ++k) {  // the first is the sheet's overall viewport
      QvDbViewportPtr viewport = QvDbViewport::newInstance();
      viewport->setBorderCenter(QvGePoint3d(5, 5, 3));
      viewport->setBorderWidth(4);
      viewport->setBorderHeight(2);
      viewport->setViewHeight(2);
      viewportId = sheet->appendEntity(viewport.get());
    }
    QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
    circle->assignCenter(QvGePoint3d(10, 10, 0));
    circle->assignRadius(3);
    clipId = sheet->appendEntity(circle.get());
  }
  QvStaticRxObject<QvGiContextForDbDatabase> drawingContext(drawing.get());
  std::vector<std::int32_t> counts;
  std::vector<QvGePoint3d> points;
  ASSERT_TRUE(qvBuildClipBoundary(viewportId, &drawingContext, 0.01, counts, points)) << "the border is drawn";
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(points[0], QvGePoint3d(3, 4, 0));
  EXPECT_EQ(points[1], QvGePoint3d(3, 6, 0));
  EXPECT_EQ(points[2], QvGePoint3d(7, 6, 0));
  EXPECT_EQ(points[3], QvGePoint3d(7, 4, 0));
  {
    QvDbViewportPtr viewport(viewportId.safeOpenObject(kQvDbForWrite).get());
    QvGeExtents3d extents;
    ASSERT_EQ(viewport->computeExtents(extents), eQvOk);
    EXPECT_EQ(extents.minPoint(), QvGePoint3d(3, 4, 3));
    EXPECT_EQ(extents.maxPoint(), QvGePoint3d(7, 6, 3));
    EXPECT_EQ(viewport->applyTransform(QvGeTransform3d::scaling(2, 2, 2)), eQvOk);
    EXPECT_EQ(viewport->borderWidth(), 8);
    EXPECT_EQ(viewport->borderHeight(), 4);
    EXPECT_EQ(viewport->borderCenter(), QvGePoint3d(10, 10, 6));
    EXPECT_EQ(viewport->applyTransform(QvGeTransform3d::scaling(0, 1, 1)), eQvInvalidInput);
    EXPECT_EQ(viewport->borderWidth(), 8) << "unchanged";
    viewport->setClipEntityId(clipId);
  }
  {
    QvSmartPtr<QvDbCircle> circle(clipId.safeOpenObject(kQvDbForWrite).get());
    circle->assignRadius(4);
  }
  {
    const QvDbViewportPtr viewport(viewportId.safeOpenObject(kQvDbForRead).get());
    EXPECT_NEAR(viewport->borderWidth(), 8, 1e-9) << "the viewport follows its clip entity";
    EXPECT_NEAR(viewport->borderHeight(), 8, 1e-9);
    EXPECT_EQ(viewport->borderCenter(), QvGePoint3d(10, 10, 0));
  }
  EXPECT_FALSE(qvBuildClipBoundary(viewportId, &drawingContext, 0.01, counts, points))
      << "a clipped viewport leaves its outline to the clip entity";
  // Erased, the clip entity takes its viewport along; an erased viewport takes its clip entity.
  {
    QvSmartPtr<QvDbCircle> circle(clipId.safeOpenObject(kQvDbForWrite).get());
    ASSERT_EQ(circle->erase(true), eQvOk);
  }
  EXPECT_TRUE(viewportId.isErased());
  QvDbObjectId secondClip, second;
  {
    QvSmartPtr<QvDbBlockTableRecord> sheet(drawing->paperSpaceId().safeOpenObject(kQvDbForWrite).get());
    QvSmartPtr<QvDbCircle> circle = QvDbCircle::newInstance();
    circle->assignRadius(1);
    secondClip = sheet->appendEntity(circle.get());
    QvDbViewportPtr viewport = QvDbViewport::newInstance();
    second = sheet->appendEntity(viewport.get());
    viewport->setClipEntityId(secondClip);
  }
  {
    QvDbViewportPtr viewport(second.safeOpenObject(kQvDbForWrite).get());
    ASSERT_EQ(viewport->erase(true), eQvOk);
  }
  EXPECT_TRUE(secondClip.isErased());
}

}  // namespace

namespace {

// The graphics view a shown object knows (its view link).
QvRxObject* linkedView(QvDbObjectId id) {
  const QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead, true);
  return qvViewportDataOf(object.get())->linkedGsView(object.get());
}

}  // namespace

// Every object a helper's view shows knows that view while it is linked: each viewport its
// paper view, the overall viewport the sheet or, while the layout is of the model type, the
// model-type view; a view taken off the helper, or the helper gone, leaves its object knowing
// none. The "*Active" record knows its model view, and the model view draws for it.
TEST_F(LayoutViewsTest, EachShownObjectKnowsTheViewThatShowsIt) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  std::vector<QvDbObjectId> ids;
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    QvSmartPtr<QvDbBlockTableRecord> sheet(layout->blockTableRecordId().safeOpenObject(kQvDbForWrite).get());
    for (int k = 0; k < 3; ++k) ids.push_back(appendViewport(*sheet, 10 * k)->objectId());
  }
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  ASSERT_EQ(views.numViews(), 3);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(linkedView(ids[std::size_t(i)]), qvGsViewObject(views.viewAt(i))) << i;
  const auto setModelType = [&](bool on) {
    QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForWrite).get());
    layout->setModelType(on);
  };
  setModelType(true);
  views.update(nullptr);
  ASSERT_FALSE(views.modelTypeView().isNull());
  EXPECT_EQ(linkedView(ids[0]), qvGsViewObject(views.modelTypeView().get()));
  setModelType(false);
  views.update(nullptr);
  EXPECT_EQ(linkedView(ids[0]), qvGsViewObject(views.sheetView().get()));

  EXPECT_TRUE(views.eraseView(views.viewAt(2)));
  EXPECT_EQ(linkedView(ids[2]), nullptr);
  helper.release();
  EXPECT_EQ(linkedView(ids[0]), nullptr);
  EXPECT_EQ(linkedView(ids[1]), nullptr);
  device->eraseAllViews();

  context = QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(drawing.get());
  helper = qvSetupModelLayoutViews(device.get(), context.get());
  ASSERT_EQ(helper->numViews(), 1);
  const QvDbObjectId active = helper->viewportOf(helper->viewAt(0));
  EXPECT_EQ(linkedView(active), qvGsViewObject(helper->viewAt(0)));
  EXPECT_EQ(helper->viewAt(0)->viewportObjectId(), active.stub());
  helper->eraseAllViews();
  EXPECT_EQ(linkedView(active), nullptr);
}

// A context that plots gives model space one view, of the first "*Active" record, over the
// whole device and with thin lineweights; otherwise each "*Active" record gets its own view.
TEST_F(LayoutViewsTest, APlotShowsTheFirstActiveViewportAlone) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  drawing->assignLWDISPLAY(true);
  {
    QvSmartPtr<QvDbViewportTable> table(drawing->viewportTableId().safeOpenObject(kQvDbForWrite).get());
    QvDbViewportTableRecordPtr second = QvDbViewportTableRecord::newInstance();
    second->setRecordName(u"*Active");
    second->setLowerLeftCorner(QvGePoint2d(0.5, 0));
    table->addRecord(second.get());
  }
  class PlottingContext : public QvGiContextForDbDatabase {
   public:
    using QvGiContextForDbDatabase::QvGiContextForDbDatabase;
    bool isPlotting() const override { return true; }
  };
  struct Row {
    bool plotting;
    std::int32_t views;
  } const rows[] = {{false, 2}, {true, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.plotting);
    context = row.plotting ? QvSmartPtr<QvGiContext>(QvRxObjectImpl<PlottingContext, QvGiContext>::createObject(drawing.get()).get())
                           : QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(drawing.get());
    helper = qvSetupModelLayoutViews(device.get(), context.get());
    ASSERT_EQ(helper->numViews(), row.views);
    if (row.plotting) {
      QvGePoint2d low, high;
      helper->viewAt(0)->viewportWindow(low, high);
      EXPECT_EQ(low, QvGePoint2d(0, 0));
      EXPECT_EQ(high, QvGePoint2d(1, 1));
      EXPECT_EQ(helper->viewAt(0)->lineweightScale(), 0.0);
    } else {
      EXPECT_GT(helper->viewAt(0)->lineweightToPixels(211), 0);
    }
    helper->eraseAllViews();
    helper.release();
  }
}

// Picking asks each view whether its window or, when it has one, its clip region holds the
// point: the later of two views over the whole device, clipped to a triangle, is picked inside
// the triangle only.
TEST_F(LayoutViewsTest, APickFollowsTheClipRegionOfTheView) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  context = QvRxObjectImpl<QvGiContextForDbDatabase, QvGiContext>::createObject(drawing.get());
  helper = qvSetupModelLayoutViews(device.get(), context.get());
  ASSERT_EQ(helper->numViews(), 1);
  QvGsViewPtr clipped = helper->createView();
  helper->addView(clipped.get(), helper->viewportOf(helper->viewAt(0)));
  const std::int32_t counts[] = {3};
  const QvGePoint2d triangle[] = {{0, 0}, {1000, 0}, {0, 700}};
  clipped->setViewportClipRegion(1, counts, triangle);
  helper->onSizePixels({0, 700, 1000, 0});
  const struct {
    QvGePoint2d point;
    std::int32_t picked;
  } cases[] = {{{100, 100}, 1}, {{900, 600}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.x);
    EXPECT_TRUE(helper->pickCurrentView(c.point));
    EXPECT_EQ(helper->currentView().get(), helper->viewAt(c.picked));
  }
  clipped->hide();
  EXPECT_TRUE(helper->pickCurrentView({100, 100}));
  EXPECT_EQ(helper->currentView().get(), helper->viewAt(0)) << "a hidden view is never picked";
  helper->eraseAllViews();
}

// A cache model of a helper opens what it keeps for read: an entity as its drawable, nothing
// for a null or erased id.
TEST_F(LayoutViewsTest, TheCacheOpensDrawablesForRead) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbObjectId lineId;
  {
    QvSmartPtr<QvDbBlockTableRecord> model(drawing->modelSpaceId().safeOpenObject(kQvDbForWrite).get());
    lineId = model->appendEntity(QvDbLine::newInstance().get());
  }
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* opened = qvOpenDrawableForCache(lineId.stub(), holder);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->drawableId(), lineId.stub());
  EXPECT_EQ(holder.get(), opened);
  {
    QvSmartPtr<QvDbLine> line(lineId.safeOpenObject(kQvDbForWrite).get());
    line->erase(true);
  }
  QvSmartPtr<QvGiDrawable> none;
  EXPECT_EQ(qvOpenDrawableForCache(lineId.stub(), none), nullptr);
  EXPECT_EQ(qvOpenDrawableForCache(nullptr, none), nullptr);
}

// A viewport appended while as many views show as MAXACTVP allows (a viewport switched off
// after the set-up still showing its view) takes the place of the last view shown; the next
// reconciliation then hides the view of the viewport that is off.
TEST_F(LayoutViewsTest, AViewportAppendedAtTheLimitTakesThePlaceOfTheLastShownView) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId layoutId = layoutNamed(*drawing, u"Layout1");
  QvDbObjectId sheetId;
  std::vector<QvDbObjectId> ids;
  {
    const QvDbLayoutPtr layout(layoutId.safeOpenObject(kQvDbForRead).get());
    sheetId = layout->blockTableRecordId();
    QvSmartPtr<QvDbBlockTableRecord> sheet(sheetId.safeOpenObject(kQvDbForWrite).get());
    for (int k = 0; k < 3; ++k) ids.push_back(appendViewport(*sheet, 10 * k)->objectId());
  }
  drawing->assignMAXACTVP(3);
  QvGsPaperLayoutHelper& views = paper(*drawing, layoutId);
  ASSERT_EQ(views.numViews(), 3);
  views.placeViews();  // the first reconciliation notes what is there
  {
    QvDbViewportPtr first(ids[1].safeOpenObject(kQvDbForWrite).get());
    first->setFlag(kQvViewportOff, true);
  }
  QvDbObjectId appended;
  {
    QvSmartPtr<QvDbBlockTableRecord> sheet(sheetId.safeOpenObject(kQvDbForWrite).get());
    appended = appendViewport(*sheet, 40)->objectId();
  }
  views.placeViews();
  ASSERT_EQ(views.numViews(), 4);
  EXPECT_EQ(views.viewportOf(views.viewAt(2)), appended);
  EXPECT_EQ(views.viewportOf(views.viewAt(3)), ids[2]);
  EXPECT_FALSE(views.viewAt(1)->isVisible()) << "switched off";
  EXPECT_TRUE(views.viewAt(2)->isVisible() && views.viewAt(3)->isVisible());
}

// A background object is a drawable of its kind that hands its values to the background
// traits of that kind, setter by setter, and leaves traits of other kinds alone; a sky
// background hands its sun's sky, and nothing while its sun is missing.
TEST_F(LayoutViewsTest, BackgroundObjectsHandTheirValuesToTheTraitsOfTheirKind) {
  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  QvDbSolidBackgroundPtr solid = QvDbSolidBackground::newInstance();
  solid->backgroundImpl()->solidColor = 0xC2112233u;
  QvDbGradientBackgroundPtr gradient = QvDbGradientBackground::newInstance();
  gradient->backgroundImpl()->gradientColor1 = 0xC2000001u;
  gradient->backgroundImpl()->gradientColor2 = 0xC2000002u;
  gradient->backgroundImpl()->gradientColor3 = 0xC2000003u;
  gradient->backgroundImpl()->gradientReal1 = 0.5;
  gradient->backgroundImpl()->gradientReal2 = 0.25;
  gradient->backgroundImpl()->gradientReal3 = 0.125;
  QvDbImageBackgroundPtr image = QvDbImageBackground::newInstance();
  image->backgroundImpl()->imageFileName = u"sky.png";
  image->backgroundImpl()->imageFlag1 = true;
  image->backgroundImpl()->imageFlag3 = true;
  image->backgroundImpl()->imageReal1 = 1;
  image->backgroundImpl()->imageReal2 = 2;
  image->backgroundImpl()->imageReal3 = 3;
  image->backgroundImpl()->imageReal4 = 4;
  QvDbGroundPlaneBackgroundPtr ground = QvDbGroundPlaneBackground::newInstance();
  ground->backgroundImpl()->groundColor1 = 0xC2000011u;
  ground->backgroundImpl()->groundColor6 = 0xC2000066u;
  QvDbSkyBackgroundPtr sky = QvDbSkyBackground::newInstance();

  EXPECT_EQ(solid->drawableKind(), 5);
  EXPECT_EQ(gradient->drawableKind(), 6);
  EXPECT_EQ(image->drawableKind(), 7);
  EXPECT_EQ(ground->drawableKind(), 7);
  EXPECT_EQ(sky->drawableKind(), 11);

  const auto solidTraits = QvGiSolidBackgroundTraitsImpl::createObject();
  const auto gradientTraits = QvGiGradientBackgroundTraitsImpl::createObject();
  const auto imageTraits = QvGiImageBackgroundTraitsImpl::createObject();
  const auto groundTraits = QvGiGroundPlaneBackgroundTraitsImpl::createObject();
  const auto skyTraits = QvGiSkyBackgroundTraitsImpl::createObject();
  QvGiDrawableTraits* const every[] = {solidTraits.get(), gradientTraits.get(), imageTraits.get(),
                                       groundTraits.get(), skyTraits.get()};
  // Each background given the traits of every kind: only its own take anything.
  for (QvGiDrawableTraits* traits : every) {
    solid->setDrawTraits(traits);
    gradient->setDrawTraits(traits);
    image->setDrawTraits(traits);
    ground->setDrawTraits(traits);
    sky->setDrawTraits(traits);
  }
  EXPECT_EQ(solidTraits->data().color, 0xC2112233u);
  const QvGiGradientBackgroundTraitsData g = gradientTraits->data();
  EXPECT_EQ(std::vector<std::uint32_t>({g.topColor, g.middleColor, g.bottomColor}),
            std::vector<std::uint32_t>({0xC2000001u, 0xC2000002u, 0xC2000003u}));
  EXPECT_EQ(std::vector<double>({g.horizon, g.height, g.rotation}), std::vector<double>({0.5, 0.25, 0.125}));
  const QvGiImageBackgroundTraitsData i = imageTraits->data();
  EXPECT_EQ(i.imageFile, QvString(u"sky.png"));
  EXPECT_EQ(std::vector<bool>({i.fitToScreen, i.keepAspectRatio, i.tiled}), std::vector<bool>({true, false, true}));
  EXPECT_EQ(std::vector<double>({i.offsetX, i.offsetY, i.scaleX, i.scaleY}), std::vector<double>({1, 2, 3, 4}));
  EXPECT_EQ(groundTraits->data().skyZenithColor, 0xC2000011u);
  EXPECT_EQ(groundTraits->data().farGroundColor, 0xC2000066u);
  EXPECT_EQ(skyTraits->data().sky.skySunDirection, QvGiSkyParameters().skySunDirection) << "no sun, nothing handed";

  QvDbSunPtr sun = QvDbSun::newInstance();
  sun->setSunDirection(QvGeVector3d(0, 0, -1));
  const QvDbObjectId sunId = drawing->addObject(sun.get(), drawing->namedObjectsDictionaryId());
  sun.release();
  sky->backgroundImpl()->sunId = sunId;
  sky->setDrawTraits(skyTraits.get());
  EXPECT_EQ(skyTraits->data().sky.skySunDirection, QvGeVector3d(0, 0, -1)) << "the sun's own direction";
}

// The graphics system's view class, as the database's view records and viewports look it up:
// the class its module registers while it runs.
TEST_F(LayoutViewsTest, TheViewClassIsFoundWhileTheGraphicsModuleRuns) {
  QvRxClass* found = qvGsViewImplClass();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->className(), QvString(u"QvGsViewImpl"));
}

class GraphicsModuleAccess : public LoaderTest {};

TEST_F(GraphicsModuleAccess, TheViewClassIsNotInitializedWithoutTheModule) {
  EXPECT_EQ(qvCodeThrownBy([] { qvGsViewImplClass(); }), eQvNotInitializedYet);
}

// Halves go away from zero; what lands outside the int32 range overflows (308), unclamped.
TEST_F(GraphicsModuleAccess, RealsRoundHalfAwayFromZeroWithinTheInt32Range) {
  const struct {
    double value;
    std::int32_t rounded;
  } rounded[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {2147483646.5, 2147483647}, {-2147483647.5, -2147483647 - 1}};
  for (const auto& c : rounded) EXPECT_EQ(qvRoundToInt32(c.value), c.rounded) << c.value;
  for (const double value : {2147483647.0, -2147483648.0, 1e300, std::nan("")})
    EXPECT_EQ(qvCodeThrownBy([&] { qvRoundToInt32(value); }), eQvArithmeticOverflow) << value;
}
