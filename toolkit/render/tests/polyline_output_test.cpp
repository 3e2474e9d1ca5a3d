// Polylines vertex by vertex: closing, repeated and damaged vertices, bulges as arcs of
// chords, wide segments with mitred and bevelled joints, fills and linetype generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/render/tests/line_pattern_fixture.h"
#include "toolkit/render/tests/test_values.h"

namespace {

// Draws small polylines through the toolkit's vertex-by-vertex interface and checks what reaches a
// recording device. A test sets a view scale, and FILLMODE where outline or fill matters, then
// passes a vertex list to the fixture, which feeds it to the toolkit between a begin and an end
// call. Results are read back as the device's text log, as strokes or as polygon calls, so
// expected numbers are drawing units times the view scale. The last test bypasses the polyline
// calls and draws a quad's edges directly.
struct V {
  double x, y;
  double bulge = 0.0;
  double width = 0.0;  // start and end width
};

class PolylineTest : public LinePatternTest {
 protected:
  void SetUp() override {
    LinePatternTest::SetUp();
    entity.type = kHctEntPolyline;
  }

  // The header that setFillMode creates is released and its pointer cleared before the base
  // teardown runs, so the base never meets a pointer to freed memory.
  void TearDown() override {
    hctSysFree(drawing.header);
    drawing.header = nullptr;
    LinePatternTest::TearDown();
  }

  // The closing edge is never passed as a vertex: the closed flag given at begin makes the toolkit
  // add it. A failed ASSERT here returns from this helper only, so the calling test goes on to its
  // own checks.
  void draw(const std::vector<V>& vertices, bool closed, HctLinetypeRecord* lt = nullptr,
            bool continuousPattern = false) {
    hctPolylineBegin(&drawing, closed ? 1 : 0, continuousPattern ? 1 : 0);
    for (const V& v : vertices) {
      HctPolylineVertex* record = hctPolylineIntakeRecord(&drawing);
      ASSERT_NE(record, nullptr);
      *record = HctPolylineVertex{};
      record->point = {v.x, v.y, 0};
      record->bulge = v.bulge;
      record->startWidth = record->endWidth = v.width;
      hctPolylineVertex(&drawing, nullptr, matrices, lt, nullptr);
    }
    hctPolylineEnd(&drawing, nullptr, matrices, lt, nullptr);
  }

  // FILLMODE from a default header.
  void setFillMode(int16_t on) {
    ASSERT_EQ(hctCreateHeader(&drawing), 1);
    drawing.header->fillmode = on;
  }

  // Every end point of every stroke.
  std::vector<DevicePoint> points() const {
    // Stroke order is kept, so front() is where drawing began and back() where it ended; a joint
    // between two strokes appears twice.
    std::vector<DevicePoint> out;
    for (const Stroke& s : strokes()) {
      out.push_back({double(s.x0), double(s.y0)});
      out.push_back({double(s.x1), double(s.y1)});
    }
    return out;
  }

  // Each drawn point lies within 1.5 device units of an expected one and each expected
  // point was drawn.
  void expectSamePoints(const std::vector<DevicePoint>& expected) const {
    // Matching both ways catches stray points as well as missing ones. Order and repeats do not
    // count, so a corner shared by two outlines needs listing once.
    const std::vector<DevicePoint> drawn = points();
    auto close = [](DevicePoint a, DevicePoint b) {
      return std::fabs(a.x - b.x) <= 1.5 && std::fabs(a.y - b.y) <= 1.5;
    };
    for (const DevicePoint& p : drawn) {
      bool found = false;
      for (const DevicePoint& e : expected) found = found || close(p, e);
      EXPECT_TRUE(found) << "unexpected point " << p.x << " " << p.y;
    }
    for (const DevicePoint& e : expected) {
      bool found = false;
      for (const DevicePoint& p : drawn) found = found || close(p, e);
      EXPECT_TRUE(found) << "missing point " << e.x << " " << e.y;
    }
  }
};

struct ThinCase {
  const char* name;
  std::vector<V> vertices;
  bool closed;
  const char* log;
};

TEST_F(PolylineTest, ThinPolylinesTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ThinCase cases[] = {
      {"open square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false,
       "moveTo 0 0\nlineTo 100 0\nlineTo 100 100\nlineTo 0 100\n"},
      {"closed square ends where it started", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true,
       "moveTo 0 0\nlineTo 100 0\nlineTo 100 100\nlineTo 0 100\nlineTo 0 0\n"},
      {"closed with the first vertex repeated last", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true,
       "moveTo 0 0\nlineTo 100 0\nlineTo 100 100\nlineTo 0 0\n"},
      {"repeated vertex draws no zero-length segment", {{0, 0}, {10, 0}, {10, 0}, {10, 10}},
       false, "moveTo 0 0\nlineTo 100 0\nlineTo 100 100\n"},
      {"two vertices", {{0, 0}, {10, 0}}, false, "moveTo 0 0\nlineTo 100 0\n"},
      {"a single vertex draws nothing", {{5, 5}}, true, ""},
      {"bulge on the last vertex of an open polyline is ignored", {{0, 0}, {10, 0, 1.0}},
       false, "moveTo 0 0\nlineTo 100 0\n"},
      {"a damaged vertex is left out", {{0, 0}, {nan, 3}, {10, 0}}, false,
       "moveTo 0 0\nlineTo 100 0\n"},
  };
  // Nothing here clears the device between cases, so comparing the whole log depends on scaledView
  // starting a fresh one.
  for (const ThinCase& c : cases) {
    SCOPED_TRACE(c.name);
    scaledView(10.0);
    draw(c.vertices, c.closed);
    EXPECT_EQ(device.text(), c.log);
  }
}

// A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. The 10-unit
// chord at scale 100 gives centre (500, 0) and radius 500.
TEST_F(PolylineTest, BulgeOneIsAHalfCircleOnTheRightSide) {
  for (double bulge : {1.0, -1.0}) {
    SCOPED_TRACE(bulge);
    scaledView(100.0);
    draw({{0, 0, bulge}, {10, 0}}, false);
    const std::vector<DevicePoint> p = points();
    // Four end points mean at least two chords, so a single straight line fails here; it also
    // guards front() and back() against an empty list.
    ASSERT_GE(p.size(), 4u) << device.text();
    EXPECT_EQ(p.front().x, 0);
    EXPECT_EQ(p.back().x, 1000);
    for (const DevicePoint& q : p) {
      EXPECT_NEAR(std::hypot(q.x - 500, q.y), 500, 2.0);
      // Counter-clockwise from the first vertex: right of the direction of travel.
      EXPECT_LE(q.y * bulge, 1.0);
    }
  }
}

TEST_F(PolylineTest, ClosingArcRunsFromTheLastVertexToTheFirst) {
  scaledView(100.0);
  draw({{0, 0}, {10, 0, 1.0}}, true);  // a straight edge, then a half circle back
  const std::vector<Stroke> s = strokes();
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s.front().x1, 1000);
  EXPECT_EQ(s.back().x1, 0);
  EXPECT_EQ(s.back().y1, 0);
  // Stroke 0 is the straight edge. The arc travels towards negative x, so its right-hand side is
  // positive y, with one unit of slack.
  for (size_t k = 1; k < s.size(); ++k) EXPECT_GE(s[k].y1, -1) << device.text();
}

TEST_F(PolylineTest, WideRightAngleTurnIsMitred) {
  setFillMode(0);  // outlines
  scaledView(10.0);
  draw({{0, 0, 0, 2}, {10, 0, 0, 2}, {10, 10, 0, 2}}, false);
  // Half the width is 1 unit, or 10 device units. At the corner (100, 0) the outer edges meet at
  // (110, -10) and the inner ones at (90, 10); the free ends stay square.
  expectSamePoints({{0, 10}, {0, -10}, {110, -10}, {90, 10}, {90, 100}, {110, 100}});
}

TEST_F(PolylineTest, WideTurnBackIsBevelled) {
  setFillMode(0);
  scaledView(10.0);
  draw({{0, 0, 0, 2}, {10, 0, 0, 2}, {1, 1, 0, 2}}, false);
  // The first segment ends square at its vertex; nothing reaches past it.
  const std::vector<DevicePoint> p = points();
  bool upper = false, lower = false;
  for (const DevicePoint& q : p) {
    // The path nearly reverses, so a mitre would reach about 180 device units beyond the vertex at
    // x = 100. The second segment's own square end reaches only about 101.
    EXPECT_LE(q.x, 108.0);
    upper = upper || (std::fabs(q.x - 100) <= 1 && std::fabs(q.y - 10) <= 1);
    lower = lower || (std::fabs(q.x - 100) <= 1 && std::fabs(q.y + 10) <= 1);
  }
  EXPECT_TRUE(upper && lower) << device.text();
}

TEST_F(PolylineTest, ClosedWideSquareIsMitredAtEveryCornerIncludingTheFirst) {
  setFillMode(0);
  scaledView(10.0);
  draw({{0, 0, 0, 2}, {10, 0, 0, 2}, {10, 10, 0, 2}, {0, 10, 0, 2}}, true);
  // Square ends at the first vertex would leave points such as (0, -10), which are not listed and
  // would fail.
  expectSamePoints({{-10, -10}, {110, -10}, {110, 110}, {-10, 110},
                    {10, 10}, {90, 10}, {90, 90}, {10, 90}});
}

TEST_F(PolylineTest, WideArcIsABandAlongTheRadiiCappedAtTheDiameter) {
  struct BandCase {
    double width;
    double inner, outer;  // device distances from the centre
  };
  // Width 0.2 is 20 device units, 10 either side of radius 500. Width 20 exceeds the arc's
  // diameter of 10 and is cut to it, so the band runs from the centre, 0, out to 1000.
  for (const BandCase& c : {BandCase{0.2, 490, 510}, BandCase{20, 0, 1000}}) {
    SCOPED_TRACE(c.width);
    setFillMode(0);
    scaledView(100.0);
    draw({{0, 0, 1.0, c.width}, {10, 0}}, false);
    const std::vector<DevicePoint> p = points();
    ASSERT_FALSE(p.empty());
    for (const DevicePoint& q : p) {
      const double d = std::hypot(q.x - 500, q.y);
      EXPECT_TRUE(std::fabs(d - c.inner) <= 2.5 || std::fabs(d - c.outer) <= 2.5)
          << q.x << " " << q.y;
    }
  }
}

TEST_F(PolylineTest, FilledWideSegmentIsNoOutline) {
  setFillMode(1);
  scaledView(10.0)->planBits = 1;  // record 0 looks at the polyline's plane
  draw({{0, 0, 0, 2}, {10, 0, 0, 2}}, false);
  EXPECT_TRUE(device.callsNamed("lineTo").empty()) << device.text();
  // Without this check, drawing nothing at all would also pass.
  EXPECT_FALSE(device.calls().empty());
}

// The first edge holds a 0.5 start dash, a 0.25 gap, five whole patterns (3.75) and a 0.5 end
// dash, exactly 5 units. A pattern carried on therefore opens the second edge with its gap, up to
// y = 250, while a restarted one opens with a dash.
TEST_F(PolylineTest, LinetypeGenerationDecidesWhereTheSecondEdgeStarts) {
  HctLinetypeRecord lt = linetypeOf({0.5, -0.25});
  for (bool continuous : {false, true}) {
    SCOPED_TRACE(continuous ? "one pattern over the polyline" : "pattern per vertex");
    scaledView(1000.0);
    draw({{0, 0}, {5, 0}, {5, 5}}, false, &lt, continuous);
    const std::vector<Stroke> all = strokes();
    const Stroke* second = nullptr;
    for (const Stroke& s : all) {
      // Requiring y1 > 0 skips strokes lying along the first edge. The pointer refers into the
      // local vector, which has to outlive it.
      if (!second && s.x0 == 5000 && s.y1 > 0) second = &s;
    }
    ASSERT_NE(second, nullptr) << device.text();
    if (continuous) {
      EXPECT_NEAR(second->y0, 250, 1);  // the gap after the first edge's last dash
    } else {
      EXPECT_NEAR(second->y0, 0, 1);    // its own centred start dash at the corner
      EXPECT_NEAR(second->y1, 500, 1);
    }
  }
}

}  // namespace

namespace {

TEST_F(PolylineTest, DashedWidePolylineIsFilledDashes) {
  HctLinetypeRecord lt = linetypeOf({0.5, -0.25});
  scaledView(1000.0)->planBits = 1;
  draw({{0, 0, 0, 0.1}, {10, 0, 0, 0.1}}, false, &lt);
  const std::vector<RecordedCall> fills = device.callsNamed("polygon");
  ASSERT_EQ(fills.size(), 14u) << device.text();  // as the thin 10-unit line: 14 dashes
  EXPECT_TRUE(device.callsNamed("lineTo").empty());
  for (const RecordedCall& fill : fills) {
    int32_t lo = fill.values[0], hi = fill.values[0];
    // Values alternate x and y, so steps of two measure a dash along the line and leave out its
    // width. The 12 inner dashes are 500 long and the two end dashes 375: 375 + 250 + 12 * 750 +
    // 375 = 10000.
    for (size_t k = 0; k < fill.values.size(); k += 2) {
      lo = std::min(lo, fill.values[k]);
      hi = std::max(hi, fill.values[k]);
    }
    EXPECT_TRUE(std::abs(hi - lo - 500) <= 1 || std::abs(hi - lo - 375) <= 1) << lo << " " << hi;
  }
}

}  // namespace

namespace {

TEST_F(PolylineTest, QuadEdgesRestartTheirPatternAtEveryCorner) {
  HctLinetypeRecord lt = linetypeOf({0.5, -0.25});
  HctViewState* view = scaledView(1000.0);
  // Replaces the polyline type set in SetUp, since these edges are drawn without the polyline
  // calls.
  entity.type = kHctEntLine;
  view->restartPatternPerVertex = 1;
  const HctPoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  hctDrawQuadEdges(&drawing, square, nullptr, matrices, &lt, nullptr, 0, nullptr);
  const std::vector<Stroke> s = strokes();
  ASSERT_EQ(s.size(), 4u * 14u) << device.text();
  for (int edge = 0; edge < 4; ++edge) {
    SCOPED_TRACE(edge);
    // With 14 dashes to an edge, edge 2 starts at stroke 28. A pattern running on past a corner
    // would move this dash off the corner or change its 375 length.
    const Stroke& first = s[edge * 14];
    EXPECT_NEAR(first.x0, square[edge].x * 1000, 1);
    EXPECT_NEAR(first.y0, square[edge].y * 1000, 1);
    EXPECT_NEAR(first.length(), 375, 1.5);
    EXPECT_NEAR(s[edge * 14 + 13].length(), 375, 1.5);
  }
}

}  // namespace
