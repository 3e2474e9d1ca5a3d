// Result areas of the clipper against Debian's Clipper library (integer coordinates scaled by
// 1e6, even-odd fill) over seeded random polygons with holes, and strip areas against the
// polygon areas.
#include <gtest/gtest.h>

#if MIREVAL_HAVE_POLYCLIPPING

#include <clipper.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "toolkit/clip/tests/clip_test_support.h"

namespace {

// The library takes integers. Random coordinates stay below about 1.3e9 in size, so they scale to
// at most 1.3e15, well within 64 bits, with a step of one millionth.
constexpr double kScale = 1e6;

// A star-shaped ring of `count` vertices around (cx, cy) with radii in [rMin, rMax].
Ring starRing(std::mt19937_64& rng, int count, double cx, double cy, double rMin, double rMax) {
  std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
  std::uniform_real_distribution<double> radius(rMin, rMax);
  std::vector<double> angles(static_cast<size_t>(count));
  for (double& a : angles) a = angle(rng);
  // Sorted angles put the vertices in counterclockwise order about the centre; in the order drawn,
  // the edges would cross at random.
  std::sort(angles.begin(), angles.end());
  Ring ring;
  for (double a : angles) {
    const double r = radius(rng);
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

// A simple polygon with up to two holes, all rings star-shaped and nested without touching.
std::vector<Ring> randomShape(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> centre(-3e8, 3e8);
  std::uniform_real_distribution<double> size(3e8, 1e9);
  std::uniform_int_distribution<int> outerCount(3, 40), holeCount(3, 16), holes(0, 2);
  std::uniform_real_distribution<double> direction(0.0, 2.0 * M_PI);
  // The draws happen in the order written, so the same seed gives the same shape again. Moving or
  // adding a draw changes the shapes of all seeds.
  const double cx = centre(rng), cy = centre(rng), r = size(rng);
  std::vector<Ring> rings{starRing(rng, outerCount(rng), cx, cy, 0.6 * r, r)};
  const int holeTotal = holes(rng);
  const double phi = direction(rng);
  for (int h = 0; h < holeTotal; ++h) {
    // Two holes lie on opposite sides of the centre, 0.3 r from it each. Their centres are 0.6 r
    // apart and their radii at most 0.25 r, which leaves a gap of at least 0.1 r between them.
    const double sign = h == 0 ? 1.0 : -1.0;
    const double hx = cx + sign * 0.3 * r * std::cos(phi), hy = cy + sign * 0.3 * r * std::sin(phi);
    rings.push_back(starRing(rng, holeCount(rng), hx, hy, 0.1 * r, 0.25 * r));
  }
  return rings;
}

// Rounds to the nearest integer after scaling: 1.5 becomes 1500000. A whole-number coordinate is
// carried over exactly.
ClipperLib::Paths toPaths(const std::vector<Ring>& rings) {
  ClipperLib::Paths paths;
  for (const Ring& ring : rings) {
    ClipperLib::Path path;
    for (const HctVertex& v : ring)
      path.push_back(ClipperLib::IntPoint(std::llround(v.x * kScale), std::llround(v.y * kScale)));
    paths.push_back(path);
  }
  return paths;
}

double oracleArea(int32_t op, const std::vector<Ring>& subject, const std::vector<Ring>& clip) {
  // Indexed by the operation's number, so the order must stay difference, intersection, exclusive
  // or, union.
  static const ClipperLib::ClipType kTypes[] = {ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                                ClipperLib::ctXor, ClipperLib::ctUnion};
  ClipperLib::Clipper clipper;
  clipper.AddPaths(toPaths(subject), ClipperLib::ptSubject, true);
  clipper.AddPaths(toPaths(clip), ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  clipper.Execute(kTypes[op], solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  double area = 0.0;
  // The library's Area is signed, negative for a hole, so the plain sum is the net area.
  for (const ClipperLib::Path& path : solution) area += ClipperLib::Area(path);
  // Areas grow with the square of the scale: a unit square measures 1e12 before this division.
  return area / (kScale * kScale);
}

// The first ring counts as the outer one and the rest as holes, whatever direction they run in.
// The sum serves only to size the tolerance.
double shapeArea(const std::vector<Ring>& rings) {
  double area = 0.0;
  for (size_t i = 0; i < rings.size(); ++i) {
    const double a = std::fabs(signedArea(rings[i].data(), static_cast<int32_t>(rings[i].size())));
    area += i == 0 ? a : -a;
  }
  return area;
}

// Relative agreement to 1e-9 of the larger area; an empty result must be empty on both sides
// (to within the same fraction of the inputs' area).
void expectAreasAgree(double actual, double expected, double inputArea, const char* what) {
  // The third term keeps the bound above zero when both areas are zero. For inputs of area 1e18
  // and an empty result it allows 1e-9 * 1e12 = 1000.
  const double tolerance = 1e-9 * std::max({std::fabs(expected), std::fabs(actual), 1e-6 * inputArea});
  EXPECT_NEAR(actual, expected, tolerance) << what;
}

TEST(ClipAgainstClipperLibrary, RandomPolygonsWithHolesUnderEveryOperation) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    // A new generator for each seed makes its shapes independent of the seeds before it, so a seed
    // named in a failure can be run alone.
    std::mt19937_64 rng(seed);
    const std::vector<Ring> subjectRings = randomShape(rng);
    const std::vector<Ring> clipRings = randomShape(rng);
    OwnedPolygon subject(subjectRings), clip(clipRings);
    const double inputArea = shapeArea(subjectRings) + shapeArea(clipRings);
    for (int32_t op = hctClipDifference; op <= hctClipUnion; ++op) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", operation " << op);
      OwnedPolygon result;
      ASSERT_EQ(hctPolygonClip(op, &subject.p, &clip.p, &result.p), 1);
      const double area = netArea(result.p);
      expectAreasAgree(area, oracleArea(op, subjectRings, clipRings), inputArea, "polygon area");
      OwnedStrips strips;
      ASSERT_EQ(hctTristripClip(op, &subject.p, &clip.p, &strips.t), 1);
      // The strips are held against the clipper's own polygon area, which the line above has just
      // compared with the library's.
      expectAreasAgree(stripArea(strips.t), area, inputArea, "strip area");
    }
  }
}

// Shapes whose edges and vertices coincide exercise the bundles and horizontal edges.
TEST(ClipAgainstClipperLibrary, AlignedShapesWithSharedEdges) {
  // The last shape is two crossing bars of area 8 each. Even-odd leaves out their unit overlap, so
  // its own area is 8 + 8 - 2 = 14.
  const std::vector<std::vector<Ring>> shapes = {
      {rectangle(0, 0, 4, 4), rectangle(1, 1, 3, 3)},
      {rectangle(2, 0, 6, 4)},
      {rectangle(0, 0, 4, 4)},
      {rectangle(4, 0, 8, 4)},
      {{{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}},
      {{{2, 2}, {6, 2}, {2, 6}}},
      {rectangle(1, 1, 3, 3)},
      {rectangle(0, 2, 8, 3), rectangle(2, 0, 3, 8)},
  };
  for (size_t a = 0; a < shapes.size(); ++a) {
    // Every ordered pair is tried, since difference depends on the order, and each shape also
    // meets itself, where all edges coincide.
    for (size_t b = 0; b < shapes.size(); ++b) {
      OwnedPolygon subject(shapes[a]), clip(shapes[b]);
      for (int32_t op = hctClipDifference; op <= hctClipUnion; ++op) {
        SCOPED_TRACE(::testing::Message() << "shapes " << a << ", " << b << ", operation " << op);
        OwnedPolygon result;
        ASSERT_EQ(hctPolygonClip(op, &subject.p, &clip.p, &result.p), 1);
        // These areas are small and the coordinates scale exactly, so a fixed bound serves in
        // place of the relative one.
        EXPECT_NEAR(netArea(result.p), oracleArea(op, shapes[a], shapes[b]), 1e-9);
        OwnedStrips strips;
        ASSERT_EQ(hctTristripClip(op, &subject.p, &clip.p, &strips.t), 1);
        EXPECT_NEAR(stripArea(strips.t), netArea(result.p), 1e-9);
      }
    }
  }
}

}  // namespace

#endif  // MIREVAL_HAVE_POLYCLIPPING
