// Lightweight polylines broken down by the simplifier: thin runs, mitred wide segments, bands
// of wide arcs, boxes and bands with a thickness, the segment range and the transform.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line2d.h"
#include "kit/gi/polyline.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/rx/rx_object.h"

namespace {

// A polyline in the plane z = elevation of the XY plane, given vertex by vertex.
class BulgePolyline : public QvStaticRxObject<QvGiPolyline> {
 public:
  // The bulge and the two widths describe the segment that leaves this vertex, not the vertex
  // itself, so on an open polyline those of the last vertex are never drawn.
  struct Vertex {
    double x, y, bulge = 0, startWidth = 0, endWidth = 0;
  };
  std::vector<Vertex> vertices;
  bool isClosed = false;
  double width = 0, thickness = 0, elevation = 0;

  std::uint32_t vertexCount() const override { return std::uint32_t(vertices.size()); }
  bool closed() const override { return isClosed; }
  QvGeVector3d planeNormal() const override { return {0, 0, 1}; }
  double thicknessValue() const override { return thickness; }
  double uniformWidth() const override { return width; }
  bool hasVertexWidths() const override { return true; }
  bool continuousLinetype() const override { return false; }
  double elevationValue() const override { return elevation; }
  SegmentKind segmentKindAt(std::uint32_t i) const override {
    const std::size_t n = vertices.size();
    // An open polyline of n vertices has n - 1 segments; a closed one has n, the last running back
    // to vertex 0. Five open vertices give segments 0 to 3, and index 4 is past the end.
    if (i >= (isClosed ? n : n - 1)) return kPastTheEnd;
    const Vertex &a = vertices[i], &b = vertices[(i + 1) % n];
    // Tested before the bulge, so two vertices in one place count as coincident even with a bulge
    // set. The comparison is exact, with no tolerance.
    if (a.x == b.x && a.y == b.y) return kCoincidentVertices;
    return a.bulge != 0 ? kArc : kLine;
  }
  void lineSegment3dAt(std::uint32_t i, QvGeLineSeg3d& s) const override {
    // For the closing segment i + 1 equals the vertex count; point3d takes the index modulo that
    // count, which brings it back to vertex 0.
    s = QvGeLineSeg3d(point3d(i), point3d(i + 1));
  }
  void lineSegment2dAt(std::uint32_t i, QvGeLineSeg2d& s) const override {
    s = QvGeLineSeg2d(point2d(i), point2d(i + 1));
  }
  void arcSegment2dAt(std::uint32_t i, QvGeCircArc2d& arc) const override {
    arc = QvGeCircArc2d(point2d(i), point2d(i + 1), vertices[i].bulge);
  }
  // Runs from vertex i to vertex i + 1, round +z for a positive bulge and -z for a negative.
  void arcSegment3dAt(std::uint32_t i, QvGeCircArc3d& arc) const override {
    // Centre and radius come from the 2D arc. The reference direction points from the centre to
    // vertex i, so angle 0 falls on the start vertex. Turning the normal over for a negative bulge
    // lets the sweep stay positive: 4 * atan(|bulge|), which for a bulge of 1 or -1 is pi, a half
    // circle.
    QvGeCircArc2d flat;
    arcSegment2dAt(i, flat);
    const QvGePoint3d center(flat.center().x, flat.center().y, elevation);
    const double bulge = vertices[i].bulge, r = flat.radius();
    arc = QvGeCircArc3d(center, {0, 0, bulge > 0 ? 1.0 : -1.0}, (point3d(i) - center) / r, r, 0,
                        4 * std::atan(std::abs(bulge)));
  }
  void vertexPoint2dAt(std::uint32_t i, QvGePoint2d& p) const override { p = point2d(i); }
  double bulgeAt(std::uint32_t i) const override { return vertices[i].bulge; }
  void widthsAt(std::uint32_t i, double& a, double& b) const override {
    a = vertices[i].startWidth;
    b = vertices[i].endWidth;
  }
  const QvRxObject* sourceEntity() const override { return nullptr; }

 private:
  QvGePoint2d point2d(std::uint32_t i) const {
    const Vertex& v = vertices[i % vertices.size()];
    return {v.x, v.y};
  }
  QvGePoint3d point3d(std::uint32_t i) const { return {point2d(i).x, point2d(i).y, elevation}; }
};

// One record per call received. The face list is filled for shells alone, and the normal stays
// default constructed when the call passed none.
struct Drawn {
  std::string kind;
  std::vector<QvGePoint3d> points;
  std::vector<std::int32_t> faces;
  bool extruded = false;
  QvGeVector3d normal;
};

// Keeps what the breakdown hands to the simplifier's other entry points.
class PlineRecorder : public QvGiGeometrySimplifier {
 public:
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t) override {
    keep("polyline", count, points, normal, extrusion);
  }
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override {
    keep("polygon", count, points, normal, extrusion);
  }
  void onShell(std::int32_t count, const QvGePoint3d* points, std::int32_t length,
               const std::int32_t* faces, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
               const QvGiVertexAttributes*) override {
    keep("shell", count, points, nullptr, nullptr);
    // keep has just appended the record, so back() is this shell; the face list has to be added
    // after that call.
    drawn.back().faces.assign(faces, faces + length);
  }
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                    std::int32_t, const QvGeVector3d* extrusion) override {
    // The three points are kept in drawing order, so a test can tell from the middle one on which
    // side of its chord the arc bulges.
    const QvGePoint3d points[3] = {start, middle, end};
    keep("arc", 3, points, nullptr, extrusion);
  }
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d*, std::int32_t,
                  const QvGeVector3d* extrusion) override {
    const QvGePoint3d points[2] = {arc.startPoint(), arc.endPoint()};
    keep("ellipse", 2, points, nullptr, extrusion);
  }
  std::vector<Drawn> drawn;

 private:
  void keep(const char* kind, std::int32_t count, const QvGePoint3d* points,
            const QvGeVector3d* normal, const QvGeVector3d* extrusion) {
    // Points and normal are copied, so a record does not depend on the caller's buffers after the
    // call returns. Of the extrusion only its presence is kept, not its direction or length.
    drawn.push_back({kind, {points, points + count}, {}, extrusion != nullptr,
                     normal != nullptr ? *normal : QvGeVector3d()});
  }
};

using V = BulgePolyline::Vertex;

BulgePolyline polylineOf(std::vector<V> vertices, double width = 0) {
  BulgePolyline p;
  p.vertices = std::move(vertices);
  p.width = width;
  return p;
}

// A count of 0 stands for all segments from the first one to the end, so the defaults draw the
// whole polyline.
std::vector<Drawn> breakDown(const BulgePolyline& polyline, std::uint32_t first = 0,
                             std::uint32_t count = 0,
                             const QvGeTransform3d* transform = nullptr) {
  PlineRecorder recorder;
  recorder.onPline(polyline, transform, first, count);
  return recorder.drawn;
}

// Joins the kinds with single spaces in drawing order, giving an empty string when nothing was
// drawn. One comparison therefore checks both the order and the number of pieces.
std::string kindsOf(const std::vector<Drawn>& drawn) {
  std::string all;
  for (const Drawn& d : drawn) all += (all.empty() ? "" : " ") + d.kind;
  return all;
}

void expectPoint(const QvGePoint3d& actual, double x, double y, double z = 0) {
  EXPECT_NEAR(actual.x, x, 1e-9);
  EXPECT_NEAR(actual.y, y, 1e-9);
  EXPECT_NEAR(actual.z, z, 1e-9);
}

TEST(SimplifierPline, ThinRunsWideSegmentsDotsAndArcsInDrawingOrder) {
  struct Case {
    const char* name;
    BulgePolyline polyline;
    const char* kinds;
  } const cases[] = {
      {"three thin segments are one run",
       polylineOf({{0, 0}, {1, 0}, {1, 1}, {2, 1}}), "polyline"},
      {"a wide segment in the middle splits the run",
       polylineOf({{0, 0}, {1, 0, 0, 0.2, 0.2}, {2, 0}, {3, 1}}), "polyline shell polyline"},
      {"a repeated vertex is a dot inside the run",
       polylineOf({{0, 0}, {1, 0}, {1, 0}, {2, 0}}), "polyline polyline"},
      {"a thin bulge is an arc between two runs",
       polylineOf({{0, 0}, {1, 0, 1}, {3, 0}, {4, 0}}), "polyline arc polyline"},
      {"a negative or NaN width is no width",
       polylineOf({{0, 0, 0, -1, -1}, {1, 0, 0, NAN, NAN}, {2, 0}}), "polyline"},
      {"one vertex is one point", polylineOf({{5, 6}}), "polyline"},
      {"no vertex draws nothing", polylineOf({}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kindsOf(breakDown(c.polyline)), c.kinds) << c.name;

  // The checks from here on pick rows of the table by position (0, 2 and 3), so a row inserted or
  // moved above them changes what they test.
  const std::vector<Drawn> run = breakDown(cases[0].polyline);
  EXPECT_EQ(run.at(0).points.size(), 4u);
  // The dot lands inside the run: the run goes on after it.
  const std::vector<Drawn> dotted = breakDown(cases[2].polyline);
  // The dot is handed on before the run that contains it, because the run is only complete at its
  // last vertex. The repeated vertex enters the run once: four vertices leave three points.
  EXPECT_EQ(dotted.at(0).points.size(), 1u);
  expectPoint(dotted.at(0).points[0], 1, 0);
  EXPECT_EQ(dotted.at(1).points.size(), 3u);
  // A thin arc's start, middle and end: the half circle over (0, 0)..(2, 0) below the axis.
  const std::vector<Drawn> arced = breakDown(cases[3].polyline);
  // The bulge of 1 sits on the segment from (1, 0) to (3, 0): centre (2, 0), radius 1,
  // counterclockwise from the left end, so the middle point is (2, -1).
  expectPoint(arced.at(1).points[0], 1, 0);
  expectPoint(arced.at(1).points[1], 2, -1);
  expectPoint(arced.at(1).points[2], 3, 0);
  BulgePolyline single = polylineOf({{5, 6}});
  single.elevation = 2;
  expectPoint(breakDown(single).at(0).points.at(0), 5, 6, 2);
}

// The corners of the shells of a constant-width polyline of width 1.
std::vector<std::vector<QvGePoint3d>> shellCorners(const BulgePolyline& polyline) {
  // Pieces other than shells are dropped, so the index counts wide straight segments and not
  // polyline segments. Seen along the direction of travel, a shell's corners are start right,
  // start left, end left, end right.
  std::vector<std::vector<QvGePoint3d>> corners;
  for (const Drawn& d : breakDown(polyline))
    if (d.kind == "shell") corners.push_back(d.points);
  return corners;
}

TEST(SimplifierPline, WideStraightSegmentsAreMitredWithinTheLimit) {
  // A right angle: the first shell's end corners are the second's start corners.
  auto corners = shellCorners(polylineOf({{0, 0}, {10, 0}, {10, 10}}, 1));
  ASSERT_EQ(corners.size(), 2u);
  // The right edges y = -0.5 and x = 10.5 meet at (10.5, -0.5), the left edges y = 0.5 and x = 9.5
  // at (9.5, 0.5).
  expectPoint(corners[0][3], 10.5, -0.5);
  expectPoint(corners[0][2], 9.5, 0.5);
  expectPoint(corners[1][0], 10.5, -0.5);
  expectPoint(corners[1][1], 9.5, 0.5);
  expectPoint(corners[0][0], 0, -0.5);  // the open start stays square
  expectPoint(corners[1][2], 9.5, 10);

  // Sharper than the limit, or straight on: each shell keeps its plain corners.
  const double a = 20 * std::numbers::pi / 180;
  // With twenty degrees between the segments the mitre point would lie 0.5 / sin(10°), about 2.88,
  // from the vertex, against 0.71 at a right angle. Collinear segments have parallel edges, which
  // give no single meeting point.
  const struct {
    const char* name;
    BulgePolyline polyline;
  } plain[] = {
      {"twenty degrees", polylineOf({{0, 0}, {10, 0}, {10 - 10 * std::cos(a), 10 * std::sin(a)}}, 1)},
      {"collinear", polylineOf({{0, 0}, {10, 0}, {20, 0}}, 1)},
  };
  for (const auto& c : plain) {
    corners = shellCorners(c.polyline);
    ASSERT_EQ(corners.size(), 2u) << c.name;
    expectPoint(corners[0][3], 10, -0.5);
    expectPoint(corners[0][2], 10, 0.5);
  }

  // Varying widths: mitred while the mitre point stays within twice the width of the vertex.
  corners = shellCorners(polylineOf({{0, 0, 0, 1, 1}, {10, 0, 0, 1, 1}, {10, 10}}));
  expectPoint(corners.at(0)[3], 10.5, -0.5);
  // The path turns back at under six degrees, which would put the mitre point about 10 from the
  // vertex, far beyond the limit of 2 for a width of 1.
  corners = shellCorners(polylineOf({{0, 0, 0, 1, 1}, {10, 0, 0, 1, 1}, {0, 1}}));
  expectPoint(corners.at(0)[3], 10, -0.5);
}

TEST(SimplifierPline, AClosedWideRectangleIsMitredAtEveryCorner) {
  // The vertices run counterclockwise, so the inside lies to the left: corners 0 and 3 of each
  // shell are on the outer outline, 1 and 2 on the inner one.
  BulgePolyline rectangle = polylineOf({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 1);
  rectangle.isClosed = true;
  const auto corners = shellCorners(rectangle);
  ASSERT_EQ(corners.size(), 4u);
  const double outer[4][2] = {{-0.5, -0.5}, {4.5, -0.5}, {4.5, 2.5}, {-0.5, 2.5}};
  const double inner[4][2] = {{0.5, 0.5}, {3.5, 0.5}, {3.5, 1.5}, {0.5, 1.5}};
  for (int s = 0; s < 4; ++s) {
    // The modulo ties the closing segment to the first: for s = 3 the end corners must be those at
    // vertex 0.
    const int e = (s + 1) % 4;
    expectPoint(corners[s][0], outer[s][0], outer[s][1]);
    expectPoint(corners[s][1], inner[s][0], inner[s][1]);
    expectPoint(corners[s][2], inner[e][0], inner[e][1]);
    expectPoint(corners[s][3], outer[e][0], outer[e][1]);
  }
}

TEST(SimplifierPline, WideArcsAreBandsOfQuadsAndMeetTheirStraightNeighbours) {
  // Half circle of radius 1 round (1, 0), width 0.5: every quad between radius 0.75 and 1.25.
  const std::vector<Drawn> band = breakDown(polylineOf({{0, 0, -1}, {2, 0}}, 0.5));
  ASSERT_GT(band.size(), 2u);
  for (const Drawn& quad : band) {
    ASSERT_EQ(quad.kind, "polygon");
    const QvGePoint3d c(1, 0, 0);
    // A quad lists its outer edge from start to end and then its inner edge back, so points 0 and
    // 1 share the outer radius, 1 + 0.25, and points 2 and 3 the inner, 1 - 0.25.
    EXPECT_NEAR(quad.points[0].distance(c), 1.25, 1e-9);
    EXPECT_NEAR(quad.points[1].distance(c), 1.25, 1e-9);
    EXPECT_NEAR(quad.points[2].distance(c), 0.75, 1e-9);
    EXPECT_NEAR(quad.points[3].distance(c), 0.75, 1e-9);
  }
  // A tapering arc: half the start width at its start, half the end width at its end; a width
  // beyond the diameter is cut to it.
  const std::vector<Drawn> taper = breakDown(polylineOf({{0, 0, -1, 0.2, 9}, {2, 0}}));
  // Half of 0.2 either side of x = 0 gives -0.1 and 0.1. At the end the width 9 becomes the
  // diameter 2, so the edges lie 1 either side of x = 2: at 3 and at the arc's centre, 1.
  expectPoint(taper.front().points[0], -0.1, 0);
  expectPoint(taper.front().points[3], 0.1, 0);
  expectPoint(taper.back().points[1], 3, 0);
  expectPoint(taper.back().points[2], 1, 0);

  // Straight into the arc and out of it: both straight segments end on the arc's radius.
  const auto corners =
      shellCorners(polylineOf({{0, 1}, {1, 0, -1}, {3, 0}, {4, 1}}, 0.5));
  ASSERT_EQ(corners.size(), 2u);
  // The arc's centre is (2, 0), so its radii at both ends lie on the x axis. Corners square to the
  // slanting segments would sit about 0.18 above and below it.
  EXPECT_NEAR(corners[0][3].y, 0, 1e-9);
  EXPECT_NEAR(corners[0][2].y, 0, 1e-9);
  EXPECT_NEAR(corners[1][0].y, 0, 1e-9);
  EXPECT_NEAR(corners[1][1].y, 0, 1e-9);
}

TEST(SimplifierPline, ThicknessMakesBoxesAndExtrudedBandsAndRuns) {
  BulgePolyline p = polylineOf({{0, 0}, {1, 0, 0, 0.5, 0.5}, {2, 0, 1, 0.5, 0.5}, {4, 0}, {5, 0}});
  p.thickness = 3;
  p.elevation = 1;
  const std::vector<Drawn> drawn = breakDown(p);
  // Compares the first 23 characters, up to the space after "polygon", because the number of quads
  // in the arc's band is left open.
  EXPECT_EQ(kindsOf(drawn).substr(0, 23), "polyline shell polygon ");
  EXPECT_TRUE(drawn.front().extruded);
  const Drawn& box = drawn.at(1);
  ASSERT_EQ(box.points.size(), 8u);
  // Six quads, each a vertex count followed by four indices: 6 * 5 = 30.
  ASSERT_EQ(box.faces.size(), 30u);
  for (int i = 0; i < 4; ++i) {
    // Points 0 to 3 lie at the elevation, 1, and points 4 to 7 above them at elevation plus
    // thickness, 1 + 3 = 4.
    EXPECT_NEAR(box.points[i].z, 1, 1e-12);
    EXPECT_NEAR(box.points[i + 4].z, 4, 1e-12);
  }
  EXPECT_TRUE(drawn.at(2).extruded);
}

TEST(SimplifierPline, TheSegmentRangeAndTheTransform) {
  BulgePolyline p = polylineOf({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  struct Case {
    std::uint32_t first, count;
    std::size_t points;  // of the one run; 0 for nothing drawn
  } const cases[] = {{0, 0, 5}, {0, 2, 3}, {1, 2, 3}, {3, 0, 2}, {2, 9, 3}, {4, 0, 0}, {9, 1, 0}};
  // A run of k segments has k + 1 points. Segments 2 and 3 are all that remain from 2, so a count
  // of 9 still gives three points, and a start at or past the segment count, 4, draws nothing.
  for (const Case& c : cases) {
    const std::vector<Drawn> drawn = breakDown(p, c.first, c.count);
    EXPECT_EQ(drawn.empty() ? 0u : drawn.at(0).points.size(), c.points)
        << "from " << c.first << ", " << c.count << " segments";
  }
  const std::vector<Drawn> tail = breakDown(p, 1, 2);
  expectPoint(tail.at(0).points.front(), 1, 0);

  // Moved and turned a quarter about x: the points follow, the normal handed on is the image
  // of the plane's axes.
  QvGeTransform3d m = QvGeTransform3d::rotation(std::numbers::pi / 2, {1, 0, 0});
  // Multiplying from the left makes the translation act after the rotation. Vertex (1, 0, 1) turns
  // to (1, -1, 0) and then moves to (1, -1, 7); in the other order it would end at (1, -8, 0).
  m.preMultiplyBy(QvGeTransform3d::translation({0, 0, 7}));
  p.elevation = 1;
  const std::vector<Drawn> moved = breakDown(p, 0, 1, &m);
  expectPoint(moved.at(0).points[1], 1, -1, 7);
  EXPECT_NEAR(moved.at(0).normal.y, -1, 1e-12);
}

}  // namespace
