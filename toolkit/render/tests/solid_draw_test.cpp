// REGION, 3DSOLID and BODY through the walk: the drawSolid procedure is called for each, the
// default one draws the SAT text's edges as the entity's segments (block transforms apply),
// a refused text draws nothing with one warning naming the entity, and the wire drawer's
// pairing rule.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/solid_draw.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/solid_request.h"
#include "toolkit/render/tests/dispatch_fixture.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "tests/support/test_paths.h"

namespace {

// The file is read in binary so that its line ends reach the SAT reader unchanged. A file that
// cannot be opened gives an empty string.
std::string renderSatFixture(const std::string& name) {
  std::ifstream in(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SolidDrawTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // This comes after the base SetUp, so the default procedure replaces whatever that one leaves
    // registered and the tests see real edges.
    hctSetSolidProc(hctDefaultSolidProc);
    // Taking the warnings drops those left from earlier draws, so a later comparison holds only
    // what its own draw raised.
    hctTakeDrawingWarnings();
  }

  // Writes the text through a stream into a new blob and hangs that on the entity. The checks are
  // EXPECT because a gtest ASSERT returns without a value and cannot stand in a function that
  // returns one.
  TestEntity solid(uint16_t type, const std::string& text) {
    TestEntity e = make(type);
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* stream = hctStreamOpenWrite(blob);
    EXPECT_EQ(hctStreamWrite(stream, text.data(), text.size()), 1);
    EXPECT_EQ(hctStreamClose(stream), 1);
    e.data->solidModel.satText = blob;
    return e;
  }
};

// The square of the fixture: 0 .. 10 on x and y.
const std::vector<DeviceSegment> kSquare = {
    {0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};

// The list is taken by value, so kSquare stays as it is for the next entity type. Moved by 100,
// 200, the segment 10 0 10 10 becomes 110 200 110 210.
std::vector<DeviceSegment> renderMoved(std::vector<DeviceSegment> segments, int32_t dx, int32_t dy) {
  for (DeviceSegment& s : segments) s = {s[0] + dx, s[1] + dy, s[2] + dx, s[3] + dy};
  return segments;
}

TEST_F(SolidDrawTest, EachKindDrawsItsEdgesAsSegmentsOfTheEntity) {
  for (uint16_t type : {kHctEntRegion, kHctEnt3dSolid, kHctEntBody}) {
    HctList* content = nullptr;
    // The type number goes into both block names, so each pass of the loop works on blocks of its
    // own.
    const HctHandle b = block(("*S" + std::to_string(type)).c_str(), &content);
    add(content, solid(type, renderSatFixture("square_400.sat")));
    HctList* model = nullptr;
    block(("*M" + std::to_string(type)).c_str(), &model);
    // The insert at 100, 200 moves the square away from its own coordinates, so segments that
    // skipped the block transform would not match.
    add(model, insert(b, {100, 200, 0}));
    resetSelections();
    ASSERT_EQ(draw(model), 1);
    EXPECT_EQ(segments(), renderMoved(kSquare, 100, 200)) << type;
    EXPECT_TRUE(hctTakeDrawingWarnings().empty());
  }
}

TEST_F(SolidDrawTest, TheRegisteredProcedureIsCalledOnceAndNoneDrawsNothing) {
  HctList* model = dwg()->modelSpace;
  add(model, solid(kHctEnt3dSolid, renderSatFixture("square_400.sat")));
  // With no procedure registered the draw still succeeds; the solid just leaves no segments.
  hctSetSolidProc(nullptr);
  resetSelections();
  ASSERT_EQ(draw(model), 1);
  EXPECT_TRUE(segments().empty());
  device.Install();  // the recording drawSolid procedure
  resetSelections();
  ASSERT_EQ(draw(model), 1);
  // The recording procedure only logs its call, so one entity gives one entry and again no
  // segments.
  EXPECT_EQ(device.callsNamed("drawSolid").size(), 1u);
  EXPECT_TRUE(segments().empty());
}

// A refused text, and a solid without any (read as an empty text), draw nothing with one
// warning each.
TEST_F(SolidDrawTest, RefusedTextDrawsNothingWithOneWarningAndTheRestIsDrawn) {
  HctList* model = dwg()->modelSpace;
  TestEntity refused = solid(kHctEnt3dSolid, "20800 0 1 0\n@7 unknown 17 ASM 220.0.0.1111 NT\n1 1e-06 1e-10\n");
  const std::string handle = hctSolidHandleText(refused.header.handle);
  add(model, refused);
  // The line stands between the two refused solids, so its segment shows that the walk goes on
  // after the first refusal.
  add(model, line(1, 2, 3, 4));
  TestEntity textless = make(kHctEntRegion);
  const std::string textlessHandle = hctSolidHandleText(textless.header.handle);
  add(model, textless);
  resetSelections();
  ASSERT_EQ(draw(model), 1);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{{1, 2, 3, 4}}));
  // The warnings come in the order of the entities, each with the kind and handle of its own
  // solid.
  EXPECT_EQ(hctTakeDrawingWarnings(),
            (std::vector<std::string>{"3DSOLID " + handle + ": its SAT version 20800 is not supported",
                                      "REGION " + textlessHandle + ": its SAT text is empty or has no version"}));
}

TEST_F(SolidDrawTest, WireDrawerPairsSegmentVerticesAndChainsStrips) {
  HctSolidRequest request{nullptr, dwg(), nullptr, nullptr, nullptr, nullptr, 1, 0, kHctEnt3dSolid, {}};
  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  HctMatrix matrices[kHctMaxViewportRecords];
  // With identity matrices in all records, the vertex coordinates can be read directly as device
  // coordinates.
  for (HctMatrix& m : matrices) m = identity;
  request.blockTransform = &identity;
  request.matrices = matrices;
  HctSolidPaths paths{&request, nullptr, 0, 0, {}};
  const struct {
    int32_t mode;
    std::vector<DeviceSegment> expected;
  } cases[] = {
      {1, {{0, 0, 10, 0}, {20, 0, 30, 0}}},  // five vertices: two pairs, the fifth alone
      {3, {{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 30, 0}, {30, 0, 40, 0}}},
      {2, {}},
  };
  for (const auto& c : cases) {
    // Clears what the mode before recorded, as the comparison below is against the whole list of
    // segments.
    resetSelections();
    hctSatBeginPath(c.mode, &paths);
    // The vertices lie at x = 0, 10, 20, 30 and 40. Mode 1 joins 0 to 10 and 20 to 30, mode 3
    // joins each to the next for four segments, and mode 2 draws none.
    for (int i = 0; i < 5; ++i) hctSatAddVertex(10.0 * i, 0, 0, &paths);
    hctSatEndPath(&paths);
    EXPECT_EQ(segments(), c.expected) << c.mode;
    // Ending a path must empty the vertex list even when nothing was drawn, or its points would
    // run into the next path begun on the same object.
    EXPECT_TRUE(paths.vertices.empty());
  }
}

}  // namespace
