// What the renderer draws on faces besides their edges: whole iso-circles and silhouettes of
// faces without boundary, the colour around a torus's circles, a spindle torus's meridians up
// to the axis, and only the pieces inside a bounded face.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/solids/draw/gl_device.h"
#include "toolkit/solids/draw/gl_renderer.h"
#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/sat/sat_parser.h"
#include "toolkit/solids/tests/render_recording_device.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

RenderRecordingDevice facesRender(const std::string& text, const GlRenderOptions& options = {}) {
  ParsedSat sat(text);
  EXPECT_EQ(sat.result, kSatParsed);
  RenderRecordingDevice device;
  if (acis_Body* body = sat.parser.firstBody()) {
    GL_Renderer renderer(body, options, device);
    renderer.drawBody(0);
  }
  releaseGlentPools();
  resetSolidTolerances();
  return device;
}

// The cap of the sphere of radius 10 above (forward coedge) or below (reversed) its circle
// at z = 6.
std::string facesCapText(const char* coedgeSense) {
  return sat400(std::string("body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
                            "face $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 $-1 $6 $3 #\n"
                            "sphere-surface $-1 0 0 0 10 1 0 0 0 0 1 forward_v I I I I #\n"
                            "coedge $-1 $6 $6 $-1 $7 ") +
                coedgeSense +
                " $4 $-1 #\nedge $-1 $8 $8 $6 $10 forward #\nvertex $-1 $7 $9 #\npoint $-1 8 0 6 #\n"
                "ellipse-curve $-1 0 0 6 0 0 1 8 0 0 1 I I #\nEnd-of-ACIS-data\n");
}

double facesLength(const RenderVertex& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// A sphere without boundary shows its twelve iso-circles (planes x, y, z at four offsets)
// and its silhouette for (1, 1, 1), each a closed strip of 17 vertices.
TEST(FacesDrawing, SphereShowsItsIsoCirclesAndSilhouetteWhole) {
  const RenderRecordingDevice device = facesRender(satFixture("sphere_400.sat"));
  ASSERT_EQ(device.primitives.size(), 13u);
  int silhouettes = 0, perAxis[3] = {0, 0, 0};
  for (const RenderPrimitive& strip : device.primitives) {
    EXPECT_EQ(strip.kind, kGlLineStrip);
    ASSERT_EQ(strip.vertices.size(), 17u);
    for (const RenderVertex& v : strip.vertices) EXPECT_NEAR(facesLength(v), 10, 1e-5);
    const RenderVertex& a = strip.vertices[0];
    const RenderVertex& b = strip.vertices[5];
    if (std::fabs(a[0] + a[1] + a[2]) < 1e-5 && std::fabs(b[0] + b[1] + b[2]) < 1e-5) {
      ++silhouettes;
      continue;
    }
    for (int axis = 0; axis < 3; ++axis) {
      if (std::fabs(a[axis] - b[axis]) > 1e-5) continue;
      ++perAxis[axis];
      const double offset = a[axis];
      const bool known = std::fabs(offset + 6.28) < 0.01 || std::fabs(offset + 2.28) < 0.01 ||
                         std::fabs(offset - 1.72) < 0.01 || std::fabs(offset - 5.72) < 0.01;
      EXPECT_TRUE(known) << offset;
    }
  }
  EXPECT_EQ(silhouettes, 1);
  for (int count : perAxis) EXPECT_EQ(count, 4);
}

// The torus's eight circles are drawn whole in its colour, between pushAttributes and
// popAttributes.
TEST(FacesDrawing, TorusCirclesComeInItsColour) {
  const RenderRecordingDevice device = facesRender(satFixture("torus_400.sat"));
  EXPECT_EQ(device.primitives.size(), 8u);
  const std::string text = device.text();
  const size_t push = text.find("pushAttributes(1)\nsetColor(1, 0, 0)\n");
  const size_t pop = text.find("popAttributes");
  ASSERT_NE(push, std::string::npos) << text.substr(0, 300);
  ASSERT_NE(pop, std::string::npos);
  EXPECT_EQ(text.find("begin"), text.find("begin", push));
  EXPECT_EQ(text.find("begin", pop), std::string::npos);
  for (const RenderPrimitive& strip : device.primitives) {
    ASSERT_EQ(strip.vertices.size(), 17u);
    for (const RenderVertex& v : strip.vertices) {
      // On the torus of radii 10 and 2 about the z axis.
      EXPECT_NEAR(std::hypot(std::hypot(v[0], v[1]) - 10, v[2]), 2, 1e-5);
    }
  }
}

// A bounded face draws only the pieces of its curves inside it: the cap above z = 6 keeps
// the arcs above its circle, the rest of the sphere the arcs below.
TEST(FacesDrawing, BoundedFaceDrawsOnlyItsInsidePieces) {
  for (const char* sense : {"forward", "reversed"}) {
    const bool cap = std::string(sense) == "forward";
    const RenderRecordingDevice device = facesRender(facesCapText(sense));
    ASSERT_GT(device.primitives.size(), 2u) << sense;
    size_t farVertices = 0;
    for (const RenderPrimitive& strip : device.primitives) {
      for (const RenderVertex& v : strip.vertices) {
        EXPECT_NEAR(facesLength(v), 10, 1e-5) << sense;
        EXPECT_TRUE(cap ? v[2] > 6 - 1e-6 : v[2] < 6 + 1e-6) << sense << " z " << v[2];
        if (std::fabs(v[2] - 6) > 1) ++farVertices;
      }
    }
    EXPECT_GT(farVertices, 10u) << sense;
  }
}

namespace {

// Whether every vertex of the strip has the given coordinate at the given value.
bool facecheckAllAt(const RenderPrimitive& strip, int axis, double value) {
  for (const RenderVertex& v : strip.vertices) {
    if (std::fabs(v[axis] - value) > 1e-6) return false;
  }
  return true;
}

}  // namespace

// The bilinear patch over (0, 0, 0) .. (10, 10, 0) with two isolines a direction shows four
// straight iso-curves at a third and two thirds of each direction, each across the whole patch.
TEST(FacesDrawing, BilinearSplineShowsIsoLinesAtThirds) {
  GlRenderOptions options;
  options.splineIsolines = 2;
  const RenderRecordingDevice device = facesRender(satFixture("spline_400.sat"), options);
  ASSERT_EQ(device.primitives.size(), 4u);
  int found[2][2] = {{0, 0}, {0, 0}};
  for (const RenderPrimitive& strip : device.primitives) {
    ASSERT_GE(strip.vertices.size(), 2u);
    for (const RenderVertex& v : strip.vertices) EXPECT_NEAR(v[2], 0, 1e-9);
    for (int axis = 0; axis < 2; ++axis) {
      for (int k = 0; k < 2; ++k) {
        if (!facecheckAllAt(strip, axis, 10.0 * (k + 1) / 3)) continue;
        ++found[axis][k];
        // It spans the patch in the other direction.
        const int other = 1 - axis;
        EXPECT_NEAR(std::fabs(strip.vertices.front()[other] - strip.vertices.back()[other]), 10, 1e-6);
      }
    }
  }
  for (auto& axis : found) {
    for (int count : axis) EXPECT_EQ(count, 1);
  }
}

// A straight profile at distance 5 from the z axis, from z = 1 down to z = 0, revolves into n
// meridian lines and n parallel circles. On the whole surface both are drawn whole, the lines
// over the profile's length. On the band between its circles at z = 0 and z = 10 the lines
// are cut at both circles; the parallels cross no edge and their points stay undecided (a
// circular ray on a surface of revolution tries no other points), so they are left out.
TEST(FacesDrawing, StraightRevolutionShowsLinesAndCircles) {
  const struct {
    const char* fixture;
    int lines, circles;
    double lineLength;
  } cases[] = {{"rotsur_400.sat", 4, 4, 1}, {"rotsur_band_400.sat", 4, 0, 10}};
  GlRenderOptions options;
  options.rotsurIsolines = 4;
  options.drawSilhouettes = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const RenderRecordingDevice device = facesRender(satFixture(c.fixture), options);
    int lines = 0, circles = 0;
    for (const RenderPrimitive& strip : device.primitives) {
      ASSERT_GE(strip.vertices.size(), 2u);
      for (const RenderVertex& v : strip.vertices) EXPECT_NEAR(std::hypot(v[0], v[1]), 5, 1e-6);
      const RenderVertex& a = strip.vertices.front();
      const RenderVertex& b = strip.vertices.back();
      if (facecheckAllAt(strip, 2, a[2])) {
        if (std::fabs(a[2]) < 1e-6 || std::fabs(a[2] - 10) < 1e-6) continue;  // the band's edges
        ++circles;
        EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 0, 1e-6);  // closed
        EXPECT_GT(a[2], 0.05);
        EXPECT_LT(a[2], 1);
      } else if (facecheckAllAt(strip, 0, a[0]) && facecheckAllAt(strip, 1, a[1])) {
        ++lines;
        EXPECT_NEAR(std::fabs(a[2] - b[2]), c.lineLength, 1e-6);
      } else {
        ADD_FAILURE() << "neither line nor parallel from " << a[0] << " " << a[1] << " " << a[2];
      }
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(circles, c.circles);
  }
}

// A whole sphere whose one loop runs up and back down a seam (a half circle from pole to pole,
// used by two coedges): each crossing of an iso-circle with the seam is found once per coedge
// and the two cancel; the points of the circles, whose nearest boundary is the seam met by
// both coedges, are inside, so the circles are drawn whole as on a sphere without loops.
TEST(FacesDrawing, SeamCrossingsCancelAndItsCirclesAreDrawnWhole) {
  const RenderRecordingDevice seam = facesRender(sat400(
      "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
      "face $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 $-1 $6 $3 #\n"
      "sphere-surface $-1 0 0 0 10 1 0 0 0 0 1 forward_v I I I I #\n"
      "coedge $-1 $7 $7 $7 $8 forward $4 $-1 #\ncoedge $-1 $6 $6 $6 $8 reversed $4 $-1 #\n"
      "edge $-1 $9 $10 $6 $11 forward #\nvertex $-1 $8 $12 #\nvertex $-1 $8 $13 #\n"
      "ellipse-curve $-1 0 0 0 0 -1 0 0 0 -10 1 I I #\npoint $-1 0 0 -10 #\npoint $-1 0 0 10 #\n"
      "End-of-ACIS-data\n"));
  int whole = 0;
  for (const RenderPrimitive& strip : seam.primitives) {
    for (const RenderVertex& v : strip.vertices) EXPECT_NEAR(facesLength(v), 10, 1e-5);
    const RenderVertex& a = strip.vertices.front();
    const RenderVertex& b = strip.vertices.back();
    whole += strip.vertices.size() == 17 && std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < 1e-9;
  }
  EXPECT_EQ(whole, 13);
  EXPECT_EQ(seam.primitives.size(), 14u);  // and the seam's half circle
}

namespace {

// One edge of a face's loop: the point where the loop reaches it, its curve record, and
// whether the edge runs against the loop (its coedge reversed).
struct Facecheck2Edge {
  std::array<double, 3> start;
  std::string curve;
  bool reversed = false;
};

// A body of one face on the surface record, bounded by one loop of the edges, the loop's
// first coedge the one of edges[first].
std::string facecheck2FaceText(const std::string& surface, const std::vector<Facecheck2Edge>& edges, int first = 0) {
  const int n = static_cast<int>(edges.size());
  const auto ref = [](int index) { return " $" + std::to_string(index); };
  const int coedges = 6, edgeRecords = coedges + n, vertices = edgeRecords + n, points = vertices + n,
            curves = points + n;
  std::ostringstream text;
  text.precision(17);
  text << "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
          "face $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 $-1"
       << ref(coedges + first) << " $3 #\n" << surface << "\n";
  for (int i = 0; i < n; ++i)
    text << "coedge $-1" << ref(coedges + (i + 1) % n) << ref(coedges + (i + n - 1) % n) << " $-1"
         << ref(edgeRecords + i) << (edges[i].reversed ? " reversed" : " forward") << " $4 $-1 #\n";
  for (int i = 0; i < n; ++i) {
    const int from = vertices + i, to = vertices + (i + 1) % n;
    text << "edge $-1" << ref(edges[i].reversed ? to : from) << ref(edges[i].reversed ? from : to) << ref(coedges + i)
         << ref(curves + i) << " forward #\n";
  }
  for (int i = 0; i < n; ++i) text << "vertex $-1" << ref(edgeRecords + i) << ref(points + i) << " #\n";
  for (const Facecheck2Edge& e : edges) text << "point $-1 " << e.start[0] << ' ' << e.start[1] << ' ' << e.start[2] << " #\n";
  for (const Facecheck2Edge& e : edges) text << e.curve << "\n";
  return sat400(text.str() + "End-of-ACIS-data\n");
}

// The straight-curve record from a to b.
std::string facecheck2Straight(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  std::ostringstream text;
  text.precision(17);
  text << "straight-curve $-1 " << a[0] << ' ' << a[1] << ' ' << a[2] << ' ' << (b[0] - a[0]) / length << ' '
       << (b[1] - a[1]) / length << ' ' << (b[2] - a[2]) / length << " I I #";
  return text.str();
}

// A body of one face on the bilinear patch over (0, 0, 0) .. (10, 10, 0), bounded by the
// polygon through the given points of the plane z = 0 (counter-clockwise seen from +z).
std::string facecheck2PatchPolygonText(const std::vector<std::array<double, 2>>& corners) {
  std::vector<Facecheck2Edge> edges;
  for (size_t i = 0; i < corners.size(); ++i) {
    const std::array<double, 3> a = {corners[i][0], corners[i][1], 0};
    const std::array<double, 3> b = {corners[(i + 1) % corners.size()][0], corners[(i + 1) % corners.size()][1], 0};
    edges.push_back({a, facecheck2Straight(a, b)});
  }
  return facecheck2FaceText(
      "spline-surface $-1 forward { exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 "
      "0 0 0 10 0 0 0 10 0 10 10 0 0 } I I I I #",
      edges);
}

}  // namespace

// An iso-curve of a spline face that crosses the boundary an odd number of times gets one end
// of its range as a further cut. One crossing at y = 5: the point halfway to the farther end
// (y = 7.5) decides; outside the face the nearer end is added, inside the farther one, and when
// the crossing is the curve's own end the other end is. The iso-curves along y (x = 10/3 and
// 20/3) then show the piece between the crossing and that end, sampled in 100 points.
TEST(FacesDrawing, SplineCurveCutOnceEndsAtTheEndTheFaceHolds) {
  const struct {
    const char* face;
    std::vector<std::array<double, 2>> corners;
    double from, to;  // the pieces' extent along y
  } cases[] = {
      {"below y = 5", {{-1, -1}, {11, -1}, {11, 5}, {-1, 5}}, 0, 5},
      {"above y = 5", {{-1, 5}, {11, 5}, {11, 11}, {-1, 11}}, 5, 10},
      {"from the patch's edge up", {{-1, 0}, {11, 0}, {11, 11}, {-1, 11}}, 0, 10},
  };
  GlRenderOptions options;
  options.splineIsolines = 2;
  options.drawSilhouettes = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const RenderRecordingDevice device = facesRender(facecheck2PatchPolygonText(c.corners), options);
    int pieces = 0;
    for (const RenderPrimitive& strip : device.primitives) {
      const double x = strip.vertices.front()[0];
      if (strip.vertices.size() != 100 || !facecheckAllAt(strip, 0, x)) continue;
      ++pieces;
      EXPECT_TRUE(std::fabs(x - 10.0 / 3) < 1e-6 || std::fabs(x - 20.0 / 3) < 1e-6) << x;
      EXPECT_NEAR(std::min(strip.vertices.front()[1], strip.vertices.back()[1]), c.from, 1e-6);
      EXPECT_NEAR(std::max(strip.vertices.front()[1], strip.vertices.back()[1]), c.to, 1e-6);
    }
    EXPECT_EQ(pieces, 2) << device.text().substr(0, 2000);
  }
}

// A sector of the cylinder of radius 5 about the z axis, z 0 .. 10, from its first ruling's
// angle (0.2162) a little past its second (0.2162 + pi / 2): the first ruling runs along the
// sector's edge there, an overlap that leaves it to the edge, and the second is cut at both
// arcs. Whichever coedge the loop starts with, the sector's surface curves come out as that one
// segment from z = 0 to z = 10.
TEST(FacesDrawing, RulingAlongAnEdgeIsLeftToTheEdge) {
  const double a0 = 0.2162, a1 = 0.2162 + 1.5707963267948966 + 0.3;
  const std::array<double, 3> p0 = {5 * std::cos(a0), 5 * std::sin(a0), 0}, p1 = {5 * std::cos(a1), 5 * std::sin(a1), 0},
                              p2 = {p1[0], p1[1], 10}, p3 = {p0[0], p0[1], 10};
  const std::vector<Facecheck2Edge> edges = {
      {p0, "ellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #"},
      {p1, facecheck2Straight(p1, p2)},
      {p2, "ellipse-curve $-1 0 0 10 0 0 1 5 0 0 1 I I #", true},
      {p3, facecheck2Straight(p3, p0)},
  };
  const std::string cylinder = "cone-surface $-1 0 0 0 0 0 1 5 0 0 1 I I 0 1 5 forward I I I I #";
  GlRenderOptions options;
  options.drawSilhouettes = false;
  for (int first = 0; first < 4; ++first) {
    SCOPED_TRACE(first);
    const RenderRecordingDevice device = facesRender(facecheck2FaceText(cylinder, edges, first), options);
    // Every segment pair drawn: the two straight edges and the second ruling, nothing else.
    int atEdges[2] = {0, 0}, ruling = 0, others = 0;
    const double angle = 0.2162 + 1.5707963267948966;
    for (const RenderPrimitive& p : device.primitives) {
      if (p.kind != kGlSegments) continue;
      for (size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
        const RenderVertex& a = p.vertices[i];
        const RenderVertex& b = p.vertices[i + 1];
        const bool upright = std::hypot(a[0] - b[0], a[1] - b[1]) < 1e-6 && std::fabs(std::fabs(a[2] - b[2]) - 10) < 1e-6;
        const auto at = [&](double x, double y) { return std::hypot(a[0] - x, a[1] - y) < 1e-6; };
        if (upright && at(p0[0], p0[1])) ++atEdges[0];
        else if (upright && at(p1[0], p1[1])) ++atEdges[1];
        else if (upright && at(5 * std::cos(angle), 5 * std::sin(angle))) ++ruling;
        else ++others;
      }
    }
    EXPECT_EQ(atEdges[0], 1);
    EXPECT_EQ(atEdges[1], 1);
    EXPECT_EQ(ruling, 1);
    EXPECT_EQ(others, 0) << device.text();
  }
}

// A spindle torus (radii 1 and 2 about the z axis, its tube crossing the axis at tube angle
// 2 pi / 3) without boundary: its parallels are drawn whole and its meridians only over the
// spindle's surface, ending where the tube meets the axis at z = +-sqrt(3); every vertex is
// a number on that surface (not on the part of a meridian beyond the axis) inside its box.
TEST(FacesDrawing, SpindleTorusMeridiansEndOnTheAxis) {
  const RenderRecordingDevice device = facesRender(
      sat400("body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
             "face $-1 $-1 $-1 $2 $-1 $4 forward single #\n"
             "torus-surface $-1 0 0 0 0 0 1 1 2 1 0 0 forward_v I I I I #\nEnd-of-ACIS-data\n"));
  int closed = 0, axisEnds = 0;
  for (const RenderPrimitive& strip : device.primitives) {
    ASSERT_GE(strip.vertices.size(), 2u);
    for (const RenderVertex& v : strip.vertices) {
      ASSERT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]));
      const double radial = std::hypot(v[0], v[1]);
      EXPECT_NEAR(std::hypot(radial - 1, v[2]), 2, 1e-5) << v[0] << " " << v[1] << " " << v[2];
      EXPECT_TRUE(radial < 3 + 1e-6 && std::fabs(v[2]) < 2 + 1e-6) << v[0] << " " << v[1] << " " << v[2];
    }
    const RenderVertex &first = strip.vertices.front(), &last = strip.vertices.back();
    if (std::hypot(first[0] - last[0], std::hypot(first[1] - last[1], first[2] - last[2])) < 1e-9) {
      ++closed;
      continue;
    }
    for (const RenderVertex* end : {&first, &last}) {
      const RenderVertex& v = *end;
      EXPECT_LT(std::hypot(v[0], v[1]), 1e-6) << v[0] << " " << v[1] << " " << v[2];
      EXPECT_NEAR(std::fabs(v[2]), std::sqrt(3.0), 1e-6);
      ++axisEnds;
    }
  }
  EXPECT_EQ(closed, 4);  // the parallels
  EXPECT_EQ(axisEnds, 8);  // four meridian arcs from axis point to axis point
}
