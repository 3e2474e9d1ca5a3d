// The paper-space viewport: its defaults, checked setters and its DWG and DXF records by version.
#include "kit/db/blocks/viewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/entities/circle.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/record_names.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using ViewportRecord = StartedDwgModule;

// A copy filer that answers a version of our choice.
class VprecVersionFiler : public QvDbDwgCopyFiler {
 public:
  int version = 29;
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version;
  }
};

TEST_F(ViewportRecord, NewViewportsTakeTheDefaultsAndCheckedSetters) {
  QvDbViewportPtr viewport = QvDbViewport::newInstance();
  EXPECT_EQ(viewport->statusFlags(), 0x88060u);
  EXPECT_DOUBLE_EQ(viewport->viewHeight(), 1.0);
  EXPECT_DOUBLE_EQ(viewport->lensLength(), 50.0);
  EXPECT_DOUBLE_EQ(viewport->snapSpacing().x, 0.5);
  EXPECT_EQ(viewport->circleZoomPercent(), 100);
  EXPECT_EQ(viewport->viewportImpl()->gridMajor, 5);
  EXPECT_TRUE(viewport->ucsPerViewport());
  EXPECT_TRUE(viewport->viewportImpl()->defaultLighting);
  EXPECT_EQ(viewport->viewportImpl()->defaultLightingType, 1);
  EXPECT_TRUE(viewport->isFrontClipAtEye());
  EXPECT_FALSE(viewport->isActive()) << "on, but in no layout";

  for (const auto& [given, kept] : {std::pair{6, 6}, std::pair{7, 0}, std::pair{255, 0}, std::pair{0, 0}}) {
    viewport->setRenderMode(std::uint8_t(given));
    EXPECT_EQ(viewport->renderMode(), kept) << given;
  }
  EXPECT_EQ(qvCodeThrownBy([&] { viewport->setSnapSpacing({1e-14, 1.0}); }), eQvInvalidInput);
  EXPECT_DOUBLE_EQ(viewport->snapSpacing().x, 0.5) << "unchanged";
  viewport->setClipEntityId(QvDbObjectId());
  EXPECT_FALSE(viewport->hasFlag(kQvViewportNonRectangularClip));
}

// Each version's record holds its fields: R14 only the rectangle, 2004 no grid major, 2007 on
// everything but version 26, which has no snap angle and base; NaN sides of a damaged record
// are reset.
TEST_F(ViewportRecord, DwgRecordsHoldTheFieldsOfTheirVersion) {
  struct Case {
    int version;
    bool view;       // the view and the rest of the R2000 fields
    bool gridMajor;  // and the render links of 2007 on
    bool shadePlot;
    bool snap = true;  // the snap angle and base, with the view
  };
  for (const Case& c : {Case{21, false, false, false}, Case{23, true, false, false}, Case{25, true, false, true},
                        Case{26, true, true, true, false}, Case{27, true, true, true}, Case{29, true, true, true}}) {
    SCOPED_TRACE(c.version);
    QvDbViewportPtr written = QvDbViewport::newInstance();
    QvDbViewportImpl& w = *written->viewportImpl();
    w.center = QvGePoint3d(1, 2, 0);
    w.width = 3;
    w.height = std::numeric_limits<double>::quiet_NaN();
    w.viewHeight = 7;
    w.gridMajor = 9;
    w.shadePlotMode = 2;
    w.renderMode = 3;
    w.snapAngle = 0.5;
    w.snapBase = QvGePoint2d(4, 5);
    QvSmartPtr<VprecVersionFiler> filer = QvSmartPtr<VprecVersionFiler>::adopt(new QvRxObjectImpl<VprecVersionFiler>);
    filer->version = c.version;
    ASSERT_EQ(written->writeDwgFields(filer.get()), eQvOk);
    filer->seek(0, 0);
    QvDbViewportPtr read = QvDbViewport::newInstance();
    ASSERT_EQ(read->readDwgFields(filer.get()), eQvOk);
    const QvDbViewportImpl& r = *read->viewportImpl();
    EXPECT_DOUBLE_EQ(r.center.y, 2);
    EXPECT_DOUBLE_EQ(r.width, 3);
    EXPECT_DOUBLE_EQ(r.height, 1.0) << "NaN reset";
    EXPECT_DOUBLE_EQ(r.viewHeight, c.view ? 7 : 1);
    EXPECT_EQ(r.renderMode, c.view ? 3 : 0);
    EXPECT_EQ(r.gridMajor, c.gridMajor ? 9 : 5);
    EXPECT_EQ(r.shadePlotMode, c.shadePlot ? 2 : 0);
    EXPECT_DOUBLE_EQ(r.snapAngle, c.view && c.snap ? 0.5 : 0.0);
    EXPECT_DOUBLE_EQ(r.snapBase.y, c.view && c.snap ? 5.0 : 0.0);
    EXPECT_EQ(filer->tell(), filer->length()) << "read up to the end of what was written";
  }
}

// Each version's DXF record holds the groups of its version in their order: R13 opens with the
// status too, R14 has the rectangle alone, R2000 the view and UCS with the frozen layers as 341
// groups, 2004 the shade-plot mode and 331 groups, 2007 on the grid major and the lighting;
// the R12 form the rectangle, status and number. A status of 0 is left out after R14.
TEST_F(ViewportRecord, DxfRecordsHoldTheGroupsOfTheirVersion) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvSmartPtr<QvDbLayerTableRecord> layer = QvDbLayerTableRecord::newInstance();
  qvAssignRecordName(layer.get(), u"Walls");
  const QvDbObjectId walls = QvDbSymbolTablePtr(database->layerTableId().safeOpenObject(kQvDbForWrite))->addRecord(layer.get());
  QvDbViewportPtr viewport = QvDbViewport::newInstance();
  viewport->viewportImpl()->frozenLayers = {walls};
  const std::vector<int> rectangle = {10, 40, 41};
  const std::vector<int> view = {12, 13, 14, 15, 16, 17, 42, 43, 44, 45, 50, 51, 72};
  const std::vector<int> ucs = {90, 1, 281, 71, 74, 110, 111, 112, 79, 146};
  const std::vector<int> lighting = {61, 292, 282, 141, 142, 63};
  const auto join = [](std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Case {
    int version;
    bool r12;
    std::vector<int> groups;  // after the viewport's marker (the R12 form: after the layer)
  };
  const Case cases[] = {
      {16, true, join({rectangle, {68, 69}})},
      {19, false, join({{68}, rectangle, {68, 69}})},
      {21, false, join({rectangle, {68, 69}})},
      {23, false, join({rectangle, {69}, view, {341}, ucs})},
      {25, false, join({rectangle, {69}, view, {331}, ucs, {170}})},
      {27, false, join({rectangle, {69}, view, {331}, ucs, {170}, lighting})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    RecordingDxfFiler filer;
    filer.version = c.version;
    ASSERT_EQ(c.r12 ? viewport->writeDxfR12Fields(&filer) : viewport->writeDxfFields(&filer), eQvOk);
    std::vector<int> groups;
    bool mine = false;
    for (const RecordedItem& item : filer.items) {
      if (mine) groups.push_back(item.code);
      mine = mine || (c.r12 ? item.code == 8 : item.code == 100 && qvText(item.text) == u"AcDbViewport");
    }
    EXPECT_EQ(groups, c.groups);
  }
}

// The clip entity carries its viewport among its persistent reactors while it clips, and only
// then: the viewport joins the entity that clips it (once, though the entity knew it already),
// leaves it for another one, and leaves it when the clipping is removed; the clipping bit
// follows the id.
TEST_F(ViewportRecord, TheClipEntityKeepsItsViewportAmongItsReactorsWhileItClips) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvSmartPtr<QvDbBlockTableRecord> block(database->paperSpaceId().safeOpenObject(kQvDbForWrite));
  const QvDbObjectId viewport = block->appendEntity(QvDbViewport::newInstance().get());
  const QvDbObjectId first = block->appendEntity(QvDbCircle::newInstance().get());
  const QvDbObjectId second = block->appendEntity(QvDbCircle::newInstance().get());
  block.release();
  QvDbObjectPtr(second.safeOpenObject(kQvDbForWrite))->addPersistentReactor(viewport);
  const auto timesListed = [&](QvDbObjectId entity) {
    const QvArray<QvDbObjectId> reactors = QvDbObjectPtr(entity.safeOpenObject(kQvDbForRead))->persistentReactorIds();
    return std::count(reactors.begin(), reactors.end(), viewport);
  };
  struct Step {
    const char* what;
    QvDbObjectId clip;
    long onFirst, onSecond;
  };
  for (const Step& step : {Step{"clipped by the first", first, 1, 1}, Step{"the same again", first, 1, 1},
                           Step{"by the second, which knew it", second, 0, 1}, Step{"no longer clipped", {}, 0, 0}}) {
    SCOPED_TRACE(step.what);
    QvDbViewportPtr(viewport.safeOpenObject(kQvDbForWrite))->setClipEntityId(step.clip);
    const QvDbViewportPtr read(viewport.safeOpenObject(kQvDbForRead));
    EXPECT_EQ(read->clipEntityId(), step.clip);
    EXPECT_EQ(read->hasFlag(kQvViewportNonRectangularClip), !step.clip.isNull());
    EXPECT_EQ(timesListed(first), step.onFirst);
    EXPECT_EQ(timesListed(second), step.onSecond);
  }
}

}  // namespace
