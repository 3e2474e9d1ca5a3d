// Edge cases of the polygon clipper and of its triangle-strip output.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/clip/tests/clip_test_support.h"
#include "toolkit/core/context.h"

namespace {

// These are initialised in the order written, so kUnitRing is filled before kUnitSquare copies it.
// Keep that order when adding shapes built from other shapes.
const std::vector<Ring> kNone;
const Ring kUnitRing = rectangle(0, 0, 1, 1);
const std::vector<Ring> kUnitSquare = {kUnitRing};

// One row of the tables below. A polygon is a list of rings without hole marks: under the even-odd
// rule a ring inside another one cuts a hole. The expected flags hold one entry per result
// contour, 0 for an outer contour and 1 for a hole.
struct ClipCase {
  const char* name;
  std::vector<Ring> subject;
  std::vector<Ring> clip;
  int32_t op;
  // Must be written in ascending order, since it is compared with a sorted copy of the result's
  // flags.
  std::vector<int32_t> holeFlags;  // expected, sorted
  double area;                     // expected net area
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the bytes of the record.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// Sorting makes the comparison independent of the order in which the clipper lists its contours.
// An empty result has a null flag array and a count of 0, which still forms a valid empty range.
std::vector<int32_t> sortedHoles(const HctPolygon& p) {
  std::vector<int32_t> holes(p.holeFlags, p.holeFlags + p.contourCount);
  std::sort(holes.begin(), holes.end());
  return holes;
}

class ClipCases : public ::testing::TestWithParam<ClipCase> {};

// Each row goes through the clipper twice, once for contours and once for strips, from the same
// two inputs. The inputs are compared with the row only at the end, so a change made by either
// call shows.
TEST_P(ClipCases, GiveTheExpectedContoursAndArea) {
  const ClipCase& c = GetParam();
  OwnedPolygon subject(c.subject), clip(c.clip);
  OwnedPolygon result;
  // The entry points answer 1 for success and 0 for a refusal or failure; without a success the
  // record holds nothing worth comparing, hence the ASSERT.
  ASSERT_EQ(hctPolygonClip(c.op, &subject.p, &clip.p, &result.p), 1);
  EXPECT_EQ(sortedHoles(result.p), c.holeFlags);
  EXPECT_NEAR(netArea(result.p), c.area, 1e-12);
  // An empty result must carry null arrays as well as a zero count, so a caller can tell it owns
  // no memory.
  if (result.p.contourCount == 0) {
    EXPECT_EQ(result.p.holeFlags, nullptr);
    EXPECT_EQ(result.p.contours, nullptr);
  }
  // The same sweep as strips covers the same area.
  OwnedStrips strips;
  ASSERT_EQ(hctTristripClip(c.op, &subject.p, &clip.p, &strips.t), 1);
  EXPECT_NEAR(stripArea(strips.t), c.area, 1e-12);
  // Inputs come back as they were (the box pre-test leaves no negative counts).
  for (int32_t i = 0; i < subject.p.contourCount; ++i)
    EXPECT_EQ(subject.p.contours[i].count, static_cast<int32_t>(c.subject[i].size()));
  for (int32_t i = 0; i < clip.p.contourCount; ++i)
    EXPECT_EQ(clip.p.contours[i].count, static_cast<int32_t>(c.clip[i].size()));
}

// The left and right squares have area 4 each and share the unit square from (1, 1) to (2, 2).
// That gives the areas in the table: intersection 1, difference 4 - 1 = 3, exclusive or 3 + 3 = 6,
// union 4 + 4 - 1 = 7.
const Ring kLeftSquare = rectangle(0, 0, 2, 2);
const Ring kRightSquare = rectangle(1, 1, 3, 3);
// Three vertices on the line y = 5 enclose no area, so this ring must leave no trace in a result.
const Ring kFlat = {{0, 5}, {4, 5}, {9, 5}};
const Ring kInnerSquare = rectangle(1, 1, 3, 3);
const Ring kOuterSquare = rectangle(0, 0, 4, 4);
const Ring kFarSquare = rectangle(10, 10, 11, 11);
const Ring kNeighbourSquare = rectangle(1, 0, 2, 1);
// The vertex (1, 0) lies in the middle of the bottom edge and adds nothing to the shape, a square
// of area 4.
const Ring kHorizontalRun = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};

// GoogleTest appends this to the test's name, so a row's name may hold only letters, digits and
// underscores and must be unique within its suite.
std::string caseName(const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; }

// All four operations with neither, only one or the other input empty. Difference is the one that
// tells the sides apart: an empty subject leaves nothing, while an empty clip leaves the whole
// unit square.
INSTANTIATE_TEST_SUITE_P(
    EmptyInputs, ClipCases,
    ::testing::Values(
        ClipCase{"BothEmptyDifference", kNone, kNone, hctClipDifference, {}, 0},
        ClipCase{"BothEmptyIntersection", kNone, kNone, hctClipIntersection, {}, 0},
        ClipCase{"BothEmptyXor", kNone, kNone, hctClipXor, {}, 0},
        ClipCase{"BothEmptyUnion", kNone, kNone, hctClipUnion, {}, 0},
        ClipCase{"SubjectEmptyDifference", kNone, kUnitSquare, hctClipDifference, {}, 0},
        ClipCase{"SubjectEmptyIntersection", kNone, kUnitSquare, hctClipIntersection, {}, 0},
        ClipCase{"SubjectEmptyXor", kNone, kUnitSquare, hctClipXor, {0}, 1},
        ClipCase{"SubjectEmptyUnion", kNone, kUnitSquare, hctClipUnion, {0}, 1},
        ClipCase{"ClipEmptyDifference", kUnitSquare, kNone, hctClipDifference, {0}, 1},
        ClipCase{"ClipEmptyIntersection", kUnitSquare, kNone, hctClipIntersection, {}, 0},
        ClipCase{"ClipEmptyXor", kUnitSquare, kNone, hctClipXor, {0}, 1},
        ClipCase{"ClipEmptyUnion", kUnitSquare, kNone, hctClipUnion, {0}, 1}),
    caseName);

// The exclusive or of the squares leaves two L shapes of area 3 that touch only at (1, 2) and (2,
// 1), hence two outer contours. In HoleCutByClip the clip keeps the right half of the outer
// square, 2 by 4, and the hole's right half, 1 by 2, opens onto the cut: one contour without a
// hole, of area 8 - 2 = 6.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, ClipCases,
    ::testing::Values(
        ClipCase{"SquaresIntersection", {kLeftSquare}, {kRightSquare}, hctClipIntersection, {0}, 1},
        ClipCase{"SquaresDifference", {kLeftSquare}, {kRightSquare}, hctClipDifference, {0}, 3},
        ClipCase{"SquaresXor", {kLeftSquare}, {kRightSquare}, hctClipXor, {0, 0}, 6},
        ClipCase{"SquaresUnion", {kLeftSquare}, {kRightSquare}, hctClipUnion, {0}, 7},
        ClipCase{"NestedSquaresUnion", {kOuterSquare, kInnerSquare}, kNone, hctClipUnion, {0, 1}, 12},
        ClipCase{"HoleCutByClip", {kOuterSquare, kInnerSquare}, {rectangle(2, -1, 5, 5)},
                 hctClipIntersection, {0}, 6},
        ClipCase{"ClipInsideSubject", {kOuterSquare}, {kInnerSquare}, hctClipDifference, {0, 1}, 12},
        ClipCase{"DisjointIntersection", {kUnitRing}, {kFarSquare}, hctClipIntersection, {}, 0},
        ClipCase{"DisjointDifference", {kUnitRing}, {kFarSquare}, hctClipDifference, {0}, 1},
        ClipCase{"DisjointUnion", {kUnitRing}, {kFarSquare}, hctClipUnion, {0, 0}, 2}),
    caseName);

// Inside a square given twice the even-odd count is 2, which is outside, so nothing remains. Two
// unit squares side by side lose their common edge and become one contour of area 2. The bow tie
// crosses itself at (1, 1); its two triangles of area 1 come back as a single contour.
INSTANTIATE_TEST_SUITE_P(
    Degenerate, ClipCases,
    ::testing::Values(
        ClipCase{"FlatContourAddsNothing", {kFlat}, {kUnitRing}, hctClipUnion, {0}, 1},
        ClipCase{"OnlyFlatContour", {kFlat}, kNone, hctClipUnion, {}, 0},
        ClipCase{"SameSquareTwiceCancels", {kUnitRing, kUnitRing}, kNone, hctClipUnion, {}, 0},
        ClipCase{"SharedEdgeInOnePolygon", {kUnitRing, kNeighbourSquare}, kNone, hctClipUnion, {0}, 2},
        ClipCase{"SharedEdgeAcrossPolygonsUnion", {kUnitRing}, {kNeighbourSquare}, hctClipUnion, {0}, 2},
        ClipCase{"SharedEdgeAcrossPolygonsIntersection", {kUnitRing}, {kNeighbourSquare},
                 hctClipIntersection, {}, 0},
        ClipCase{"SharedEdgeAcrossPolygonsDifference", {kUnitRing}, {kNeighbourSquare},
                 hctClipDifference, {0}, 1},
        ClipCase{"IdenticalSquaresXor", {kUnitRing}, {kUnitRing}, hctClipXor, {}, 0},
        ClipCase{"IdenticalSquaresIntersection", {kUnitRing}, {kUnitRing}, hctClipIntersection, {0}, 1},
        ClipCase{"BowTieEvenOdd", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, kNone, hctClipUnion, {0}, 2},
        ClipCase{"TwoVertexContour", {{{0, 0}, {1, 1}}}, {kUnitRing}, hctClipUnion, {0}, 1}),
    caseName);

// Even with nothing to cut away, the result is not a plain copy of the subject: five vertices go
// in and four come out. The loop looks for the dropped vertex by its coordinates because the
// starting vertex of the contour is not fixed here.
TEST(PolygonClip, ClipEmptyReformsTheSubjectWithoutHorizontalRunVertices) {
  OwnedPolygon subject({kHorizontalRun}), none;
  OwnedPolygon result;
  ASSERT_EQ(hctPolygonClip(hctClipDifference, &subject.p, &none.p, &result.p), 1);
  ASSERT_EQ(result.p.contourCount, 1);
  ASSERT_EQ(result.p.contours[0].count, 4);
  for (int32_t i = 0; i < 4; ++i) {
    const HctVertex v = result.p.contours[0].vertices[i];
    EXPECT_FALSE(v.x == 1 && v.y == 0) << "vertex inside a horizontal run kept";
  }
  EXPECT_DOUBLE_EQ(netArea(result.p), 4.0);
}

TEST(PolygonClip, ResultMayBeTheSubjectOrTheClipRecord) {
  // The first round writes over the subject, the second over the clip. Both must give the union's
  // area, 4 + 4 - 1 = 7, which needs the input to be read in full before its record is replaced.
  for (int which = 0; which < 2; ++which) {
    OwnedPolygon subject({kLeftSquare}), clip({kRightSquare});
    HctPolygon* target = which == 0 ? &subject.p : &clip.p;
    ASSERT_EQ(hctPolygonClip(hctClipUnion, &subject.p, &clip.p, target), 1);
    ASSERT_EQ(target->contourCount, 1);
    EXPECT_DOUBLE_EQ(netArea(*target), 7.0);
  }
  // An early out still releases the consumed input (nothing leaks).
  OwnedPolygon subject({kLeftSquare}), none;
  ASSERT_EQ(hctPolygonClip(hctClipIntersection, &subject.p, &none.p, &subject.p), 1);
  EXPECT_EQ(subject.p.contourCount, 0);
  EXPECT_EQ(subject.p.contours, nullptr);
}

// The square goes in marked as a hole and must come out flagged 0: the flag of a result comes from
// the geometry, not from the input's mark.
TEST(PolygonClip, HoleFlagsOfInputsAreNotRead) {
  OwnedPolygon marked({kUnitRing}, {1});
  OwnedPolygon none, result;
  ASSERT_EQ(hctPolygonClip(hctClipUnion, &marked.p, &none.p, &result.p), 1);
  ASSERT_EQ(result.p.contourCount, 1);
  EXPECT_EQ(result.p.holeFlags[0], 0);
}

TEST(PolygonClip, RefusesMalformedArguments) {
  // The malformed records point at these local arrays or at nothing, so they are plain HctPolygon
  // values and must not be given to hctPolygonFree.
  HctVertex vertices[3] = {{0, 0}, {1, 0}, {0, 1}};
  HctVertex infinite[3] = {{0, 0}, {1, 0}, {0, HUGE_VAL}};
  HctVertexList negative{-3, vertices};
  HctVertexList missing{3, nullptr};
  HctVertexList notFinite{3, infinite};
  HctPolygon badCount{-1, nullptr, nullptr};
  HctPolygon badContour{1, nullptr, &negative};
  HctPolygon noVertices{1, nullptr, &missing};
  HctPolygon withInfinity{1, nullptr, &notFinite};
  HctPolygon noContours{2, nullptr, nullptr};
  OwnedPolygon good({kUnitRing});
  // Each row has one thing wrong. Operations 4 and -1 lie just outside the valid 0 to 3; the other
  // rows use the valid operation 1, so only the subject can be the reason for the refusal.
  struct Refusal {
    int32_t op;
    HctPolygon* subject;
  } refusals[] = {{4, &good.p},           {-1, &good.p},          {1, &badCount},
                  {1, &badContour},       {1, &noVertices},       {1, &withInfinity},
                  {1, &noContours},       {1, nullptr}};
  for (const Refusal& r : refusals) {
    // Cleared for each row, so the code read below cannot be left over from the row before.
    hctSetLastError(0);
    // The count of 7 with null arrays stands for an uninitialised record: a refused call must set
    // the count to 0 without following the pointers.
    HctPolygon result{7, nullptr, nullptr};
    EXPECT_EQ(hctPolygonClip(r.op, r.subject, &good.p, &result), 0);
    EXPECT_EQ(hctGetLastError(), kHctErrGeneral);
    EXPECT_EQ(result.contourCount, 0);
    OwnedStrips strips;
    EXPECT_EQ(hctTristripClip(r.op, r.subject, &good.p, &strips.t), 0);
    EXPECT_EQ(strips.t.stripCount, 0);
  }
  EXPECT_EQ(hctPolygonClip(hctClipUnion, &good.p, &good.p, nullptr), 0);
  // Success leaves the last error alone.
  hctSetLastError(77);
  OwnedPolygon result;
  // The same record serves as subject and clip here, which is allowed.
  EXPECT_EQ(hctPolygonClip(hctClipUnion, &good.p, &good.p, &result.p), 1);
  EXPECT_EQ(hctGetLastError(), 77);
  // Puts the last error back, so that 77 does not reach a later test in the same process.
  hctSetLastError(0);
}

TEST(Tristrip, UnitSquareGivesOneStripInOrder) {
  OwnedPolygon square({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  OwnedStrips strips;
  ASSERT_EQ(hctPolygonToTristrip(&square.p, &strips.t), 1);
  ASSERT_EQ(strips.t.stripCount, 1);
  ASSERT_EQ(strips.t.strips[0].count, 4);
  // The strip zigzags between the lower and the upper edge, left before right, unlike the ring,
  // which runs round the square. Its triangles are (0, 0), (1, 0), (0, 1) and (1, 0), (0, 1), (1,
  // 1).
  const HctVertex expected[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(strips.t.strips[0].vertices[i].x, expected[i].x) << i;
    EXPECT_EQ(strips.t.strips[0].vertices[i].y, expected[i].y) << i;
  }
}

TEST(Tristrip, EmptyPolygonGivesAnEmptySet) {
  OwnedPolygon none;
  OwnedStrips strips;
  ASSERT_EQ(hctPolygonToTristrip(&none.p, &strips.t), 1);
  EXPECT_EQ(strips.t.stripCount, 0);
  EXPECT_EQ(strips.t.strips, nullptr);
}

TEST(Tristrip, OverlapOfTwoSquaresIsCoveredExactly) {
  OwnedPolygon subject({kLeftSquare}), clip({kRightSquare});
  OwnedStrips strips;
  ASSERT_EQ(hctTristripClip(hctClipIntersection, &subject.p, &clip.p, &strips.t), 1);
  ASSERT_GT(strips.t.stripCount, 0);
  EXPECT_DOUBLE_EQ(stripArea(strips.t), 1.0);
  // The area alone would not show a strip of the right size in the wrong place, so each vertex
  // must also lie within the overlap, from (1, 1) to (2, 2).
  for (int32_t s = 0; s < strips.t.stripCount; ++s) {
    for (int32_t i = 0; i < strips.t.strips[s].count; ++i) {
      const HctVertex v = strips.t.strips[s].vertices[i];
      EXPECT_TRUE(v.x >= 1 && v.x <= 2 && v.y >= 1 && v.y <= 2) << v.x << ", " << v.y;
    }
  }
}

// The area is 16 for the outer square less 4 for the hole; filling the hole by mistake would give
// 16.
TEST(Tristrip, PolygonWithHoleIsCoveredWithoutTheHole) {
  OwnedPolygon ring({kOuterSquare, kInnerSquare});
  OwnedStrips strips;
  ASSERT_EQ(hctPolygonToTristrip(&ring.p, &strips.t), 1);
  EXPECT_DOUBLE_EQ(stripArea(strips.t), 12.0);
}

}  // namespace

namespace {

// Coordinates near the double range make slopes and crossings overflow; the sweep must still
// finish with well-formed records.
TEST(PolygonClip, ExtremeCoordinatesFinishWithWellFormedResults) {
  // The difference between 1e308 and -1e308 is 2e308, above the largest double of about 1.8e308,
  // so it becomes infinity. No area is compared for that reason, only the form of the records.
  OwnedPolygon subject({{{0, 0}, {1e308, 1}, {-1e308, 1e-300}}, {{-1e308, -1e308}, {1e308, 1e308}, {1e308, -1e308}}});
  OwnedPolygon clip({rectangle(-1, -1, 1, 1), {{0, -1e308}, {1e-308, 1e308}, {-1e308, 0}}});
  for (int32_t op = hctClipDifference; op <= hctClipUnion; ++op) {
    OwnedPolygon result;
    ASSERT_EQ(hctPolygonClip(op, &subject.p, &clip.p, &result.p), 1);
    for (int32_t c = 0; c < result.p.contourCount; ++c) {
      // Three vertices are the fewest that can enclose an area or form one triangle of a strip.
      EXPECT_GE(result.p.contours[c].count, 3);
      EXPECT_NE(result.p.contours[c].vertices, nullptr);
    }
    OwnedStrips strips;
    ASSERT_EQ(hctTristripClip(op, &subject.p, &clip.p, &strips.t), 1);
    for (int32_t s = 0; s < strips.t.stripCount; ++s) EXPECT_GE(strips.t.strips[s].count, 3);
  }
}

}  // namespace
