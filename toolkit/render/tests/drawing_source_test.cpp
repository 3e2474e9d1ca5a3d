// View set-up from a drawing built through the table and entity access layer: the header,
// the "*ACTIVE" viewport record, the "ACAD" application id and paper-space viewports.
#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/tests/render_fixture.h"

namespace {

// A drawing with a default header, the default records and the two space blocks.
class DrawingSourceTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    hctSetViewSourceProc(nullptr);  // read the drawing itself
    built = hctNewDrawing();
    ASSERT_NE(built, nullptr);
    built->versionIndex = 7;
    built->userValue = device.userValue();
    built->header = static_cast<HctHeader*>(hctSysMalloc(sizeof(HctHeader)));
    ASSERT_NE(built->header, nullptr);
    hctSetDefaultHeader(built->header);
  }

  void TearDown() override {
    hctEndView(built);
    hctFreeDrawing(built);
    RenderTest::TearDown();
  }

  void addDefaults() {
    ASSERT_EQ(hctAddByBlockByLayer(built), 1);
    ASSERT_EQ(hctAddDefaultLayer(built), 1);
    ASSERT_EQ(hctAddDefaultVport(built), 1);
    ASSERT_EQ(hctAddDefaultAppId(built), 1);
    ASSERT_EQ(hctAddSpaceBlocks(built), 1);
  }

  void addViewport(int16_t id, HctPoint3d center, double width, double height,
                   HctPoint2d viewCenter, double viewHeight, HctBlob* frozen = nullptr,
                   int32_t frozenCount = 0) {
    HctEntityHeader header{};
    HctEntityData data{};
    hctInitNewEntity(built, kHctEntViewport, &header, &data);
    ASSERT_EQ(hctNewHandle(built, &header.handle), 1);
    header.flags |= kHctEntFlagPaperSpace;
    data.viewport.number = id;
    data.viewport.on = 1;
    data.viewport.center = center;
    data.viewport.width = width;
    data.viewport.height = height;
    data.viewport.viewCenter = viewCenter;
    data.viewport.viewHeight = viewHeight;
    data.viewport.viewDirection = {0, 0, 1};
    data.viewport.frozenLayers = frozen;
    data.viewport.frozenLayerCount = frozenCount;
    ASSERT_EQ(hctAppendEntity(built, built->paperSpace, &header, &data), 1);
  }

  // Adds an object of the class (a LAYOUT with the given extents and plot paper units) and
  // names it as the paper-space block's layout.
  void addLayout(const char* className, HctPoint3d extMin, HctPoint3d extMax, int16_t units) {
    ASSERT_EQ(hctSetClassNumber(built, className, 500), 1);
    HctObjectRecord record{};
    hctInitNewObject(built, 500, &record);
    ASSERT_EQ(hctNewHandle(built, &record.handle), 1);
    if (std::strcmp(className, "LAYOUT") == 0) {
      record.data.layout.extentsMin = extMin;
      record.data.layout.extentsMax = extMax;
      record.data.layout.plotSettings.paperUnits = units;
    }
    ASSERT_EQ(hctAddObject(built, &record), 1);
    HctBlockRecord block{};
    ASSERT_EQ(hctGetBlockByHandle(built, built->paperSpaceBlock, &block), 1);
    block.layout = record.handle;
    ASSERT_EQ(hctUpdateBlock(built, &block), 1);
  }

  // The viewport number of the first entity stored in the paper-space list.
  int16_t firstStoredViewportNumber() {
    HctEntityHeader header{};
    HctEntityData data{};
    if (!hctReadEntityRecord(hctListHead(built->paperSpace), &header, &data, nullptr)) return -1;
    return header.type == kHctEntViewport ? data.viewport.number : -1;
  }

  HctDrawing* built = nullptr;
};

TEST_F(DrawingSourceTest, ModelLayoutFromHeaderAndActiveViewport) {
  HctHeader* h = built->header;
  h->tilemode = 1;
  h->extmin = {0, 0, 0};
  h->extmax = {100, 50, 0};
  h->viewctr = {300, -40, 0};  // the "*ACTIVE" view looks elsewhere
  h->viewsize = 12;
  addDefaults();
  HctRect rect{0, 0, 1000, 1000};
  HctDeviceExtents active{}, zoom{};
  ASSERT_EQ(hctBeginView(built, &active, &rect, nullptr, nullptr), 1);
  EXPECT_EQ(active.height, 12);
  EXPECT_NEAR(active.target.x, 300, 1e-9);
  HctViewState* view = hctViewOf(built);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(built->viewState, view);
  EXPECT_FALSE(hctHandleIsNull(view->acadAppId));
  ASSERT_EQ(hctGetDeviceExtents(built, &zoom), 1);
  hctPrepareView(built, &zoom, &rect, nullptr);
  device.clear();
  hctRecordMatrices(built, nullptr, matrices);
  hctDrawViewportSegment(built, {0, 25, 0}, {100, 25, 0}, matrices, 0);
  EXPECT_EQ(device.text(), "moveTo 0 500\nlineTo 1000 500\n");
}

TEST_F(DrawingSourceTest, PaperLayoutTakesTheSheetFirstAndFreezesPerViewport) {
  built->header->tilemode = 0;
  built->header->pextmin = {0, 0, 0};
  built->header->pextmax = {10, 10, 0};
  addDefaults();
  const HctHandle layer = hctHandleFromU32(0x77);
  HctBlob* frozen = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(frozen);
  hctStreamWrite(out, layer.bytes, sizeof layer.bytes);
  hctStreamClose(out);
  addViewport(2, {8, 8, 0}, 4, 4, {0, 0}, 4, frozen, 1);  // stored before the sheet
  addViewport(1, {5, 5, 0}, 10, 10, {5, 5}, 10);
  HctRect rect{0, 0, 1000, 1000};
  ASSERT_EQ(hctBeginView(built, nullptr, &rect, nullptr, nullptr), 1);
  HctViewState* view = hctViewOf(built);
  ASSERT_EQ(view->paperMode, 1);
  ASSERT_EQ(view->recordCount, 2);
  EXPECT_EQ(view->records[0].paperWidth, 10);  // the sheet is record 0
  EXPECT_EQ(view->records[1].paperWidth, 4);
  EXPECT_EQ(hctLayerFrozenMask(built, layer), 2u);
  EXPECT_EQ(view->layoutBlock, built->paperSpaceBlock);
}

TEST_F(DrawingSourceTest, PaperLayoutRelinksTheStoredSheetFirstAndTakesTheLayoutObject) {
  built->header->tilemode = 0;
  built->header->pextmin = {0, 0, 0};
  built->header->pextmax = {10, 10, 0};
  addDefaults();
  addViewport(2, {8, 8, 0}, 4, 4, {0, 0}, 4);
  addViewport(3, {2, 2, 0}, 2, 2, {0, 0}, 2);
  addViewport(1, {5, 5, 0}, 10, 10, {5, 5}, 10);
  addLayout("LAYOUT", {-1, -2, 0}, {17, 11, 0}, kHctPaperInches);
  ASSERT_EQ(firstStoredViewportNumber(), 2);
  HctRect rect{0, 0, 1000, 1000};
  ASSERT_EQ(hctBeginView(built, nullptr, &rect, nullptr, nullptr), 1);
  EXPECT_EQ(firstStoredViewportNumber(), 1);  // the stored list itself starts with the sheet
  EXPECT_EQ(hctListCount(built->paperSpace), 3);
  HctViewState* view = hctViewOf(built);
  EXPECT_EQ(view->recordCount, 3);
  EXPECT_EQ(view->plotPaperUnits, kHctPaperInches);
  EXPECT_EQ(built->header->pextmin.y, -2);
  EXPECT_EQ(built->header->pextmax.x, 17);
  EXPECT_EQ(view->pextMax.y, 11);
  HctDeviceExtents zoom{};
  hctGetDeviceExtents(built, &zoom);
  EXPECT_NEAR(zoom.target.x, 8, 1e-9);  // the zoom box is the layout's extents
  EXPECT_NEAR(zoom.target.y, 4.5, 1e-9);
}

// The layout object's extents reach PEXTMIN/PEXTMAX only from an object that really is a
// LAYOUT, in R2000 files and in older ones whose blocks the load linked to the layouts a
// newer program saved there; units stay millimetres without one.
TEST_F(DrawingSourceTest, LayoutObjectIsTakenOnlyWhenItApplies) {
  struct Case {
    int16_t version;
    const char* className;
    int16_t tileMode;
    double pextMaxX;
    int16_t units;
  };
  const Case cases[] = {
      {7, "LAYOUT", 0, 40, kHctPaperInches},
      {6, "LAYOUT", 0, 40, kHctPaperInches},
      {7, "XRECORD", 0, 10, kHctPaperMillimetres},
      {7, "LAYOUT", 1, 10, kHctPaperMillimetres},  // model layout: nothing is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " version " + std::to_string(c.version));
    TearDown();
    SetUp();
    built->versionIndex = c.version;
    built->header->tilemode = c.tileMode;
    built->header->pextmin = {0, 0, 0};
    built->header->pextmax = {10, 10, 0};
    addDefaults();
    addViewport(1, {5, 5, 0}, 10, 10, {5, 5}, 10);
    addLayout(c.className, {0, 0, 0}, {40, 30, 0}, kHctPaperInches);
    HctRect rect{0, 0, 100, 100};
    ASSERT_EQ(hctBeginView(built, nullptr, &rect, nullptr, nullptr), 1);
    EXPECT_EQ(built->header->pextmax.x, c.pextMaxX);
    EXPECT_EQ(hctViewOf(built)->plotPaperUnits, c.units);
  }
}

TEST_F(DrawingSourceTest, DrawingWithoutHeaderUsesTheDefaults) {
  hctSysFree(built->header);
  built->header = nullptr;
  HctRect rect{0, 0, 100, 100};
  ASSERT_EQ(hctBeginView(built, nullptr, &rect, nullptr, nullptr), 1);
  HctDeviceExtents zoom{};
  hctGetDeviceExtents(built, &zoom);
  EXPECT_NEAR(zoom.target.x, 5.5, 1e-9);  // the 11 x 8.5 box
  EXPECT_EQ(hctViewOf(built)->paperMode, 0);
}

}  // namespace
