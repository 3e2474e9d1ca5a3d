// The B-rep renderer through a recording device: the calls a body gives, which edges come
// out (each once, reversed ones from their end vertex) and the tolerances it sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "toolkit/solids/draw/gl_renderer.h"
#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/int_cur_subtype.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/render_recording_device.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// The first body of the text drawn as list 0 with the default options; prepare may change
// the parsed model first.
RenderRecordingDevice renderDrawn(const std::string& text, int hint = 4,
                                  const std::function<void(ParsedSat&)>& prepare = {}) {
  // Constructing a ParsedSat resets the solid tolerances and parses at once, so a drawing starts
  // from the defaults whatever an earlier test's renderer has set.
  ParsedSat sat(text);
  // Googletest's ASSERT_ macros need a function returning void; this one returns the device, so it
  // checks with EXPECT_ and goes on.
  EXPECT_EQ(sat.result, kSatParsed);
  // Changes must come after the parse and before the renderer is built, because its constructor
  // already measures the model to set tolerances.
  if (prepare) prepare(sat);
  RenderRecordingDevice device;
  device.hint = hint;
  acis_Body* body = sat.parser.firstBody();
  EXPECT_NE(body, nullptr);
  GL_Renderer renderer(body, GlRenderOptions{}, device);
  renderer.drawBody(0);
  releaseGlentPools();
  return device;
}

using RenderSegment = std::pair<RenderVertex, RenderVertex>;

// Puts the two ends in a fixed order, so a segment compares equal whichever way it was drawn.
RenderSegment renderUnordered(RenderVertex a, RenderVertex b) {
  return a < b ? RenderSegment{a, b} : RenderSegment{b, a};
}

TEST(SolidRendererTest, SquareGivesItsListColourAndFourSegmentsOnly) {
  // The log is compared whole, so an extra call, such as one for the face's interior, or another
  // order of the edges fails.
  const RenderRecordingDevice device = renderDrawn(satFixture("square_400.sat"));
  EXPECT_EQ(device.text(),
            "newList(0, 4864)\ncolor3f(0, 0, 0)\n"
            "begin(1)\nvertex(0, 0, 0)\nvertex(10, 0, 0)\nend\n"
            "begin(1)\nvertex(10, 0, 0)\nvertex(10, 10, 0)\nend\n"
            "begin(1)\nvertex(10, 10, 0)\nvertex(0, 10, 0)\nend\n"
            "begin(1)\nvertex(0, 10, 0)\nvertex(0, 0, 0)\nend\n"
            "endList\n");
}

TEST(SolidRendererTest, BoxDrawsEachOfItsTwelveEdgesOnce) {
  const RenderRecordingDevice device = renderDrawn(satFixture("box_400.sat"));
  // A multiset keeps duplicates: an edge drawn once for each of its two faces would appear twice
  // and fail the comparison.
  std::multiset<RenderSegment> drawn;
  for (const RenderPrimitive& p : device.primitives) {
    ASSERT_EQ(p.kind, kGlSegments);
    ASSERT_EQ(p.vertices.size(), 2u);
    drawn.insert(renderUnordered(p.vertices[0], p.vertices[1]));
  }
  // The unit cube's edges: corners differing in one coordinate.
  std::multiset<RenderSegment> expected;
  // Bits 0, 1 and 2 of a corner number choose its x, y and z. Setting a clear bit steps along that
  // axis; a bit already set gives b == a and is skipped, leaving 12 of the 24 pairs, each edge
  // once. Corner 1 with axis 1 gives 3: the edge from (0.5, -0.5, -0.5) to (0.5, 0.5, -0.5).
  for (int a = 0; a < 8; ++a) {
    for (int axis = 0; axis < 3; ++axis) {
      const int b = a | (1 << axis);
      if (b == a) continue;
      const auto corner = [](int i) {
        return RenderVertex{(i & 1) - 0.5, ((i >> 1) & 1) - 0.5, ((i >> 2) & 1) - 0.5};
      };
      expected.insert(renderUnordered(corner(a), corner(b)));
    }
  }
  // Compared without a tolerance, which works because 0.5 and -0.5 are exact in binary.
  EXPECT_EQ(drawn, expected);
}

TEST(SolidRendererTest, CylinderGivesTwoFullCirclesOfSeventeenVertices) {
  const RenderRecordingDevice device = renderDrawn(satFixture("cylinder_400.sat"));
  ASSERT_EQ(device.primitives.size(), 3u);
  // A set, so either circle may come first, yet two circles at the same height would fail.
  std::set<double> heights;
  for (size_t i = 0; i < 2; ++i) {
    const RenderPrimitive& p = device.primitives[i];
    EXPECT_EQ(p.kind, kGlLineStrip);
    ASSERT_EQ(p.vertices.size(), 17u);
    const double z = std::round(p.vertices[0][2]);
    heights.insert(z);
    for (const RenderVertex& v : p.vertices) {
      EXPECT_NEAR(std::hypot(v[0], v[1]), 5.0, 1e-5);
      EXPECT_NEAR(v[2], z, 1e-5);
    }
    // The strip closes by repeating its first point: 17 vertices make 16 chords.
    EXPECT_NEAR(p.vertices.front()[0], p.vertices.back()[0], 1e-9);
    EXPECT_NEAR(p.vertices.front()[1], p.vertices.back()[1], 1e-9);
  }
  EXPECT_EQ(heights, (std::set<double>{0.0, 10.0}));
  // The cylinder's isolines follow in one group of separate segments: four rulings at
  // 0.2162 + k pi/2 and the two silhouettes for the view (1, 1, 1), at +-5 (1, -1, 0)/sqrt 2,
  // each from z 0 to z 10.
  const RenderPrimitive& lines = device.primitives[2];
  EXPECT_EQ(lines.kind, kGlSegments);
  ASSERT_EQ(lines.vertices.size(), 12u);
  std::vector<double> angles;
  for (size_t i = 0; i < lines.vertices.size(); i += 2) {
    const RenderVertex& a = lines.vertices[i];
    const RenderVertex& b = lines.vertices[i + 1];
    // Minimum and maximum let a line run up or down; the checks after them keep it parallel to z
    // and on the radius.
    EXPECT_NEAR(std::min(a[2], b[2]), 0, 1e-6);
    EXPECT_NEAR(std::max(a[2], b[2]), 10, 1e-6);
    EXPECT_NEAR(a[0], b[0], 1e-6);
    EXPECT_NEAR(a[1], b[1], 1e-6);
    EXPECT_NEAR(std::hypot(a[0], a[1]), 5, 1e-6);
    angles.push_back(std::atan2(a[1], a[0]));
  }
  std::vector<double> expected;
  // std::remainder brings the angles into the range of atan2, -pi to pi: k = 2 gives 3.3578, which
  // becomes -2.9254.
  for (int k = 0; k < 4; ++k) expected.push_back(std::remainder(0.2162 + k * kSolidHalfPi, kSolidTwoPi));
  expected.push_back(-kSolidPi / 4);
  expected.push_back(3 * kSolidPi / 4);
  // Both lists are sorted so that they pair up by index, whatever order the lines were drawn in.
  std::sort(angles.begin(), angles.end());
  std::sort(expected.begin(), expected.end());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(angles[i], expected[i], 1e-4) << i;
}

TEST(SolidRendererTest, IntcurveWireIsOneStripOfThreeVertices) {
  // The wire's int_cur as its reader makes it: the straight NURBS segment of its two points.
  acis_int_cur subtype;
  // The record below gets the address of subtype, so subtype lives out here, where it lasts until
  // the drawing is over.
  subtype.curve = std::make_unique<c_NURBSCurve>(aPoint(0, 0, 0), aPoint(10, 0, 0));
  const RenderRecordingDevice device = renderDrawn(satFixture("wire_400.sat"), 4, [&](ParsedSat& sat) {
    // A failed ASSERT_ here leaves only the lambda; the drawing still follows.
    ASSERT_EQ(sat.all<acis_Intcurve>().size(), 1u);
    sat.all<acis_Intcurve>()[0]->mIntCurve = &subtype;
  });
  ASSERT_EQ(device.primitives.size(), 1u);
  EXPECT_EQ(device.primitives[0].kind, kGlLineStrip);
  EXPECT_EQ(device.primitives[0].vertices,
            (std::vector<RenderVertex>{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
}

TEST(SolidRendererTest, ReversedEdgeRunsFromItsEndVertex) {
  std::string text = satFixture("square_400.sat");
  const std::string first = "edge $-1 $14 $15 $6 $22 forward #";
  // Only the sense word changes, the vertex references stay. If the fixture no longer held this
  // record, find would give npos and replace would throw std::out_of_range.
  text.replace(text.find(first), first.size(), "edge $-1 $14 $15 $6 $22 reversed #");
  const RenderRecordingDevice device = renderDrawn(text);
  ASSERT_FALSE(device.primitives.empty());
  EXPECT_EQ(device.primitives[0].vertices,
            (std::vector<RenderVertex>{{10, 0, 0}, {0, 0, 0}}));
}

TEST(SolidRendererTest, ColourAttributesArePushedAroundTheirEdgeAndTransformsReachTheDevice) {
  std::string text = satFixture("square_400.sat");
  // References are record numbers counted from 0. The fixture's last record is 25, so the two
  // inserted before the end marker become 26, the colour, and 27, the transform; their order must
  // match the references set here. The colour's $10 points back to the first edge.
  text.replace(text.find("body $-1 $1 $-1 $-1 #"), 21, "body $-1 $1 $-1 $27 #");
  text.replace(text.find("edge $-1 $14"), 8, "edge $26");
  text.replace(text.find("End-of-ACIS-data"), 0,
               "rgb_color-st-attrib $-1 $-1 $-1 $10 1 0.5 0 #\n"
               "transform $-1 1 0 0 0 1 0 0 0 1 5 5 0 1 no_rotate no_reflect no_shear #\n");
  const RenderRecordingDevice device = renderDrawn(text);
  const std::string log = device.text();
  EXPECT_EQ(log.find("newList(0, 4864)\ncolor3f(0, 0, 0)\npushMatrix\nmultMatrix\n"), 0u) << log;
  EXPECT_NE(log.find("pushAttributes(1)\nsetColor(1, 0.5, 0)\nbegin(1)\nvertex(0, 0, 0)\n"
                     "vertex(10, 0, 0)\nend\npopAttributes\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("popMatrix\nendList\n"), std::string::npos) << log;
  // The device maps nothing itself: the vertices arrive as stored.
  EXPECT_EQ(device.primitives.size(), 4u);
}

TEST(SolidRendererTest, ToleranceHintsFollowTheirTwoLines) {
  struct Case {
    int hint;
    double radius, angle, distance, unit;
  } cases[] = {
      {1, 2, 1e-5, 2e-6, 1e-8},
      {5, 2, 0.001, 2 * 0.00025, 1e-6},
      {5, 20, 0.001, 20 * 0.0004, 1e-6},
      {10, 20, 0.006, 0.2, 1e-3},
      {3, 2, (1e-5 + 0.001) / 2, (2e-6 + 2 * 0.00025) / 2, (1e-8 + 1e-6) / 2},
      {0, 0.05, 0.001, 0.00025, 1e-6},  // hint out of range: 5; radius below 0.1: 1
  };
  // Hint 3 lies halfway between 1 and 5, hence the averages in its row.
  for (const Case& c : cases) {
    const GlTolerances t = glTolerancesFor(c.hint, c.radius);
    const double r = c.radius < 0.1 ? 1 : c.radius;
    EXPECT_NEAR(t.angle, c.angle, 1e-15) << c.hint;
    EXPECT_NEAR(t.distance, c.distance, 1e-15) << c.hint;
    // This is (r + d)^2 - r^2 with d the distance: hint 10 and radius 20 give 0.2 * 40.2 = 8.04.
    EXPECT_NEAR(t.distanceSquared, c.distance * (c.distance + 2 * r), 1e-12) << c.hint;
    EXPECT_NEAR(t.unit, c.unit, 1e-15) << c.hint;
  }
}

TEST(SolidRendererTest, RendererSetsTheProcessTolerancesFromTheModelBox) {
  ParsedSat sat(satFixture("square_400.sat"));  // points 0 .. 10: radius 5 sqrt 2
  RenderRecordingDevice device;
  GlRenderOptions options;
  options.toleranceHint = 10;
  // Construction alone sets the tolerances; nothing is drawn here.
  GL_Renderer renderer(sat.parser.firstBody(), options, device);
  const double r = 5 * std::sqrt(2.0);
  EXPECT_NEAR(renderer.boundingRadius(), r, 1e-12);
  // The radius is half the box's diagonal, about 7.071, so the distance is about 0.0442. The
  // factor 25 also fits the table above: 25 * 20 * 0.0004 = 0.2 for hint 10 at radius 20.
  EXPECT_NEAR(solidTolerances().distance, 25 * r * 0.00025, 1e-15);
  EXPECT_NEAR(pointTolerance(), 25 * r * 0.00025, 1e-15);
  EXPECT_EQ(solidTolerances().angle, 0.006);
  // The tolerances are shared by the whole process and would otherwise carry over into later
  // tests.
  resetSolidTolerances();
}

TEST(SolidRendererTest, DamagedRingsEndAndEdgesWithoutCurveOrVertexDrawNothing) {
  std::string text = satFixture("square_400.sat");
  // Coedge 9 leads back to coedge 7 instead of 6: the ring never returns to its first.
  text.replace(text.find("coedge $-1 $6 $8"), 16, "coedge $-1 $7 $8");
  // Edge 11 loses its curve and edge 12 its start vertex, $-1 being the null reference.
  text.replace(text.find("edge $-1 $15 $16 $7 $23"), 23, "edge $-1 $15 $16 $7 $-1");
  text.replace(text.find("edge $-1 $16 $17 $8 $24"), 23, "edge $-1 $-1 $17 $8 $24");
  const RenderRecordingDevice device = renderDrawn(text);
  // Edges 10 and 13 remain. Going round coedges 7, 8 and 9 again must not draw edge 13 a second
  // time.
  ASSERT_EQ(device.primitives.size(), 2u);
  EXPECT_EQ(device.primitives[0].vertices, (std::vector<RenderVertex>{{0, 0, 0}, {10, 0, 0}}));
  EXPECT_EQ(device.primitives[1].vertices, (std::vector<RenderVertex>{{0, 10, 0}, {0, 0, 0}}));
}

}  // namespace
