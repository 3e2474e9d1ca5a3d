// Arcs, circles and ellipses as chords: segment counts, chord points against points computed
// here from the curve's own equation, the linetype fit, and what bad input leaves undrawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/test_values.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class CurveTest : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startWithEntity(kHctEntCircle);
    view = identityView(HctDeviceBox{0, 0, 1000, 1000});
    view->curveScale = 1.0;
    hctSetArcSegments(20);
  }

  // The device path as points: the first moveTo, then every lineTo.
  std::vector<DevicePoint> path() const {
    std::vector<DevicePoint> points;
    for (const RecordedCall& call : device.calls()) {
      const bool start = call.name == "moveTo" && points.empty();
      if (start || call.name == "lineTo") {
        points.push_back({1.0 * call.values[0], 1.0 * call.values[1]});
      }
    }
    return points;
  }

  size_t chords() const { return device.callsNamed("lineTo").size(); }

  void circle(HctPoint3d centre, double radius, double start = 0.0, double end = 2 * kPi) {
    hctDrawArc(&drawing, centre, start, end, radius, nullptr, matrices, 1, nullptr, &drawing,
               nullptr, nullptr);
  }
};

// Device coordinates are truncated: a computed point is within one unit of the exact one.
void expectNear(const DevicePoint& got, double x, double y) {
  EXPECT_LE(std::fabs(got.x - x), 1.0) << got.x << " vs " << x;
  EXPECT_LE(std::fabs(got.y - y), 1.0) << got.y << " vs " << y;
}

TEST_F(CurveTest, AutomaticSegmentsPerCircle) {
  struct Case {
    double radius, scale;
    int32_t expected;
  } cases[] = {
      {10, 1, 16},     // trunc(2 pi sqrt 10) = 19, down to a multiple of 4
      {100, 1, 60},    // 62 -> 60
      {1, 1, 4},       // 6 -> 4
      {0.01, 1, 4},    // below 4
      {1000, 1, 64},   // 198 capped
      {10, 100, 64},   // the scale counts like the radius
      {0, 1, 4},
      {-5, 1, 4},
      {kNaN, 1, 4},
      {kInf, 1, 64},
      {10, 0, 4},      // no scale set yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    view->curveScale = c.scale;
    EXPECT_EQ(hctAutoCircleSegments(view, c.radius), c.expected);
  }
  // Every radius gives a multiple of 4 within 4..64.
  view->curveScale = 1.0;
  for (double r = 0.001; r < 1e6; r *= 1.37) {
    const int32_t n = hctAutoCircleSegments(view, r);
    EXPECT_EQ(n % 4, 0) << r;
    EXPECT_GE(n, 4) << r;
    EXPECT_LE(n, 64) << r;
  }
  EXPECT_EQ(hctAutoCircleSegments(nullptr, 10), 4);
}

TEST_F(CurveTest, ChordCounts) {
  struct Case {
    const char* name;
    double sweep, radius;
    int32_t setting, expected;
  } cases[] = {
      {"full circle at 20 per quarter", 2 * kPi, 5, 20, 80},
      {"quarter arc", kPi / 2, 5, 20, 20},
      {"clockwise quarter", -kPi / 2, 5, 20, 20},
      {"5 degrees still 2", 5 * kPi / 180, 5, 20, 2},
      {"zero sweep", 0, 5, 20, 2},
      {"automatic radius 10", 2 * kPi, 10, 0, 16},
      {"more than a turn counts one turn", 1e12, 5, 50, 200},
      {"setting above 50 is 50", 2 * kPi, 5, 1000000, 200},
      {"negative setting is automatic", 2 * kPi, 10, -3, 16},
      {"non-finite sweep", kNaN, 5, 20, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hctArcSegmentCount(view, c.sweep, c.radius, c.setting), c.expected);
  }
}

TEST_F(CurveTest, SegmentSettingFollowsTheClipBoundaryMark) {
  hctSetArcSegments(7);
  hctSetCurveSegments(11);
  EXPECT_EQ(hctEntitySegmentSetting(&entity), 7);
  entity.flags |= kHctEntFlagClipBoundary;
  EXPECT_EQ(hctEntitySegmentSetting(&entity), 11);
  EXPECT_EQ(hctEntitySegmentSetting(nullptr), 7);
}

TEST_F(CurveTest, CircleIsEightyChordsOnTheCircle) {
  view->records[0].clampedRect = HctDeviceBox{0, 0, 10000, 10000};
  circle({5000, 5000, 0}, 4000);  // big enough on the device for all 80
  const std::vector<DevicePoint> points = path();
  ASSERT_EQ(chords(), 80u);
  ASSERT_EQ(points.size(), 81u);
  for (size_t k = 0; k < points.size(); ++k) {
    const double t = 2 * kPi * static_cast<double>(k) / 80.0;
    expectNear(points[k], 5000 + 4000 * std::cos(t), 5000 + 4000 * std::sin(t));
  }
  EXPECT_EQ(device.callsNamed("moveTo").size(), 1u);  // one connected path
}

// Chords are handed on in runs of 64: circles of more chords than one run are still one
// connected path through the points on the circle, the runs meeting without a gap.
TEST_F(CurveTest, ACircleOfSeveralRunsIsOnePathOnTheCircle) {
  view->records[0].clampedRect = HctDeviceBox{0, 0, 100000, 100000};
  for (int32_t setting : {16, 33, 50}) {
    SCOPED_TRACE(setting);
    hctSetArcSegments(setting);
    hctResetDevicePen();
    device.clear();
    circle({50000, 50000, 0}, 40000);
    const size_t n = 4 * static_cast<size_t>(setting);
    const std::vector<DevicePoint> points = path();
    ASSERT_EQ(chords(), n);
    ASSERT_EQ(points.size(), n + 1);
    for (size_t k = 0; k < points.size(); ++k) {
      const double t = 2 * kPi * static_cast<double>(k) / static_cast<double>(n);
      expectNear(points[k], 50000 + 40000 * std::cos(t), 50000 + 40000 * std::sin(t));
    }
    EXPECT_EQ(device.callsNamed("moveTo").size(), 1u);
  }
}

TEST_F(CurveTest, ArcRunsFromStartToEndEitherWay) {
  view->records[0].clampedRect = HctDeviceBox{0, 0, 10000, 10000};
  circle({5000, 5000, 0}, 3000, kPi / 2, kPi);  // counter-clockwise quarter
  std::vector<DevicePoint> points = path();
  ASSERT_EQ(chords(), 20u);
  expectNear(points.front(), 5000, 8000);
  expectNear(points.back(), 2000, 5000);
  device.clear();
  hctResetDevicePen();
  circle({5000, 5000, 0}, 3000, kPi, kPi / 2);  // negative sweep: clockwise back
  points = path();
  ASSERT_EQ(chords(), 20u);
  expectNear(points.front(), 2000, 5000);
  expectNear(points.back(), 5000, 8000);
  expectNear(points[10], 5000 + 3000 * std::cos(0.75 * kPi), 5000 + 3000 * std::sin(0.75 * kPi));
}

// With a fixed setting a circle small on the page is drawn with fewer chords than the
// setting's: the fewest, a multiple of 4 per circle, that stay within half a device unit of
// it at the most stretching record's scale; its chords stay on the circle. While the
// display-list cache records in finer units the device's unit counts; viewport clip
// boundaries and a measuring pass keep the setting's count.
TEST_F(CurveTest, AnArcSmallOnThePageGetsTheChordsThatKeepWithinHalfAUnitOfIt) {
  struct Case {
    const char* name;
    double radius, stretch, sweep;
    size_t expected;
  } cases[] = {
      {"radius 10: 12, not 80", 10, 1, 2 * kPi, 12},
      {"radius 100: 32", 100, 1, 2 * kPi, 32},
      {"radius 400: 64", 400, 1, 2 * kPi, 64},
      {"radius 1000 keeps the setting's 80", 1000, 1, 2 * kPi, 80},
      {"radius 10 stretched ten times counts as 100", 10, 10, 2 * kPi, 32},
      {"radius 1000 shrunk ten times counts as 100", 1000, 0.1, 2 * kPi, 32},
      {"a third of a unit: 4", 0.3, 1, 2 * kPi, 4},
      {"a quarter of radius 10: 3", 10, 1, kPi / 2, 3},
      {"a sliver keeps 2", 10, 1, 0.01, 2},
  };
  view->records[0].clampedRect = HctDeviceBox{0, 0, 4000, 4000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    hctResetDevicePen();
    hctMatrixSetIdentity(&matrices[0]);
    matrices[0].m[0][0] = matrices[0].m[1][1] = matrices[0].m[2][2] = c.stretch;
    matrices[0].m[3][0] = matrices[0].m[3][1] = 2000;
    circle({0, 0, 0}, c.radius, 0, c.sweep);
    ASSERT_EQ(chords(), c.expected);
    const double r = c.radius * c.stretch;
    const std::vector<DevicePoint> points = path();
    for (size_t k = 0; k < points.size(); ++k) {
      EXPECT_NEAR(std::hypot(points[k].x - 2000, points[k].y - 2000), r, 1.5);
      if (k == 0) continue;  // the chord's middle: half a unit inside, truncation aside
      const double mx = (points[k].x + points[k - 1].x) / 2, my = (points[k].y + points[k - 1].y) / 2;
      EXPECT_NEAR(std::hypot(mx - 2000, my - 2000), r, 0.5 + 1.5);
    }
  }
  view->records[0].clampedRect = HctDeviceBox{0, 0, 1000, 1000};
  hctMatrixSetIdentity(&matrices[0]);
  const auto chordsOfRadius10 = [&] {
    device.clear();
    hctResetDevicePen();
    circle({500, 500, 0}, 10);
    return chords();
  };
  // A turned record stretches as much as a straight one.
  const double a = 0.6;
  matrices[0].m[0][0] = matrices[0].m[1][1] = std::cos(a);
  matrices[0].m[0][1] = std::sin(a);
  matrices[0].m[1][0] = -std::sin(a);
  EXPECT_EQ(chordsOfRadius10(), 12u);
  // Stretched along one axis only: the longer axis counts.
  hctMatrixSetIdentity(&matrices[0]);
  matrices[0].m[1][1] = 10;
  matrices[0].m[3][1] = -4500;  // the centre stays at (500, 500)
  EXPECT_EQ(chordsOfRadius10(), 32u);
  hctMatrixSetIdentity(&matrices[0]);
  // A measuring pass strokes nothing: its chords are the primitives counted for the ticks.
  hctRenderState()->measuringPass = 1;
  const uint64_t ticksBefore = hctTicksCounted();
  EXPECT_EQ(chordsOfRadius10(), 0u);
  EXPECT_EQ(hctTicksCounted() - ticksBefore, 80u);
  hctRenderState()->measuringPass = 0;
  view->precisionFactor = 0.1;  // each unit drawn is a tenth of the device's
  EXPECT_EQ(chordsOfRadius10(), 4u);
  view->precisionFactor = 1.0;
  hctSetCurveSegments(9);
  entity.flags |= kHctEntFlagClipBoundary;
  EXPECT_EQ(chordsOfRadius10(), 36u);
  entity.flags &= static_cast<uint8_t>(~kHctEntFlagClipBoundary);
  EXPECT_EQ(chordsOfRadius10(), 12u);
}

TEST_F(CurveTest, ShortArcGetsTwoChords) {
  circle({500, 500, 0}, 400, 0, 5 * kPi / 180);
  EXPECT_EQ(chords(), 2u);
}

TEST_F(CurveTest, LinetypeFitMakesWholePatterns) {
  HctHeader header;
  hctSetDefaultHeader(&header);
  header.ltscale = 2.0;
  drawing.header = &header;
  HctLinetypeRecord linetype{};
  linetype.patternLength = 0.5;  // with LTSCALE 2 and entity scale 1: one pattern is 1.0
  struct Case {
    const char* name;
    double patternsLong;
    double scaleAfter;
  } cases[] = {
      {"2.1 patterns stretch to 2", 2.1, 2.1 / 2},
      {"2.3 patterns compress to 3", 2.3, 2.3 / 3},
      {"1.1 patterns compress to 2", 1.1, 1.1 / 2},
      {"a whole number stays", 3.0, 1.0},
      {"shorter than one pattern keeps its scale", 0.6, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    entity.linetypeScale = 1.0;
    const double radius = c.patternsLong / kPi;  // a half circle of that length
    hctDrawArc(&drawing, {0, 0, 0}, 0, kPi, radius, nullptr, matrices, 0, &linetype, &drawing,
               nullptr, nullptr);
    EXPECT_NEAR(entity.linetypeScale, c.scaleAfter, 1e-12);
  }
  drawing.header = nullptr;
}

TEST_F(CurveTest, MeasuringWidensTheBoxAndDrawsNothing) {
  HctTextBox box{{1e300, 1e300, 0, 1}, {-1e300, -1e300, 0, 1}};
  hctDrawArc(&drawing, {10, 20, 0}, 0, 2 * kPi, 5, nullptr, matrices, 0, nullptr, &drawing,
             &box, nullptr);
  EXPECT_TRUE(device.calls().empty());
  EXPECT_NEAR(box.min.x, 5, 1e-9);
  EXPECT_NEAR(box.max.x, 15, 1e-9);
  EXPECT_NEAR(box.min.y, 15, 0.05);  // chords of 80: the extreme points are vertices
  EXPECT_NEAR(box.max.y, 25, 0.05);
}

TEST_F(CurveTest, NonFiniteArcsDrawNothing) {
  struct Case {
    const char* name;
    HctPoint3d centre;
    double start, end, radius;
  } cases[] = {
      {"radius NaN", {500, 500, 0}, 0, 1, kNaN},
      {"radius infinite", {500, 500, 0}, 0, 1, kInf},
      {"start NaN", {500, 500, 0}, kNaN, 1, 10},
      {"end infinite", {500, 500, 0}, 0, kInf, 10},
      {"centre NaN", {kNaN, 500, 0}, 0, 1, 10},
      {"centre z infinite", {500, 500, -kInf}, 0, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctTextBox box{{0, 0, 0, 1}, {0, 0, 0, 1}};
    hctDrawArc(&drawing, c.centre, c.start, c.end, c.radius, nullptr, matrices, 1, nullptr,
               &drawing, &box, nullptr);
    EXPECT_TRUE(device.calls().empty());
    EXPECT_EQ(box.max.x, 0.0);
  }
}

TEST_F(CurveTest, HugeSweepIsOneBoundedTurn) {
  hctSetArcSegments(50);
  view->records[0].clampedRect = HctDeviceBox{0, 0, 10000, 10000};
  circle({5000, 5000, 0}, 4500, 0, 1e15);  // big enough on the device for all 200
  EXPECT_EQ(chords(), 200u);
}

TEST_F(CurveTest, MovePointTowardAndDirectionAngle) {
  HctPoint3d p{1, 1, 1};
  hctMovePointToward(&p, {4, 5, 1}, 2.5);  // a 3-4-5 direction
  EXPECT_NEAR(p.x, 2.5, 1e-12);
  EXPECT_NEAR(p.y, 3.0, 1e-12);
  EXPECT_NEAR(p.z, 1.0, 1e-12);
  hctMovePointToward(&p, p, 3);  // no direction: stays
  EXPECT_NEAR(p.x, 2.5, 1e-12);
  hctMovePointToward(&p, {9, 9, 9}, kNaN);
  EXPECT_NEAR(p.x, 2.5, 1e-12);
  EXPECT_NEAR(hctDirectionAngle({0, 0, 0}, {-1, 0, 0}), kPi, 1e-12);
  EXPECT_NEAR(hctDirectionAngle({1, 1, 0}, {2, 2, 5}), kPi / 4, 1e-12);
  EXPECT_NEAR(hctDirectionAngle({0, 0, 0}, {0, -3, 0}), -kPi / 2, 1e-12);
}

// --- Ellipses ---------------------------------------------------------------------------

class EllipseTest : public CurveTest {
 protected:
  void SetUp() override {
    CurveTest::SetUp();
    entity.type = kHctEntEllipse;
  }

  int32_t draw(const HctEllipseData& e) {
    return hctDrawEllipse(&drawing, &e, nullptr, matrices, nullptr, &drawing);
  }

  // Checks the path against centre + cos t major + sin t minor at n + 1 evenly spaced
  // parameters from start over sweep.
  void expectOnEllipse(HctPoint3d centre, HctPoint3d major, HctPoint3d minor, double start,
                       double sweep, size_t n) {
    const std::vector<DevicePoint> points = path();
    ASSERT_EQ(points.size(), n + 1);
    for (size_t k = 0; k <= n; ++k) {
      const double t = start + sweep * static_cast<double>(k) / static_cast<double>(n);
      expectNear(points[k], centre.x + std::cos(t) * major.x + std::sin(t) * minor.x,
                 centre.y + std::cos(t) * major.y + std::sin(t) * minor.y);
    }
  }
};

TEST_F(EllipseTest, FullEllipseMatchesItsEquation) {
  const HctEllipseData e{{500, 500, 0}, {300, 100, 0}, 0.5, 0, 2 * kPi};
  ASSERT_EQ(draw(e), 1);
  EXPECT_EQ(chords(), 80u);
  // Minor axis: the major axis turned a quarter counter-clockwise, times the ratio.
  expectOnEllipse(e.center, e.majorAxis, {-50, 150, 0}, 0, 2 * kPi, 80);
}

TEST_F(EllipseTest, PartialEllipsesAndTheLongWayRound) {
  struct Case {
    const char* name;
    HctPoint3d major;
    double start, end, sweep;
  } cases[] = {
      {"quarter", {0, 300, 0}, 0.25, 0.25 + kPi / 2, kPi / 2},
      {"end below start goes the long way", {-200, -200, 0}, 1.0, 0.5, 2 * kPi - 0.5},
      {"equal parameters are a full turn", {300, 0, 0}, 2.0, 2.0, 2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    hctResetDevicePen();
    const HctEllipseData e{{500, 500, 0}, c.major, 0.4, c.start, c.end};
    ASSERT_EQ(draw(e), 1);
    const size_t n = static_cast<size_t>(hctArcSegmentCount(view, c.sweep, 1, 20));
    expectOnEllipse(e.center, c.major, {-0.4 * c.major.y, 0.4 * c.major.x, 0}, c.start, c.sweep,
                    n);
  }
}

TEST_F(EllipseTest, ExtrudedEllipseTurnsItsMinorAxisAroundTheNormal) {
  entity.extrusion = {0, 0, -1};
  hctUpdateExtrusionFlag(&entity);
  const HctEllipseData e{{500, 500, 0}, {300, 100, 0}, 0.5, 0, kPi};
  ASSERT_EQ(draw(e), 1);
  // Minor axis direction = normal x major = (100, -300), times the ratio.
  expectOnEllipse(e.center, e.majorAxis, {50, -150, 0}, 0, kPi, 40);
}

TEST_F(EllipseTest, BadEllipsesDrawNothing) {
  const HctEllipseData cases[] = {
      {{kNaN, 0, 0}, {1, 0, 0}, 0.5, 0, 1},
      {{0, 0, 0}, {kInf, 0, 0}, 0.5, 0, 1},
      {{0, 0, 0}, {1, 0, 0}, kNaN, 0, 1},
      {{0, 0, 0}, {1, 0, 0}, 0.5, -kInf, 1},
      {{0, 0, 0}, {1, 0, 0}, 0.5, 1e308, -1e308},
  };
  for (const HctEllipseData& e : cases) {
    EXPECT_EQ(draw(e), 1);
  }
  EXPECT_EQ(hctDrawEllipse(&drawing, nullptr, nullptr, matrices, nullptr, &drawing), 1);
  EXPECT_TRUE(device.calls().empty());
}

TEST_F(EllipseTest, MemoryShortageIsReported) {
  hctSetLastError(0);
  hctSysFailAllocationAfter(0);
  const HctEllipseData e{{500, 500, 0}, {300, 100, 0}, 0.5, 0, 2 * kPi};
  EXPECT_EQ(draw(e), 0);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(hctGetLastError(), 246);
  EXPECT_TRUE(device.calls().empty());
}

}  // namespace
