/*
 * Checks the XY projector and the plane projector as stages between an entry point and a sink. A
 * disabled stage is bypassed: its sources point straight at the sink, and enabling it puts the
 * stage in between. Primitives are sent through entry.sink() and examined as they arrive, since
 * flattening can change their kind, for instance a circle into an ellipse or a polyline. The sinks
 * are either the shared recorder or small local ones that keep the arguments a test needs.
 */
#include "kit/gi/conveyor/projectors.h"

#include <gtest/gtest.h>

#include <numbers>

#include "conveyor_recorder.h"
#include "kit/ge/tests/ge_test_support.h"

namespace {

template <class Stage>
struct ProjectorChain {
  ProjectorChain() {
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
  }
  // Looks the sink up on each call, because enable() and disable() repoint the entry; a reference
  // kept across such a switch would bypass the wrong stage or none.
  QvGiConveyorGeometry& in() { return *entry.sink(); }
  QvGiConveyorEntryPoint entry;
  Stage stage;
  QvGiRecorder sink;
};

TEST(GiProjectorTest, SwitchingOnAndOffRepointsTheSources) {
  ProjectorChain<QvGiXYProjector> chain;
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.sink));
  chain.stage.enable();
  // Enabling is not counted: after two calls, the single disable() below takes the stage out
  // again.
  chain.stage.enable();
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.stage));
  chain.stage.disable();
  EXPECT_EQ(chain.entry.sink(), static_cast<QvGiConveyorGeometry*>(&chain.sink));
  const QvGePoint3d line[2] = {{1, 2, 3}, {4, 5, 6}};
  chain.in().onPolyline(2, line, nullptr, nullptr, -1);
  ASSERT_EQ(chain.sink.received.size(), 1u);
  expectPoint(chain.sink.received[0].points[0], {1, 2, 3}, 0);  // off: untouched
}

// Points, circles and arcs through the XY projector and through a plane projector onto x = 5.
TEST(GiProjectorTest, FlattensPointsCirclesAndArcs) {
  struct Row {
    const char* what;
    bool onPlaneX5;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*send)(QvGiConveyorGeometry&);
    const char* kind;
    std::vector<QvGePoint3d> points;  // what arrives (ellipse: its centre)
    QvGeVector3d normal;              // circle or arc normal; for polylines unused
  };
  const QvGeVector3d up7{0, 0, 7};
  // Static so that the captureless lambda can name it. It is set again on every run, because up7
  // is a local and its address holds only for the current one.
  static const QvGeVector3d* extrusionUp = nullptr;
  extrusionUp = &up7;
  const Row rows[] = {
      {"polyline", false,
       [](QvGiConveyorGeometry& g) {
         const QvGePoint3d p[2] = {{1, 2, 3}, {4, 5, 6}};
         const QvGeVector3d n{0, 0, 1};
         g.onPolyline(2, p, &n, extrusionUp, 4);
       },
       "polyline", {{1, 2, 0}, {4, 5, 0}}, {}},
      {"circle facing down", false,
       [](QvGiConveyorGeometry& g) { g.onCircle({1, 1, 9}, 2, {0, 0, -1}, nullptr); }, "circle",
       {{1, 1, 0}}, {0, 0, -1}},
      {"circle standing up", false,
       [](QvGiConveyorGeometry& g) { g.onCircle({1, 1, 9}, 2, {1, 0, 0}, nullptr); }, "ellipse",
       {{1, 1, 0}}, {}},
      {"circle of radius 0", false,
       [](QvGiConveyorGeometry& g) { g.onCircle({1, 1, 9}, 0, {1, 0, 0}, nullptr); }, "polyline",
       {{1, 1, 0}}, {}},
      {"arc tilted below", false,
       [](QvGiConveyorGeometry& g) {
         // The normal is tilted and not of unit length, and the sweep is a half turn. The
         // flattened curve is no longer circular, so an ellipse is expected.
         g.onArc({0, 0, 4}, 3, {0, 0.1, -1}, {1, 0, 0}, std::numbers::pi, 0, nullptr);
       },
       "ellipse", {{0, 0, 0}}, {}},
      {"arc flat", false,
       [](QvGiConveyorGeometry& g) {
         // Points hold the centre and then the end. The arc starts at (2, 3), and a quarter turn
         // about +z brings it to (2 - 3, 0) = (-1, 0).
         g.onArc({2, 0, 4}, 3, {0, 0, 1}, {0, 1, 0}, std::numbers::pi / 2, 0, nullptr);
       },
       "arc", {{2, 0, 0}, {-1, 0, 0}}, {0, 0, 1}},
      {"collinear arc", false,
       [](QvGiConveyorGeometry& g) { g.onArc3Points({0, 0, 1}, {1, 0, 2}, {2, 0, 3}, 1, nullptr); },
       "polyline", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}}, {}},
      {"point onto x = 5", true,
       [](QvGiConveyorGeometry& g) {
         const QvGePoint3d p[1] = {{1, 2, 3}};
         g.onPolyline(1, p, nullptr, nullptr, -1);
       },
       "polyline", {{5, 2, 3}}, {}},
      {"circle onto x = 5", true,
       [](QvGiConveyorGeometry& g) { g.onCircle({1, 2, 3}, 1, {-1, 0, 0}, nullptr); }, "circle",
       {{5, 2, 3}}, {-1, 0, 0}},
      {"text onto x = 5", true,
       [](QvGiConveyorGeometry& g) { g.onText({1, 2, 3}, {1, 1, 0}, {0, 0, 1}, u"A", 1, false, nullptr, nullptr); },
       "text", {{5, 2, 3}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QvGiRecorder sink;
    QvGiXYProjector xy;
    QvGiPlaneProjector plane;
    plane.setPlane(QvGePlane({5, 0, 0}, {1, 0, 0}));
    QvGiConveyorEntryPoint entry;
    // Both projectors are enabled below, but just the chosen one is joined to the entry and the
    // sink. The cast gives the two branches of the conditional a common type.
    QvGiConveyorNode& stage = row.onPlaneX5 ? static_cast<QvGiConveyorNode&>(plane) : xy;
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
    xy.enable();
    plane.enable();
    row.send(*entry.sink());
    ASSERT_EQ(sink.received.size(), 1u);
    const QvGiRecordedPrimitive& got = sink.received[0];
    EXPECT_EQ(got.kind, row.kind);
    if (got.kind == "ellipse") {
      expectPoint(got.ellipse.center(), row.points[0], 1e-12);
      // Every point of the ellipse lies on z = 0.
      for (double t : {0.0, 1.0, 2.0, 3.0})
        EXPECT_NEAR(got.ellipse.evaluatePoint(got.ellipse.startAngle() + t).z, 0.0, 1e-12);
      // An ellipse row lists a centre and no further points or normal, so the comparisons below do
      // not apply to it.
      continue;
    }
    ASSERT_EQ(got.points.size(), row.points.size());
    for (std::size_t i = 0; i < row.points.size(); ++i) expectPoint(got.points[i], row.points[i], 1e-12);
    if (got.kind == "circle" || got.kind == "arc") expectVector(got.normal, row.normal, 1e-12);
    if (got.kind == "polyline") {
      // The first row does send a normal, (0, 0, 1), and it has to be dropped on the way.
      EXPECT_FALSE(got.hasNormal);
      EXPECT_FALSE(got.hasExtrusion);  // (0, 0, 7) projects to zero
    }
  }
}

TEST(GiProjectorTest, AFullCircleStandingUpKeepsOneStartForBothEnds) {
  struct EndsSink : QvGiEmptyGeometry {
    void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* ends, std::int32_t kind,
                    const QvGeVector3d*) override {
      // A failed assertion returns from this callback alone; arcKind then stays -1 and the check
      // for 0 in the test body fails as well.
      ASSERT_NE(ends, nullptr);
      start = arc.startPoint();
      first = ends[0];
      second = ends[1];
      arcKind = kind;
      radii = {arc.majorRadius(), arc.minorRadius()};
    }
    QvGePoint3d start, first, second;
    // Starts at a value the test does not expect, so a callback that never came cannot pass for
    // kind 0.
    std::int32_t arcKind = -1;
    std::pair<double, double> radii;
  } sink;
  QvGiXYProjector xy;
  QvGiConveyorEntryPoint entry;
  xy.input().attachSource(entry);
  xy.output().setSink(&sink);
  xy.enable();
  entry.sink()->onCircle({0, 0, 5}, 2, {1, 0, 0}, nullptr);
  // Compared with tolerance 0: the two ends must be the start point itself, not the nearly equal
  // results of evaluating the curve at both limits.
  expectPoint(sink.first, sink.start, 0);
  expectPoint(sink.second, sink.start, 0);
  EXPECT_EQ(sink.arcKind, 0);
  EXPECT_NEAR(sink.radii.first, 2.0, 1e-12);
  // The circle lies in the plane x = 0. Seen along z it shrinks to a segment from y = -2 to y = 2,
  // which leaves a major radius of 2 and a minor radius of 0.
  EXPECT_NEAR(sink.radii.second, 0.0, 1e-12);
}

TEST(GiProjectorTest, ThePlaneProjectorTurnsVectorsAndNormalsOntoItsPlane) {
  QvGiPlaneProjector plane;
  plane.setPlane(QvGePlane({5, 0, 0}, {1, 0, 0}));
  expectVector(plane.normal(), {1, 0, 0}, 0);
  struct TextSink : QvGiEmptyGeometry {
    void onText(const QvGePoint3d&, const QvGeVector3d& direction, const QvGeVector3d&,
                const char16_t*, std::int32_t, bool, const QvGiTextStyle*,
                const QvGeVector3d*) override {
      got = direction;
    }
    void onShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes* faces,
                 const QvGiVertexAttributes* vertices) override {
      // Values are copied during the call, so the later checks do not depend on how long the
      // arrays passed in stay alive. Neither pointer is tested for null, so a shell sent here
      // needs both face and vertex normals.
      faceNormal = faces->normals[0];
      vertexNormals.assign(vertices->normals, vertices->normals + 3);
    }
    QvGeVector3d got, faceNormal;
    std::vector<QvGeVector3d> vertexNormals;
  } sink;
  QvGiConveyorEntryPoint entry;
  plane.input().attachSource(entry);
  plane.output().setSink(&sink);
  plane.enable();
  entry.sink()->onText({1, 2, 3}, {1, 1, 0}, {0, 0, 1}, u"A", 1, false, nullptr, nullptr);
  // The part along the plane's normal is taken away: (1, 1, 0) - 1 * (1, 0, 0) = (0, 1, 0).
  expectVector(sink.got, {0, 1, 0}, 1e-12);
  const QvGePoint3d corners[3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::int32_t faces[4] = {3, 0, 1, 2};
  const QvGeVector3d faceNormals[1] = {{-0.3, 0.2, 0}};
  const QvGeVector3d vertexNormals[3] = {{1, 0, 0}, {-1, 5, 0}, {0, 1, 1}};
  QvGiFaceAttributes faceData;
  faceData.normals = faceNormals;
  QvGiVertexAttributes vertexData;
  vertexData.normals = vertexNormals;
  entry.sink()->onShell(3, corners, 4, faces, nullptr, &faceData, &vertexData);
  // A normal becomes n or -n by the sign of its dot product with n = (1, 0, 0). Here that is -0.3,
  // so -n arrives at full length.
  expectVector(sink.faceNormal, {-1, 0, 0}, 0);
  expectVector(sink.vertexNormals[0], {1, 0, 0}, 0);
  expectVector(sink.vertexNormals[1], {-1, 0, 0}, 0);
  expectVector(sink.vertexNormals[2], {1, 0, 0}, 0);  // a dot product of 0 keeps n's side
  EXPECT_EQ(faceNormals[0].x, -0.3);                 // the caller's records are not touched
}

}  // namespace
