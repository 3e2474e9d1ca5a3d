// Solid fills: the ring order of a SOLID, the window clipper, outlines when solids are not
// filled, the clip polygon, duplicate corners, extents and ticks, and filled areas with and
// without a polyPolygon procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/test_values.h"

namespace {

using PointSet = std::set<std::pair<int32_t, int32_t>>;


// The points of one logged polygon call.
PointSet pointsOf(const RecordedCall& call) {
  // A set forgets order and repeats, so a comparison does not depend on the corner the clipper
  // starts with. Tests that care about repeated corners check the number of values as well.
  PointSet points;
  for (size_t k = 0; k + 1 < call.values.size(); k += 2) {
    points.insert({call.values[k], call.values[k + 1]});
  }
  return points;
}

// The rings of a logged polyPolygon call: the ring count, then per ring its corner count
// and corners.
std::vector<PointSet> ringsOf(const RecordedCall& call) {
  const std::vector<int32_t>& v = call.values;
  std::vector<PointSet> rings;
  // Position 0 holds the ring count, so reading starts at 1. With two rings of four corners, the
  // first corner count is at 1, its corners at 2 to 9 and the second count at 10.
  size_t at = 1;
  // The bounds checks here and in the corner loop make a log that is too short end early instead
  // of being read past its end.
  for (int32_t r = 0; !v.empty() && r < v[0] && at < v.size(); ++r) {
    const int32_t corners = v[at++];
    PointSet ring;
    for (int32_t k = 0; k < corners && at + 1 < v.size(); ++k, at += 2) ring.insert({v[at], v[at + 1]});
    rings.push_back(ring);
  }
  return rings;
}

// Twice the signed area of the ring in a logged polygon call.
double ringArea(const RecordedCall& call) {
  const std::vector<int32_t>& v = call.values;
  const size_t n = v.size() / 2;
  // The cross products of neighbouring corners are summed and the sum is halved on return, so a
  // counter-clockwise 10 by 10 square gives +100 and a clockwise one -100.
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    // The index wraps so that the edge from the last corner back to the first is counted.
    const size_t j = (i + 1) % n;
    // The factor 1.0 turns the products into doubles before they are multiplied out, so large
    // device coordinates cannot overflow int32_t.
    area += 1.0 * v[2 * i] * v[2 * j + 1] - 1.0 * v[2 * j] * v[2 * i + 1];
  }
  return area / 2;
}

// Sets up a current SOLID entity, a default header linked to the drawing and a 1000 by 1000
// window. The tests change header, entity and view directly and read the result from the recording
// device.
class SolidTest : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startWithEntity(kHctEntSolid);
    hctSetDefaultHeader(&header);
    drawing.header = &header;
    useWindow(HctDeviceBox{0, 0, 1000, 1000});
  }

  void TearDown() override {
    // The header is a member of this fixture, so the drawing gives up its pointer to it before the
    // base class tears the rest down.
    drawing.header = nullptr;
    CurrentEntityTest::TearDown();
  }

  // An identity view clipped to box, looking straight down, record 0 a plan view.
  void useWindow(HctDeviceBox box) {
    // The view in use is ended before the next one begins. A test that calls this again must set
    // its changes to the view afterwards, since they belong to the old one.
    hctEndView(&drawing);
    view = identityView(box);
    view->records[0].direction = {0, 0, 1, 0};
    // Bit 0 stands for record 0. Without it a SOLID with the default extrusion counts as seen from
    // the side and is not filled.
    view->planBits = 1;
  }

  // The corners go in the order a SOLID stores them, which makes the ring a, b, d, c. The result
  // must be 1 even where nothing is visible or the corners are degenerate.
  void fill(HctPoint3d a, HctPoint3d b, HctPoint3d c, HctPoint3d d) {
    EXPECT_EQ(hctFillSolid(&drawing, a, b, c, d, matrices), 1);
  }

  // Pushes a clip node whose polygon in record 0 is the given ring.
  void pushRing(std::initializer_list<HctPoint3d> ring) { pushClipRing(view, ring); }

  HctHeader header;
};

TEST_F(SolidTest, SolidFillsTheRingC1C2C4C3) {
  // The third and fourth corners are both given left to right. Joined in the order given they
  // would cross like a bow tie; the swap of the last two makes a rectangle.
  fill({100, 100, 0}, {300, 100, 0}, {100, 400, 0}, {300, 400, 0});
  EXPECT_EQ(device.text(), "polygon 100 100 300 100 300 400 100 400\n");
}

TEST_F(SolidTest, DegenerateCornerSets) {
  struct Case {
    const char* name;
    HctPoint3d a, b, c, d;
    const char* log;
  } cases[] = {
      // Three points after duplicates go: each window pass starts at the last point.
      {"triangle", {100, 100, 0}, {300, 100, 0}, {200, 300, 0}, {200, 300, 0},
       "polygon 200 300 100 100 300 100\n"},
      {"two points draw a line", {100, 100, 0}, {100, 100, 0}, {300, 300, 0}, {300, 300, 0},
       "moveTo 100 100\nlineTo 300 300\n"},
      {"one point draws nothing", {5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, 5, 0}, ""},
      {"collinear corners fill nothing", {0, 0, 0}, {10, 10, 0}, {20, 20, 0}, {30, 30, 0}, ""},
      {"non-finite corner", {100, 100, 0}, {kNaN, 100, 0}, {100, 400, 0}, {300, 400, 0}, ""},
      {"wholly left of the window", {-300, 100, 0}, {-100, 100, 0}, {-300, 300, 0},
       {-100, 300, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    // The pen is forgotten for each case, so the line case has to log its moveTo whatever the
    // cases before it drew.
    hctResetDevicePen();
    fill(c.a, c.b, c.c, c.d);
    EXPECT_EQ(device.text(), c.log);
  }
}

TEST_F(SolidTest, SolidCrossingTheWindowIsClippedToIt) {
  // The right and top limits lie half a unit inside the window. An edge cut at 199.5 truncates to
  // 199, the last pixel of a window 200 wide.
  useWindow(HctDeviceBox{0, 0, 200, 200});  // solid window 0 .. 199.5
  fill({100, 100, 0}, {300, 100, 0}, {100, 300, 0}, {300, 300, 0});
  const std::vector<RecordedCall> polygons = device.callsNamed("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(pointsOf(polygons[0]), (PointSet{{100, 100}, {199, 100}, {199, 199}, {100, 199}}));
  // Four pairs of values: the set above would hide a corner sent twice, the count does not.
  EXPECT_EQ(polygons[0].values.size(), 8u);
}

TEST_F(SolidTest, FillModeTable) {
  // The last two rows show what decides once the extrusion is not the default: 0, 0, -1 lies along
  // the view and fills with the plan bit off, while 1, 0, 0 lies across it and does not fill with
  // the bit on.
  struct Case {
    const char* name;
    int16_t fillmode;
    uint16_t type;
    HctPoint3d extrusion;
    uint64_t planBits;
    int32_t expected;
  } cases[] = {
      {"FILLMODE 0", 0, kHctEntSolid, {0, 0, 1}, 1, 0},
      {"plan view", 1, kHctEntSolid, {0, 0, 1}, 1, 1},
      {"side view", 1, kHctEntSolid, {0, 0, 1}, 0, 0},
      {"leader always", 1, kHctEntLeader, {0, 0, 1}, 0, 1},
      {"extrusion along the view", 1, kHctEntSolid, {0, 0, -1}, 0, 1},
      {"extrusion across the view", 1, kHctEntSolid, {1, 0, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    header.fillmode = c.fillmode;
    entity.type = c.type;
    entity.extrusion = c.extrusion;
    // The entity keeps a flag derived from its extrusion, so it has to be updated after each
    // change of the vector and before the fill mode is asked for.
    hctUpdateExtrusionFlag(&entity);
    view->planBits = c.planBits;
    EXPECT_EQ(hctFillModeFor(&drawing, 0), c.expected);
  }
  // Record numbers on both sides of the valid range, 0 to kHctMaxViewportRecords - 1, answer "not
  // filled".
  EXPECT_EQ(hctFillModeFor(&drawing, -1), 0);
  EXPECT_EQ(hctFillModeFor(&drawing, kHctMaxViewportRecords), 0);
}

TEST_F(SolidTest, UnfilledSolidDrawsItsOutlineABDC) {
  header.fillmode = 0;
  // The outline follows the same ring as the fill and returns to its first corner, hence four
  // lineTo calls after one moveTo.
  fill({100, 100, 0}, {300, 100, 0}, {100, 400, 0}, {300, 400, 0});
  EXPECT_EQ(device.text(),
            "moveTo 100 100\nlineTo 300 100\nlineTo 300 400\nlineTo 100 400\nlineTo 100 100\n");
  // A multiline band is filled whatever FILLMODE says.
  device.clear();
  // FILLMODE is still 0 here; only the entity type changes.
  entity.type = kHctEntMLine;
  fill({100, 100, 0}, {300, 100, 0}, {100, 400, 0}, {300, 400, 0});
  EXPECT_EQ(device.text(), "polygon 100 100 300 100 300 400 100 400\n");
}

TEST_F(SolidTest, ExtrusionFrameMirrorsTheSolid) {
  // The mirrored solid lies at negative x, which the default window starting at 0 would clip away
  // completely.
  useWindow(HctDeviceBox{-1000, -1000, 1000, 1000});
  entity.extrusion = {0, 0, -1};  // object x runs along world -x
  hctUpdateExtrusionFlag(&entity);
  fill({100, 100, 0}, {300, 100, 0}, {100, 400, 0}, {300, 400, 0});
  const std::vector<RecordedCall> polygons = device.callsNamed("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  // Rounding is trunc(value + 0.1), toward zero: -100 becomes -99.
  EXPECT_EQ(pointsOf(polygons[0]), (PointSet{{-99, 100}, {-299, 100}, {-299, 400}, {-99, 400}}));
  EXPECT_GT(ringArea(polygons[0]), 0);  // the mirrored ring comes out counter-clockwise
}

TEST_F(SolidTest, FrameForMultilinesAndLeadersOnlyInOneViewport) {
  useWindow(HctDeviceBox{-1000, -1000, 1000, 1000});
  entity.type = kHctEntLeader;  // leaders bring their own frame to hctFillSolid
  entity.extrusion = {0, 0, -1};
  hctUpdateExtrusionFlag(&entity);
  const HctPoint3d a{100, 100, 0}, b{300, 100, 0}, c{100, 400, 0}, d{300, 400, 0};
  // For a leader, hctFillSolid takes the corners as they are, so x stays positive although the
  // extrusion points down.
  fill(a, b, c, d);
  EXPECT_EQ(device.text(), "polygon 100 100 300 100 300 400 100 400\n");
  device.clear();
  // The call for a single viewport does apply the entity's extrusion frame, so the same corners
  // come out mirrored.
  EXPECT_EQ(hctFillSolidInOneViewport(&drawing, a, b, c, d, matrices, 0), 1);
  const std::vector<RecordedCall> polygons = device.callsNamed("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(pointsOf(polygons[0]), (PointSet{{-99, 100}, {-299, 100}, {-299, 400}, {-99, 400}}));
  // Records not in use get nothing.
  device.clear();
  // Only record 0 is in use, so 1 is past the end and -1 before the start. Both are passed over
  // quietly, with 1 as the result.
  EXPECT_EQ(hctFillSolidInOneViewport(&drawing, a, b, c, d, matrices, 1), 1);
  EXPECT_EQ(hctFillSolidInOneViewport(&drawing, a, b, c, d, matrices, -1), 1);
  // Bit 0 masks record 0, and with it both ways of filling: neither may reach the device.
  view->skipMask = 1;
  EXPECT_EQ(hctFillSolidInOneViewport(&drawing, a, b, c, d, matrices, 0), 1);
  fill(a, b, c, d);
  EXPECT_TRUE(device.calls().empty());
}

TEST_F(SolidTest, PaperModeFillsEachFloatingViewportInItsOwnWindow) {
  view->paperMode = 1;
  // Record 0 is the sheet; records 1 and 2 are the floating viewports.
  view->recordCount = 3;
  // Bits 0 to 2 mark all three records as plan views, without which the solid would not be filled
  // in them.
  view->planBits = 0x7;
  for (int i = 1; i < 3; ++i) {
    view->records[i] = view->records[0];
    matrices[i] = matrices[0];
  }
  // The solid runs from 50 to 900. It enters the first viewport only from 50 up, giving 50 to 99,
  // and covers the second wholly, giving 200 to 299.
  view->records[1].clampedRect = {0, 0, 100, 100};
  view->records[2].clampedRect = {200, 200, 300, 300};
  const HctPoint3d a{50, 50, 0}, b{900, 50, 0}, c{50, 900, 0}, d{900, 900, 0};
  fill(a, b, c, d);
  std::vector<RecordedCall> polygons = device.callsNamed("polygon");
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(pointsOf(polygons[0]), (PointSet{{50, 50}, {99, 50}, {99, 99}, {50, 99}}));
  EXPECT_EQ(pointsOf(polygons[1]), (PointSet{{200, 200}, {299, 200}, {299, 299}, {200, 299}}));
  // A viewport the entity is skipped in is left out.
  device.clear();
  // Bit 1 belongs to record 1, so only the second floating viewport is left.
  view->skipMask = 1u << 1;
  fill(a, b, c, d);
  polygons = device.callsNamed("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(pointsOf(polygons[0]), (PointSet{{200, 200}, {299, 200}, {299, 299}, {200, 299}}));
  // Paper-space content goes to the sheet, record 0, alone.
  device.clear();
  view->skipMask = 0;
  // With this flag the solid skips both floating viewports and is drawn once in the 1000 wide
  // window of the sheet, so it keeps its full size.
  entity.flags |= kHctEntFlagPaperSpace;
  fill(a, b, c, d);
  polygons = device.callsNamed("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(pointsOf(polygons[0]), (PointSet{{50, 50}, {900, 50}, {900, 900}, {50, 900}}));
  // Puts back the mode and record count that this test changed, before the fixture tears the view
  // down.
  view->paperMode = 0;
  view->recordCount = 1;
}

TEST_F(SolidTest, ClipPolygonCutsTheSolid) {
  // The corners 150, 50 and 50, 150 add up to exactly 200 and lie on the cut, so they stay. Only
  // 150, 150 falls away, and a triangle is left.
  pushRing({{0, 0, 0}, {200, 0, 0}, {0, 200, 0}});  // below the line x + y = 200
  fill({50, 50, 0}, {150, 50, 0}, {50, 150, 0}, {150, 150, 0});
  const std::vector<RecordedCall> polygons = device.callsNamed("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(pointsOf(polygons[0]), (PointSet{{50, 50}, {150, 50}, {50, 150}}));
}

TEST_F(SolidTest, FillsWidenTheGatheredBoundsAndCountTicks) {
  // Bounds are gathered on the root's view. Naming this drawing as the root makes that the view
  // the test reads.
  view->root = &drawing;
  view->extentsGathered = 0;
  // The limits start the wrong way round, so the first point drawn replaces both the minimum and
  // the maximum.
  view->boundsMinX = view->boundsMinY = 1e300;
  view->boundsMaxX = view->boundsMaxY = -1e300;
  // The corners are uneven so that the limits come from different ones: the least y from the
  // second corner, the greatest x from the fourth.
  fill({100, 120, 0}, {300, 100, 0}, {100, 400, 0}, {350, 400, 0});
  EXPECT_EQ(view->boundsMinX, 100);
  EXPECT_EQ(view->boundsMinY, 100);
  EXPECT_EQ(view->boundsMaxX, 350);
  EXPECT_EQ(view->boundsMaxY, 400);
  view->extentsGathered = 1;  // gathered: later fills leave them
  fill({0, 0, 0}, {900, 0, 0}, {0, 900, 0}, {900, 900, 0});
  EXPECT_EQ(view->boundsMaxX, 350);

  // Counting starts afresh, so the fills above do not shift the point at which the tick falls.
  view->tickCounter = 0;
  device.clear();
  for (int k = 0; k < 100; ++k) fill({1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0});
  EXPECT_EQ(device.callsNamed("tick").size(), 1u);
}

TEST_F(SolidTest, SmallRingOperations) {
  struct SignCase {
    double x;
    int32_t expected;
  } signs[] = {{1e-9, 1}, {1e-10, 0}, {0, 0}, {-1e-10, 0}, {-1e-9, -1}, {kNaN, -1}};
  // Values up to 1e-10 in size count as zero and 1e-9 does not. NaN gives -1, so a caller cannot
  // take it for zero.
  for (const SignCase& c : signs) EXPECT_EQ(hctSignTol(c.x), c.expected) << c.x;

  HctMatrix m;
  hctMatrixSetIdentity(&m);
  // The first index is the input axis and the second the output axis, with row 3 as the
  // translation. For the point 1, 2, 4 this gives x = 1 + 3 * 4 + 10 = 23 and y = 2 + 2 * 1 + 20 =
  // 24.
  m.m[0][1] = 2;   // y' gains 2x
  m.m[2][0] = 3;   // x' gains 3z
  m.m[3][0] = 10;  // translation
  m.m[3][1] = 20;
  const HctVertex p = hctProjectPoint({1, 2, 4}, m);
  EXPECT_EQ(p.x, 1 + 12 + 10);
  EXPECT_EQ(p.y, 2 + 2 + 20);

  struct DupCase {
    const char* name;
    // Of two close neighbours the later one stays, but a last point equal to the first is itself
    // dropped. Both coordinates must be close, so points that share only x are kept. One point
    // remains when all are the same.
    std::vector<HctVertex> in, out;
  } dups[] = {
      {"neighbours", {{0, 0}, {0, 5e-11}, {1, 0}, {1, 1}}, {{0, 5e-11}, {1, 0}, {1, 1}}},
      {"last equals first", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}}},
      {"all one point", {{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
      {"only x close", {{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}}},
  };
  for (DupCase& c : dups) {
    SCOPED_TRACE(c.name);
    int32_t count = static_cast<int32_t>(c.in.size());
    // Works in place: the points kept move to the front of the array and the count shrinks, so
    // what lies beyond the new count is not looked at.
    hctRemoveDuplicatePoints(c.in.data(), &count);
    ASSERT_EQ(count, static_cast<int32_t>(c.out.size()));
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(c.in[i].x, c.out[i].x);
      EXPECT_EQ(c.in[i].y, c.out[i].y);
    }
  }
}

TEST_F(SolidTest, WindowClipperEdgeCases) {
  // The clipper takes its limits as given, so the half unit is already taken off here. Results are
  // truncated, which makes 99 the largest coordinate.
  const HctDeviceBox window{0, 0, 99.5, 99.5};
  HctDevicePoint out[kHctRingClipOutput];
  int32_t n = -1;
  // The first three points are collinear, the ring is not: it is still clipped.
  const HctVertex collinearStart[] = {{-50, 50}, {50, 50}, {150, 50}, {50, 150}};
  ASSERT_EQ(hctClipRingToViewport(window, 4, collinearStart, &n, out), 1);
  ASSERT_GE(n, 3);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_GE(out[i].x, 0);
    EXPECT_LE(out[i].x, 99);
    EXPECT_GE(out[i].y, 0);
    EXPECT_LE(out[i].y, 99);
  }
  // A clockwise ring comes out counter-clockwise.
  const HctVertex clockwise[] = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
  ASSERT_EQ(hctClipRingToViewport(window, 4, clockwise, &n, out), 1);
  // The points are wrapped as if they had been logged, so that ringArea can tell their direction.
  RecordedCall call{"polygon", {}};
  for (int32_t i = 0; i < n; ++i) call.values.insert(call.values.end(), {out[i].x, out[i].y});
  EXPECT_GT(ringArea(call), 0);
  // Refused: too few, too many, non-finite, outside.
  const HctVertex big[kHctRingClipInput + 1] = {};
  const HctVertex nan[] = {{0, 0}, {kNaN, 1}, {5, 5}};
  // The ring touches the window only at its lowest point, 30, 99.5, on the upper edge. A single
  // point encloses nothing, so the ring is refused.
  const HctVertex above[] = {{10, 100}, {20, 120}, {30, 99.5}};
  EXPECT_EQ(hctClipRingToViewport(window, 2, clockwise, &n, out), 0);
  // The count still held the corners of the ring clipped before, so 0 shows that a refusal writes
  // it.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(hctClipRingToViewport(window, kHctRingClipInput + 1, big, &n, out), 0);
  EXPECT_EQ(hctClipRingToViewport(window, 3, nan, &n, out), 0);
  EXPECT_EQ(hctClipRingToViewport(window, 3, above, &n, out), 0);
}

TEST_F(SolidTest, LargeContoursAndHolesAreFilledAsTriangles) {
  struct Case {
    const char* name;
    std::vector<std::vector<HctVertex>> contours;
    std::vector<int32_t> holes;
    double area;
  } cases[] = {
      {"twelve vertices",
       {{{100, 0}, {200, 0}, {300, 0}, {400, 0}, {400, 100}, {400, 200}, {400, 300},
         {300, 300}, {200, 300}, {100, 300}, {100, 200}, {100, 100}}},
       {0},
       300.0 * 300},
      {"square with a hole",
       {{{0, 0}, {400, 0}, {400, 400}, {0, 400}}, {{100, 100}, {100, 300}, {300, 300}, {300, 100}}},
       {0, 1},
       400.0 * 400 - 200.0 * 200},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    // The lists point into the contours of the case instead of copying them, so the contours must
    // stay unchanged until the fill is done.
    std::vector<HctVertexList> lists;
    for (auto& contour : c.contours) {
      lists.push_back({static_cast<int32_t>(contour.size()), contour.data()});
    }
    // The second member holds one mark per contour, 1 for a hole. The lists and marks must
    // therefore run in the same order.
    HctPolygon polygon{static_cast<int32_t>(lists.size()), c.holes.data(), lists.data()};
    EXPECT_EQ(hctFillClippedPolygon(&drawing, &polygon, nullptr, nullptr), 1);
    double area = 0;
    for (const RecordedCall& call : device.callsNamed("polygon")) {
      EXPECT_EQ(call.values.size(), 6u);
      // The areas are added without their signs. Triangles that fill the shape once add up to its
      // area: 90000 for the first case, and 160000 - 40000 = 120000 for the square with the hole.
      area += std::fabs(ringArea(call));
    }
    EXPECT_NEAR(area, c.area, 1e-6);
  }
}

// What the oleFrame procedure was handed.
struct OleSeen {
  int calls = 0;
  int32_t rect[4] = {};
  PointSet ring;
};
// The procedure is a plain function and cannot capture the test, so what it sees goes into this
// global. The test clears it before use.
OleSeen gOle;

void recordOle(HctOleFrame* frame, void*) {
  ++gOle.calls;
  gOle.rect[0] = frame->x0;
  gOle.rect[1] = frame->y0;
  gOle.rect[2] = frame->x1;
  gOle.rect[3] = frame->y1;
  // The points are copied during the call, so the test does not rely on the frame's list
  // afterwards.
  for (int32_t i = 0; i < frame->pointCount; ++i) {
    gOle.ring.insert({frame->points[i].x, frame->points[i].y});
  }
}

TEST_F(SolidTest, OleFrameGetsItsRectangleAndVisibleRing) {
  useWindow(HctDeviceBox{0, 0, 200, 200});
  gOle = OleSeen{};
  hctSetOleFrameProc(recordOle);
  HctOleFrame frame{};
  // Corners c0..c3 of the frame go in as a, b, d, c so that the ring is c0, c1, c2, c3.
  hctFillSolidInViewport(&drawing, {100.7, 100, 0}, {300, 100, 0}, {100, 300, 0},
                         {300, 300.9, 0}, matrices, 0, matrices[0], &frame);
  EXPECT_EQ(gOle.calls, 1);
  // The rectangle is that of the whole frame and reaches 300, beyond the window 200 wide, while
  // the ring below is cut at 199.
  EXPECT_EQ(gOle.rect[0], 100);
  EXPECT_EQ(gOle.rect[1], 100);
  EXPECT_EQ(gOle.rect[2], 300);
  EXPECT_EQ(gOle.rect[3], 300);
  EXPECT_EQ(gOle.ring, (PointSet{{100, 100}, {199, 100}, {199, 199}, {100, 199}}));
  // With a frame passed in, the ring goes to the oleFrame procedure instead of being filled.
  EXPECT_TRUE(device.callsNamed("polygon").empty());
}

// --- Filled areas ---------------------------------------------------------------------

const HctPoint3d kSquareWithHole[] = {
    {100, 100, 0}, {400, 100, 0}, {400, 400, 0}, {100, 400, 0},  // outer
    {200, 200, 0}, {200, 300, 0}, {300, 300, 0}, {300, 200, 0},  // hole
};
// The points of all rings lie one after another, and these counts say where each ring ends: points
// 0 to 3 are the first, 4 to 7 the second.
const int32_t kTwoRings[] = {4, 4};

TEST_F(SolidTest, AreaWithPolyPolygonKeepsHolesAsRings) {
  EXPECT_EQ(hctFillArea(&drawing, kSquareWithHole, kTwoRings, 2, matrices), 1);
  const std::vector<RecordedCall> calls = device.callsNamed("polyPolygon");
  ASSERT_EQ(calls.size(), 1u);
  const std::vector<int32_t>& v = calls[0].values;
  // One ring count, then for each of the two rings a corner count and four x, y pairs: 19 values.
  ASSERT_EQ(v.size(), 1u + 2 * (1 + 8));
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[1], 4);
  EXPECT_EQ(v[10], 4);
  EXPECT_EQ(ringsOf(calls[0]), (std::vector<PointSet>{{{100, 100}, {400, 100}, {400, 400}, {100, 400}},
                                                       {{200, 200}, {200, 300}, {300, 300}, {300, 200}}}));
}

TEST_F(SolidTest, AreaIsClippedToTheViewport) {
  // Only the quarter of the square with x and y from 0 to 100 lies in the window. The upper limit
  // stays 100, not 99, because it is the square's own edge and not a cut.
  const HctPoint3d square[] = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
  const int32_t counts[] = {4};
  EXPECT_EQ(hctFillArea(&drawing, square, counts, 1, matrices), 1);
  const std::vector<RecordedCall> calls = device.callsNamed("polyPolygon");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].values.size(), 10u);
  EXPECT_EQ(ringsOf(calls[0]), (std::vector<PointSet>{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}));
}

TEST_F(SolidTest, AreaWithoutPolyPolygonFillsAllRingsAsTrianglesWithHolesOpen) {
  // Without this procedure the area has to go out as polygon calls, which have no way to express a
  // hole, so it is split into triangles around it.
  hctSetPolyPolygonProc(nullptr);
  EXPECT_EQ(hctFillArea(&drawing, kSquareWithHole, kTwoRings, 2, matrices), 1);
  EXPECT_TRUE(device.callsNamed("polyPolygon").empty());
  double area = 0;
  for (const RecordedCall& call : device.callsNamed("polygon")) {
    ASSERT_EQ(call.values.size(), 6u);
    area += std::fabs(ringArea(call));
    // The mean of the three corners always lies inside the triangle, so a mean within the hole
    // shows that the triangle covers part of it.
    double cx = 0, cy = 0;
    for (const auto& [x, y] : pointsOf(call)) {
      EXPECT_TRUE(x >= 100 && x <= 400 && y >= 100 && y <= 400) << x << " " << y;
      cx += x / 3.0;
      cy += y / 3.0;
    }
    EXPECT_FALSE(cx > 200 && cx < 300 && cy > 200 && cy < 300) << "a triangle inside the hole";
  }
  // The means alone would miss a triangle that only reaches into the hole or a gap in the filling;
  // the total of 80000 guards against these.
  EXPECT_NEAR(area, 300.0 * 300 - 100.0 * 100, 1e-6);  // the hole stays open
}

TEST_F(SolidTest, AreaPointsGoThroughTheRecordMatrix) {
  hctMatrixScaleAbout(2, 3, 1, &matrices[0]);
  // The translation is written after the scaling, so it is not scaled itself. The point 100, 0
  // goes to 2 * 100 + 10 = 210 and 20, and 0, 100 goes to 10 and 3 * 100 + 20 = 320.
  matrices[0].m[3][0] = 10;
  matrices[0].m[3][1] = 20;
  const HctPoint3d triangle[] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  const int32_t counts[] = {3};
  EXPECT_EQ(hctFillArea(&drawing, triangle, counts, 1, matrices), 1);
  const std::vector<RecordedCall> calls = device.callsNamed("polyPolygon");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].values.size(), 8u);
  EXPECT_EQ(ringsOf(calls[0]), (std::vector<PointSet>{{{10, 20}, {210, 20}, {10, 320}}}));
}

TEST_F(SolidTest, AreaRefusesEmptyAndNegativeCounts) {
  const int32_t zero[] = {0, 0};
  // The first ring is valid, but one bad count refuses the whole area: nothing may be drawn before
  // all counts are checked.
  const int32_t negative[] = {4, -4};
  EXPECT_EQ(hctFillArea(&drawing, kSquareWithHole, zero, 2, matrices), 0);
  EXPECT_EQ(hctFillArea(&drawing, kSquareWithHole, negative, 2, matrices), 0);
  // No rings at all and a missing point list are refused too. The result is 0 here, unlike
  // hctFillSolid, which returns 1 even when nothing is drawn.
  EXPECT_EQ(hctFillArea(&drawing, kSquareWithHole, kTwoRings, 0, matrices), 0);
  EXPECT_EQ(hctFillArea(&drawing, nullptr, kTwoRings, 2, matrices), 0);
  EXPECT_TRUE(device.calls().empty());
}

}  // namespace
