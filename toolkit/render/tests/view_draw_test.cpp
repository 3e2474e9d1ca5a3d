// The layout driver: progress, the order of the layout's block and model space, the output
// bounds of the zoom-to-extents view, work-record shortages, the deferred external
// references and the entity fetch with layer-"0" inheritance.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/tests/layout_fixture.h"
#include "tests/support/test_scratch.h"

namespace {

using ViewDrawTest = LayoutTest;

std::vector<int32_t> valuesOf(const std::vector<RecordedCall>& calls) {
  std::vector<int32_t> values;
  for (const RecordedCall& call : calls) values.push_back(call.values.empty() ? -1 : call.values[0]);
  return values;
}

TEST_F(ViewDrawTest, ProgressRisesInStepsOfFiveFromZeroToHundred) {
  for (int i = 0; i < 7; ++i) addLine(built->modelSpace, {0, i * 1.0, 0}, {10, i * 1.0, 0}, 1);
  beginModel({0, 0, 0}, {10, 6, 0});
  ASSERT_EQ(hctDrawView(built), 1);
  // 0 from the driver; drawn * 100 / 7 before each entity is 0, 14, 28, 42, 57, 71, 85
  // (and 100 once the walk ends); 100 from the driver at the end.
  const std::vector<int32_t> seen = valuesOf(device.callsNamed("viewProgress"));
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  const std::vector<int32_t> middle(seen.begin() + 1, seen.end() - 1);
  for (size_t i = 0; i < middle.size(); ++i) {
    EXPECT_EQ(middle[i] % 5, 0);
    EXPECT_GT(middle[i], i == 0 ? 0 : middle[i - 1]);
    EXPECT_LE(middle[i], 100);
  }
  const std::vector<int32_t> rising{10, 25, 40, 55, 70, 85};
  ASSERT_GE(middle.size(), rising.size());
  EXPECT_TRUE(std::equal(rising.begin(), rising.end(), middle.begin()));
  EXPECT_EQ(device.wrongUserValues(), 0);
}

TEST_F(ViewDrawTest, EmptyDrawingReportsZeroAndHundredOnly) {
  beginModel({0, 0, 0}, {10, 10, 0});
  ASSERT_EQ(hctDrawView(built), 1);
  EXPECT_EQ(valuesOf(device.callsNamed("viewProgress")), (std::vector<int32_t>{0, 100}));
  EXPECT_TRUE(device.callsNamed("lineTo").empty());
}

// A model layout walks the paper-space block too, but nothing of it reaches the device.
TEST_F(ViewDrawTest, ModelLayoutDrawsOnlyModelSpace) {
  addLine(built->paperSpace, {0, 0, 0}, {5, 5, 0}, 1);
  addLine(built->modelSpace, {0, 0, 0}, {10, 10, 0}, 3);
  beginModel({0, 0, 0}, {10, 10, 0});
  ASSERT_EQ(hctDrawView(built), 1);
  EXPECT_EQ(colours(), (std::vector<int32_t>{3}));
  EXPECT_EQ(device.callsNamed("lineTo").size(), 1u);
  EXPECT_EQ(hctViewOf(built)->layoutBlockFlag, 0);
}

// Without the viewports-first flag the sheet's own entities come first; with it the model
// space seen through the viewports comes first.
TEST_F(ViewDrawTest, PaperLayoutBlockOrderFollowsTheViewportsFirstFlag) {
  struct Case {
    int16_t flags;
    std::vector<int32_t> order;  // colours 1 (sheet line) and 3 (model line)
  };
  const Case cases[] = {{0, {1, 3}}, {kHctPlotViewportsFirst, {3, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TearDown();
    SetUp();
    addViewport(1, {50, 50, 0}, 100, 100, {50, 50}, 100);
    addViewport(2, {50, 50, 0}, 60, 60, {5, 5}, 10);
    addLine(built->paperSpace, {10, 10, 0}, {90, 10, 0}, 1);
    addLine(built->modelSpace, {1, 1, 0}, {9, 9, 0}, 3);
    addLayout(c.flags, kHctPaperMillimetres);
    beginPaper({0, 0, 0}, {100, 100, 0});
    ASSERT_EQ(hctDrawView(built), 1);
    std::vector<int32_t> order;
    for (int32_t colour : colours())
      if (colour == 1 || colour == 3) order.push_back(colour);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(hctViewOf(built)->paperMode, 1);  // restored after each block
    EXPECT_EQ(hctViewOf(built)->recordCount, 2);
  }
}

// The first draw gathers the output bounds; the zoom-to-extents view then frames what was
// drawn rather than the header's extents.
TEST_F(ViewDrawTest, DrawGathersOutputBoundsForZoomToExtents) {
  addLine(built->modelSpace, {20, 30, 0}, {60, 50, 0}, 1);
  beginModel({0, 0, 0}, {100, 100, 0});
  HctViewState* view = hctViewOf(built);
  EXPECT_EQ(view->extentsGathered, 0);
  ASSERT_EQ(hctDrawView(built), 1);
  EXPECT_EQ(view->extentsGathered, 1);
  HctDeviceExtents zoom{};
  ASSERT_EQ(hctGetDeviceExtents(built, &zoom), 1);
  EXPECT_NEAR(zoom.target.x, 40, 0.2);
  EXPECT_NEAR(zoom.target.y, 40, 0.2);
  EXPECT_NEAR(zoom.width, 40, 0.5);  // the line's 40 x 20 box on a square device
}

TEST_F(ViewDrawTest, LayoutDriverSwitchOffKeepsTheHeaderExtents) {
  addLine(built->modelSpace, {20, 30, 0}, {60, 50, 0}, 1);
  beginModel({0, 0, 0}, {100, 100, 0});
  hctRenderState()->switches[1] = 0;
  ASSERT_EQ(hctDrawView(built), 1);
  EXPECT_EQ(hctViewOf(built)->extentsGathered, 0);
}

TEST_F(ViewDrawTest, WithoutViewStateTheDrawFails) {
  EXPECT_EQ(hctDrawView(built), 0);
  EXPECT_EQ(hctGetLastError(), kHctErrGeneral);
  EXPECT_EQ(hctDrawEntityList(built, built->modelSpace, nullptr), 0);
}

// Every work record of the walk can run out: the walk and the draw then fail, with 273 for
// the linetype buffer, and nothing is left allocated (the sanitizer checks).
TEST_F(ViewDrawTest, WorkRecordShortageFailsTheDraw) {
  addLine(built->modelSpace, {0, 0, 0}, {10, 10, 0}, 1);
  beginModel({0, 0, 0}, {10, 10, 0});
  struct Case {
    int32_t successes;
    int32_t error;
  };
  const Case cases[] = {{0, kHctErrGeneral}, {1, kHctErrDriverLinetype}, {2, kHctErrGeneral},
                        {3, kHctErrGeneral}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.successes);
    hctSysFailAllocationAfter(c.successes);
    EXPECT_EQ(hctDrawEntityList(built, built->modelSpace, nullptr), 0);
    hctSysFailAllocationAfter(-1);
    EXPECT_EQ(hctGetLastError(), c.error);
    EXPECT_EQ(hctViewOf(built)->deferredXrefs, nullptr);
    EXPECT_EQ(hctRenderState()->pendingXref, nullptr);
  }
  device.clear();
  EXPECT_EQ(hctDrawView(built), 1);  // the renderer stays usable
  EXPECT_EQ(device.callsNamed("lineTo").size(), 1u);
}

// --- Deferred external references ---------------------------------------------------------

std::vector<std::string> gFailedPaths;
int gXrefPassDuringFailure = -1;

void rememberFailure(const char* path, void*) {
  gFailedPaths.emplace_back(path);
  gXrefPassDuringFailure = hctRenderState()->xrefPass;
}

// Stands in for the dispatcher meeting an external-reference block: each entity drawn
// queues one reference through the walk's pending record.
void queueReference(HctEntityHeader*, void*, int16_t, HctLinetypeRecord*, HctPlotStyle*, void*) {
  HctPendingXref* pending = hctRenderState()->pendingXref;
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->colour, 7);
  std::strcpy(pending->path, "C:\\Refs\\Part.dwg");
  std::strcpy(pending->blockName, "PART");
  pending->pathChain = hctBlobNew(kHctDefaultChunkSize);  // owned by the queue from here on
  ASSERT_EQ(hctAppendPath(pending->pathChain, pending->path), 1);
  ASSERT_EQ(hctQueuePendingXref(hctCurrentDrawing(), pending), 1);
  pending->pathChain = nullptr;
}

TEST_F(ViewDrawTest, DeferredReferencesAreReportedOnceAndSkipped) {
  addLine(built->modelSpace, {0, 0, 0}, {10, 10, 0}, 1);
  beginModel({0, 0, 0}, {10, 10, 0});
  gFailedPaths.clear();
  hctSetEntityDrawProc(queueReference);
  hctSetXrefFailProc(rememberFailure);
  ASSERT_EQ(hctDrawView(built), 1);
  EXPECT_EQ(gFailedPaths, std::vector<std::string>{"C:\\Refs\\Part.dwg"});
  EXPECT_EQ(gXrefPassDuringFailure, 1);
  EXPECT_EQ(device.callsNamed("xrefInsert").size(), 1u);
  EXPECT_TRUE(device.callsNamed("xrefBegin").empty());
  EXPECT_TRUE(device.callsNamed("xrefEnd").empty());
  EXPECT_EQ(hctRenderState()->xrefPass, 0);
  EXPECT_STREQ(hctRenderState()->xrefName, "");
  EXPECT_EQ(hctViewOf(built)->deferredXrefs, nullptr);
}

TEST_F(ViewDrawTest, QueueingOutsideAWalkIsRefused) {
  beginModel({0, 0, 0}, {10, 10, 0});
  HctPendingXref record{};
  EXPECT_EQ(hctQueuePendingXref(built, &record), 0);
  EXPECT_EQ(hctQueuePendingXref(nullptr, &record), 0);
}

// An INSERT of an external-reference block met by the walk: a reference to an existing file
// that is no drawing is deferred and reported once by the driver when it cannot open it, a
// missing file is reported once by the walk, and a reference back to the drawing itself or
// one marked unloaded is not drawn at all; no begin or end call in any case.
TEST_F(ViewDrawTest, ExternalReferencesAreReportedOnceWithTheirPath) {
  std::string folder = testScratchPath("r2driver_xref_XXXXXX");
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string existing = folder + "/part.dxf";
  for (const std::string& file : {existing, folder + "/root.dxf"}) std::fclose(std::fopen(file.c_str(), "wb"));
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> failures;
    size_t inserts;
    uint8_t unloaded = 0;  // the block's unloaded mark (HctBlockRecord::loaded)
  };
  const Case cases[] = {
      {"existing file", existing, {existing}, 1},
      {"missing file", folder + "/missing.dxf", {folder + "/missing.dxf"}, 0},
      {"the drawing itself", folder + "/root.dxf", {}, 0},
      {"unloaded", existing, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::snprintf(built->path, sizeof built->path, "%s/root.dxf", folder.c_str());
    HctBlockRecord block{};
    hctInitBlockRecord(&block);
    std::strcpy(block.name, "PART");
    block.flags = kHctBlockXref;
    block.loaded = c.unloaded;
    ASSERT_EQ(hctNewHandle(built, &block.handle), 1);
    ASSERT_EQ(hctAddBlock(built, &block), 1);
    HctList* blockList = hctSearchBlockByHandle(built, block.handle);
    ASSERT_NE(blockList, nullptr);
    addEntity(blockList, kHctEntBlock, [&](HctEntityHeader&, HctEntityData& d) {
      std::strcpy(d.block.name, "PART");
      std::snprintf(d.block.xrefPath, sizeof d.block.xrefPath, "%s", c.path.c_str());
    });
    addEntity(blockList, kHctEntEndBlk, [](HctEntityHeader&, HctEntityData&) {});
    addEntity(built->modelSpace, kHctEntInsert, [&](HctEntityHeader&, HctEntityData& d) {
      d.insert.block = block.handle;
    });
    addLine(built->modelSpace, {0, 0, 0}, {10, 10, 0}, 1);
    beginModel({0, 0, 0}, {10, 10, 0});
    gFailedPaths.clear();
    hctSetXrefFailProc(rememberFailure);
    ASSERT_EQ(hctDrawView(built), 1);
    EXPECT_EQ(gFailedPaths, c.failures);
    EXPECT_EQ(device.callsNamed("xrefInsert").size(), c.inserts);
    EXPECT_TRUE(device.callsNamed("xrefBegin").empty());
    EXPECT_TRUE(device.callsNamed("xrefEnd").empty());
    EXPECT_EQ(device.callsNamed("lineTo").size(), 1u);  // the walk goes on after the reference
  }
  std::filesystem::remove_all(folder);
}

// --- Fetching entities -------------------------------------------------------------------

TEST_F(ViewDrawTest, FetchGivesLayerZeroEntitiesTheInsertLayerInsideBlocks) {
  const HctHandle other = hctHandleFromU32(0x4242);
  HctHandle zero{};
  ASSERT_EQ(hctFindLayerByName(built, "0", &zero), 1);
  addLine(built->modelSpace, {0, 0, 0}, {1, 1, 0}, 1);
  addEntity(built->modelSpace, kHctEntAttrib, [](HctEntityHeader&, HctEntityData&) {});
  addEntity(built->modelSpace, kHctEntLine, [&](HctEntityHeader& h, HctEntityData&) { h.layer = other; });
  beginModel({0, 0, 0}, {10, 10, 0});
  HctViewState* view = hctViewOf(built);
  view->firstLayer = zero;
  view->layerZeroSubstitute = hctHandleFromU32(0x99);
  struct Case {
    int16_t depth;
    std::vector<HctHandle> layers;
  };
  const Case cases[] = {{0, {zero, zero, other}}, {1, {view->layerZeroSubstitute, zero, other}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    device.clear();
    hctRewindEntities(built->modelSpace);
    std::vector<HctHandle> layers;
    HctEntityHeader header{};
    while (hctFetchEntity(built, built->modelSpace, c.depth, &header, nullptr)) layers.push_back(header.layer);
    EXPECT_TRUE(layers == c.layers);
    EXPECT_EQ(device.callsNamed("entityFilter").size(), 3u);
  }
}

TEST_F(ViewDrawTest, SkipToSequenceEndShowsOnlyTheSeqEndToTheFilter) {
  addEntity(built->modelSpace, kHctEntPolyline, [](HctEntityHeader&, HctEntityData&) {});
  for (int i = 0; i < 2; ++i) addEntity(built->modelSpace, kHctEntVertex, [](HctEntityHeader&, HctEntityData&) {});
  addEntity(built->modelSpace, kHctEntSeqEnd, [](HctEntityHeader&, HctEntityData&) {});
  addLine(built->modelSpace, {0, 0, 0}, {1, 1, 0}, 1);
  beginModel({0, 0, 0}, {10, 10, 0});
  hctRewindEntities(built->modelSpace);
  HctEntityHeader header{};
  ASSERT_EQ(hctFetchEntity(built, built->modelSpace, 0, &header, nullptr), 1);
  EXPECT_EQ(header.type, kHctEntPolyline);
  device.clear();
  ASSERT_EQ(hctSkipToSequenceEnd(built, built->modelSpace, &header, nullptr), 1);
  EXPECT_EQ(header.type, kHctEntSeqEnd);
  EXPECT_EQ(device.callsNamed("entityFilter").size(), 1u);
  ASSERT_EQ(hctFetchEntity(built, built->modelSpace, 0, &header, nullptr), 1);
  EXPECT_EQ(header.type, kHctEntLine);
  EXPECT_EQ(hctSkipToSequenceEnd(built, built->modelSpace, &header, nullptr), 0);  // no SEQEND left
}

TEST_F(ViewDrawTest, DrawBlockRefusesAnUnknownBlock) {
  beginModel({0, 0, 0}, {10, 10, 0});
  EXPECT_EQ(hctDrawBlock(built, hctHandleFromU32(0x7777)), 0);
  EXPECT_EQ(hctGetLastError(), 73);
  addLine(built->modelSpace, {0, 0, 0}, {10, 10, 0}, 2);
  EXPECT_EQ(hctDrawBlock(built, built->modelSpaceBlock), 1);
  EXPECT_EQ(colours(), (std::vector<int32_t>{2}));
  EXPECT_EQ(hctViewOf(built)->totalEntities, 1);
}

}  // namespace
