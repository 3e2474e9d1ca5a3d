// Clipped block references: the boundary outline of a spatial filter, the outline drawn as a
// closed chain, and INSERTs drawn under their filter (cut to the boundary, framed with
// XCLIPFRAME, unclipped when the filter is off or the view is not square to it, nothing for
// an empty block), with the clip stacks balanced afterwards.
#include <cmath>
#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/spatial_clip.h"
#include "toolkit/render/tests/dispatch_fixture.h"

namespace {

// SetUp registers the filter class under this number and clip() creates its record with it, so
// both must use the same value.
constexpr uint16_t kFilterClass = 502;

// Writes the values back to back with no count or header, so the caller alone decides whether they
// are 2D or 3D points. An empty vector gives an empty blob. The caller frees the result.
HctBlob* pointBlob(const std::vector<double>& values) {
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(blob);
  for (double v : values) hctStreamPutReal(out, v);
  hctStreamClose(out);
  return blob;
}

std::vector<double> blobValues(HctBlob* blob) {
  // The length comes from the blob's size alone; bytes after the last whole double would be
  // dropped.
  std::vector<double> values(static_cast<size_t>(hctBlobSize(blob)) / sizeof(double));
  HctStream* in = hctStreamOpenRead(blob);
  if (!values.empty()) hctStreamReadRealArray(in, values.data(), values.size());
  hctStreamFree(in);
  return values;
}

// Identity as a stored transform (column by column, three rows of four).
void setIdentity(double (&stored)[12]) {
  // The parameter is a reference to the array, so sizeof covers all twelve doubles; with a plain
  // pointer it would be the pointer's size.
  std::memset(stored, 0, sizeof stored);
  // With three rows to a column, indexes 0, 4 and 8 are the diagonal, and 9 to 11 are the column
  // that moves points.
  stored[0] = stored[4] = stored[8] = 1.0;
}

// A filter with identity transforms over the given 2D boundary points; the caller frees its
// boundary blob.
HctSpatialFilterData filterOf(const std::vector<double>& boundary) {
  HctSpatialFilterData f{};
  // Two values make one point, so {0, 0, 2, 1} counts as 2.
  f.pointCount = static_cast<int16_t>(boundary.size() / 2);
  f.boundary = pointBlob(boundary);
  f.extrusion = {0, 0, 1};
  f.displayBoundary = 1;
  setIdentity(f.inverseBlockTransform);
  setIdentity(f.clipTransform);
  return f;
}

struct OutlineCase {
  const char* name;
  std::vector<double> boundary;
  int16_t pointCount;                   // -1: the boundary's own count
  void (*change)(HctSpatialFilterData&);  // or null
  std::vector<double> expected;         // 3D points; empty: no outline
};

TEST(SpatialClipOutline, BoundaryBecomesPointsInTheReferenceSpace) {
  // Worked cases: two points (0, 0) and (2, 1) grow into four corners. A clip transform that
  // scales by 2 is inverted, so (2, 2) becomes (1, 1). An entry of 1e-13 left in place would turn
  // x = 1 into 1.0000000000001 and fail the exact comparison below.
  const std::vector<OutlineCase> cases = {
      {"two points span a rectangle", {0, 0, 2, 1}, -1, nullptr,
       {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}},
      {"a polygon keeps its order", {0, 0, 4, 0, 2, 3}, -1, nullptr, {0, 0, 0, 4, 0, 0, 2, 3, 0}},
      {"tiny entries read as zero", {1, 1, 3, 3, 1, 3}, -1,
       [](HctSpatialFilterData& f) { f.inverseBlockTransform[9] = 1e-13; },
       {1, 1, 0, 3, 3, 0, 1, 3, 0}},
      {"inverse block transform moves", {1, 1, 3, 3, 1, 3}, -1,
       [](HctSpatialFilterData& f) { f.inverseBlockTransform[9] = 5; },  // column 3, row 0
       {6, 1, 0, 8, 3, 0, 6, 3, 0}},
      {"clip transform is inverted", {2, 2, 4, 2, 4, 4}, -1,
       [](HctSpatialFilterData& f) { f.clipTransform[0] = f.clipTransform[4] = 2; },
       {1, 1, 0, 2, 1, 0, 2, 2, 0}},
      {"singular clip transform", {0, 0, 2, 1}, -1,
       [](HctSpatialFilterData& f) { f.clipTransform[4] = 0; }, {}},
      {"count beyond the blob", {0, 0, 2, 1}, 3, nullptr, {}},
      {"no points", {}, -1, nullptr, {}},
      {"non-finite point", {0, 0, NAN, 1, 3, 3}, -1, nullptr, {}},
  };
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    HctSpatialFilterData f = filterOf(c.boundary);
    // Overrides the count after the blob is written: a count of 3 asks for six values where {0, 0,
    // 2, 1} holds four.
    if (c.pointCount >= 0) f.pointCount = c.pointCount;
    if (c.change) c.change(f);
    HctBlob* outline = hctClipBoundaryOutline(f);
    if (c.expected.empty()) {
      EXPECT_EQ(outline, nullptr);
    } else {
      ASSERT_NE(outline, nullptr);
      // Compared without a tolerance, so new cases need results that doubles hold exactly, as
      // these whole numbers do.
      EXPECT_EQ(blobValues(outline), c.expected);
      hctBlobFree(outline);
    }
    // The outline is a blob of its own, so the boundary is freed here whether or not an outline
    // came back.
    hctBlobFree(f.boundary);
  }
}

class SpatialClipTest : public DispatchTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the class is registered in its drawing.
    DispatchTest::SetUp();
    ASSERT_EQ(hctSetClassNumber(dwg(), "SPATIAL_FILTER", kFilterClass), 1);
  }

  HctHandle addObject(HctObjectRecord* record) {
    // The handle is set before the record is added, and returned so that the next object up the
    // chain can refer to it.
    record->handle = built.newHandle();
    EXPECT_EQ(hctAddObject(dwg(), record), 1);
    return record->handle;
  }

  // Makes a dictionary with a single entry. The blob holds the raw bytes of the entry struct, and
  // it is not freed here because the added record keeps pointing to it.
  HctHandle dictionary(const char* name, const HctHandle& target) {
    HctDictionaryEntry entry{};
    // The entry starts zeroed and the last byte is never written, so the name stays terminated
    // even when it is cut.
    std::strncpy(entry.name, name, sizeof entry.name - 1);
    entry.handle = target;
    HctBlob* entries = hctBlobNew(kHctDefaultChunkSize);
    HctStream* out = hctStreamOpenWrite(entries);
    hctStreamWrite(out, &entry, sizeof entry);
    hctStreamClose(out);
    HctObjectRecord record{};
    hctInitNewObject(dwg(), kHctObjDictionary, &record);
    record.data.dictionary.entryCount = 1;
    record.data.dictionary.entries = entries;
    return addObject(&record);
  }

  // Attaches the filter (the drawing takes its boundary) to the INSERT.
  void clip(TestEntity* insert, const HctSpatialFilterData& filter) {
    HctObjectRecord record{};
    hctInitNewObject(dwg(), kFilterClass, &record);
    record.data.spatialFilter = filter;
    const HctHandle filterHandle = addObject(&record);
    // The chain is built from the bottom up, since each dictionary needs the handle of its target:
    // the filter, then the dictionary with SPATIAL, then the one with ACAD_FILTER, which the
    // INSERT's header names.
    insert->header.extensionDictionary =
        dictionary("ACAD_FILTER", dictionary("SPATIAL", filterHandle));
  }

  // A block based at (10, 10) holding a line from (0, 15) to (100, 15), inserted at
  // (100, 100): the line reaches the device from (90, 105) to (190, 105).
  HctList* lineBlock(TestEntity* reference) {
    HctList* entities = nullptr;
    // Block coordinates move by insertion minus base, 100 - 10 = 90 on both axes, so (0, 15) lands
    // on (90, 105).
    const HctPoint3d base{10, 10, 0};
    const HctHandle handle = block("B", &entities, &base);
    add(entities, line(0, 15, 100, 15));
    add(entities, make(kHctEntEndBlk));
    *reference = insert(handle, {100, 100, 0});
    return entities;
  }

  HctList* modelList() { return hctSearchBlockByHandle(dwg(), built->modelSpaceBlock); }

  // To be called after a draw: each clip pushed for a reference must be gone again. Only the
  // active bit of clipFlags is looked at, so other bits may stay set.
  void expectStacksBalanced() {
    EXPECT_EQ(view->clipRecords, nullptr);
    EXPECT_EQ(hctClipInForce(view), 0);
    EXPECT_EQ(view->clipFlags & kHctClipActive, 0);
  }
};

TEST_F(SpatialClipTest, OutlineIsAClosedChainInTheGivenColour) {
  const std::vector<std::pair<std::vector<double>, std::vector<DeviceSegment>>> cases = {
      {{5, 6, 0}, {{5, 6, 5, 6}}},
      {{0, 0, 0, 10, 0, 0, 10, 10, 0}, {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}}},
  };
  for (const auto& [points, expected] : cases) {
    // Clears what the previous case recorded, so that segments() holds this outline only.
    resetSelections();
    HctBlob* blob = pointBlob(points);
    // One point gives a segment of no length onto itself; three points give three segments, the
    // last one back to the start.
    EXPECT_EQ(hctDrawPointOutline(dwg(), blob, 0, &view->records[0].matrix), 1);
    hctBlobFree(blob);
    EXPECT_EQ(segments(), expected);
    for (int32_t colour : segmentColours()) EXPECT_EQ(colour, 0);
  }
  resetSelections();
  HctBlob* empty = pointBlob({});
  HctBlob* partial = pointBlob({1, 2});
  EXPECT_EQ(hctDrawPointOutline(dwg(), empty, 0, &view->records[0].matrix), 0);
  // Two doubles are less than one 3D point, so this blob is refused like the empty one, with no
  // device call.
  EXPECT_EQ(hctDrawPointOutline(dwg(), partial, 0, &view->records[0].matrix), 0);
  EXPECT_TRUE(device.calls().empty());
  hctBlobFree(empty);
  hctBlobFree(partial);
}

struct ClippedInsertCase {
  const char* name;
  void (*change)(HctSpatialFilterData&);  // or null
  uint8_t frame;                          // XCLIPFRAME
  std::vector<DeviceSegment> expected;
};

TEST_F(SpatialClipTest, InsertIsCutToItsBoundary) {
  // Boundary (0, 0)-(40, 20) in block coordinates: (90, 90)-(130, 110) on the device.
  const std::vector<ClippedInsertCase> cases = {
      {"clipped", nullptr, 0, {{90, 105, 130, 105}}},
      {"clipping off", [](HctSpatialFilterData& f) { f.displayBoundary = 0; }, 0,
       {{90, 105, 190, 105}}},
      {"boundary not square to the view",
       [](HctSpatialFilterData& f) { f.extrusion = {1, 0, 0}; }, 0, {{90, 105, 190, 105}}},
      {"unreadable boundary", [](HctSpatialFilterData& f) { f.pointCount = 9; }, 0,
       {{90, 105, 190, 105}}},
      {"frame drawn", nullptr, 1,
       {{90, 90, 130, 90}, {130, 90, 130, 110}, {130, 110, 90, 110}, {90, 110, 90, 90},
        {90, 105, 130, 105}}},
  };
  for (const ClippedInsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestEntity reference;
    lineBlock(&reference);
    HctSpatialFilterData f = filterOf({0, 0, 40, 20});
    // A count of 9 over the two stored points cannot be read, and the INSERT is then drawn whole
    // instead of being dropped.
    if (c.change) c.change(f);
    // The filter is attached before the reference joins the model list, so the listed entity
    // carries its extension dictionary.
    clip(&reference, f);
    HctList* model = nullptr;
    block(c.name, &model);
    add(model, reference);
    view->xclipFrame = c.frame;
    resetSelections();
    ASSERT_EQ(draw(model), 1);
    EXPECT_EQ(segments(), c.expected);
    if (c.frame) {
      const std::vector<int32_t> colours = segmentColours();
      // Four frame sides come first and the cut line last, which makes five; the first side must
      // have colour 0.
      ASSERT_EQ(colours.size(), 5u);
      EXPECT_EQ(colours[0], 0);
    }
    expectStacksBalanced();
  }
}

TEST_F(SpatialClipTest, ClippedReferenceOfAnEmptyBlockDrawsAndPushesNothing) {
  HctList* entities = nullptr;
  const HctPoint3d base{0, 0, 0};
  const HctHandle handle = block("EMPTY", &entities, &base);
  add(entities, make(kHctEntEndBlk));
  TestEntity reference = insert(handle);
  clip(&reference, filterOf({0, 0, 40, 20}));
  HctList* model = nullptr;
  block("M", &model);
  add(model, reference);
  // A plain line after the reference shows that drawing goes on and that no clip is left to cut
  // it.
  add(model, line(1, 2, 3, 4));
  // The frame is switched on so that a reference wrongly treated as drawable would show up as
  // extra segments.
  view->xclipFrame = 1;
  resetSelections();
  ASSERT_EQ(draw(model), 1);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{{1, 2, 3, 4}}));
  expectStacksBalanced();
}

TEST_F(SpatialClipTest, NestedClipsIntersectAndUnwind) {
  // The outer reference of the line block is clipped to x 0..30 of its own block, which
  // places the inner block at the origin; the inner one to x 0..40.
  TestEntity inner;
  lineBlock(&inner);
  clip(&inner, filterOf({0, 0, 40, 20}));
  HctList* outerList = nullptr;
  const HctPoint3d origin{0, 0, 0};
  const HctHandle outer = block("OUTER", &outerList, &origin);
  add(outerList, inner);
  add(outerList, make(kHctEntEndBlk));
  TestEntity reference = insert(outer);
  // On the device the inner clip leaves x 90 to 130 and this boundary allows 0 to 120, so 90 to
  // 120 remains of the line. Either clip alone would give a different end.
  clip(&reference, filterOf({0, 0, 120, 200}));
  HctList* model = nullptr;
  block("M", &model);
  add(model, reference);
  // Lies beyond x = 120, so it appears only if the outer clip has been popped by the time it is
  // drawn.
  add(model, line(150, 150, 160, 150));
  resetSelections();
  ASSERT_EQ(draw(model), 1);
  EXPECT_EQ(segments(), (std::vector<DeviceSegment>{{90, 105, 120, 105}, {150, 150, 160, 150}}));
  expectStacksBalanced();
}

}  // namespace
