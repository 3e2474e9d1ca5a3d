// Linetype patterns laid along curves: the applier's fit of whole cycles on open and closed
// curves, its fallbacks to a continuous line, and the linetyper stage that dashes lines,
// polylines, circles, arcs and lightweight polylines on their way to the destination.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ge/ge_messages.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/line3d.h"
#include "kit/ge/polyline3d.h"
#include "kit/gi/polyline.h"
#include "kit/gi/simplifier/linetyper.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_object.h"

namespace {

QvGiLinetypePattern patternOf(std::vector<double> lengths) {
  QvGiLinetypePattern pattern;
  pattern.flags = 0;
  for (double length : lengths) {
    QvGiLinetypeElement e;
    e.length = length;
    pattern.elements.push_back(e);
  }
  return pattern;
}

// What the applier reported: a dash as its two parameters, a dot as one.
struct Reported {
  std::vector<std::vector<double>> pieces;
};

class Taker : public QvGiLinetypeApplier::SegTaker, public Reported {
 public:
  void putDot(double param) override { pieces.push_back({param}); }
  void putDash(double from, double to) override { pieces.push_back({from, to}); }
  void putSymbol(double param, const QvGiLinetypeElement&) override { symbols.push_back(param); }
  std::vector<double> symbols;
};

bool same(const QvGePoint3d& a, const QvGePoint3d& b) { return a.distance(b) < 1e-9; }

QvGePolyline3d straight(double length) {
  const QvGePoint3d ends[2] = {{0, 0, 0}, {length, 0, 0}};
  return QvGePolyline3d(2, ends);
}

void expectPieces(const std::vector<std::vector<double>>& got,
                  const std::vector<std::vector<double>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << "piece " << i;
    for (std::size_t k = 0; k < want[i].size(); ++k)
      EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << "piece " << i;
  }
}

struct FitCase {
  const char* name;
  std::vector<double> pattern;
  double length;
  std::int32_t mode;
  std::vector<std::vector<double>> pieces;
  bool drawn = true;
};

TEST(LinetypeApplier, LaysWholeCyclesAndSharesTheLeftoverBetweenTheEnds) {
  const std::vector<FitCase> cases = {
      // A dash-first pattern starts and ends with a dash of (a + r) / 2.
      {"open dash gap", {0.5, -0.5}, 3.4, QvGiLinetypeApplier::kOpen,
       {{0, 0.45}, {0.95, 1.45}, {1.95, 2.45}, {2.95, 3.4}}},
      // Closed: three cycles stretched by 3.4 / 3.
      {"closed dash gap", {0.5, -0.5}, 3.4, QvGiLinetypeApplier::kFitClosed,
       {{0, 0.5 * 3.4 / 3}, {3.4 / 3, 1.5 * 3.4 / 3}, {2 * 3.4 / 3, 2.5 * 3.4 / 3}}},
      // Dot and gap: a dot at each end, the outer gaps g + r / 2.
      {"dot gap", {0, -0.25}, 1.1, QvGiLinetypeApplier::kOpen,
       {{0}, {0.3}, {0.55}, {0.8}, {1.1}}},
      // Dash, gap, dot, gap over an L shape of length 4 (the corner makes no difference).
      {"dash dot", {1, -0.25, 0, -0.25}, 4.0, QvGiLinetypeApplier::kOpen,
       {{0, 1}, {1.25}, {1.5, 2.5}, {2.75}, {3, 4}}},
      // A solid pattern is one dash over the whole curve.
      {"solid", {2.0}, 3.0, QvGiLinetypeApplier::kOpen, {{0, 3}}},
      // A cycle longer than the curve: drawn solid.
      {"longer than the curve", {5, -5}, 3.0, QvGiLinetypeApplier::kOpen, {{0, 3}}},
      // Lengths that add up to nothing or are not numbers are never walked: solid when a dash
      // shows, else declined.
      {"zero cycle", {1e-12, -1e-12}, 3.0, QvGiLinetypeApplier::kOpen, {}, false},
      {"NaN dash", {std::numeric_limits<double>::quiet_NaN(), -0.5}, 3.0,
       QvGiLinetypeApplier::kOpen, {}, false},
      {"NaN gap", {0.5, -std::numeric_limits<double>::quiet_NaN()}, 3.0,
       QvGiLinetypeApplier::kOpen, {{0, 3}}},
      {"infinite gap", {0.5, -std::numeric_limits<double>::infinity()}, 3.0,
       QvGiLinetypeApplier::kOpen, {{0, 3}}},
      // A curve too short to measure gets a dot at its start.
      {"point", {0.5, -0.5}, 0.0, QvGiLinetypeApplier::kOpen, {{0}}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    QvGiLinetypeApplier applier;
    applier.loadPattern(patternOf(c.pattern), 1.0);
    Taker taker;
    EXPECT_EQ(applier.dashCurve(straight(c.length), taker, c.mode), c.drawn);
    expectPieces(taker.pieces, c.pieces);
  }
}

TEST(LinetypeApplier, ScaleStretchesThePatternAndClosedCurvesFitByTheirEnds) {
  QvGiLinetypeApplier applier;
  applier.loadPattern(patternOf({0.25, -0.25}), 2.0);
  // A square of side 1 is closed, so closing mode 0 fits four cycles to it.
  const QvGePoint3d square[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  Taker taker;
  EXPECT_TRUE(applier.dashCurve(QvGePolyline3d(5, square), taker,
                                QvGiLinetypeApplier::kFitIfClosed));
  expectPieces(taker.pieces, {{0, 0.5}, {1, 1.5}, {2, 2.5}, {3, 3.5}});
}

TEST(LinetypeApplier, RepetitionsAreBoundedAndPastTheBoundTheCurveIsSolid) {
  QvGiLinetypeApplier applier;
  applier.loadPattern(patternOf({0.5, -0.5}), 1.0);
  Taker atBound;
  applier.dashCurve(straight(50000.0), atBound, QvGiLinetypeApplier::kOpen);
  EXPECT_EQ(atBound.pieces.size(), 50001u);
  Taker past;
  applier.dashCurve(straight(50001.0), past, QvGiLinetypeApplier::kOpen);
  expectPieces(past.pieces, {{0, 50001}});
  // A far coordinate and a tiny scale: still one piece, not a walk of a billion dashes.
  applier.loadPattern(patternOf({0.5, -0.5}), 1e-9);
  const QvGePoint3d far[2] = {{1e12, 0, 0}, {1e12 + 10, 0, 0}};
  Taker tiny;
  applier.dashCurve(QvGePolyline3d(2, far), tiny, QvGiLinetypeApplier::kOpen);
  EXPECT_EQ(tiny.pieces.size(), 1u);
}

TEST(LinetypeApplier, PatternsWithoutAVisibleDashDeclineAndLeadingGapsGetADot) {
  QvGiLinetypeApplier applier;
  // Gaps and dots only, on a curve shorter than one cycle: the caller decides.
  applier.loadPattern(patternOf({0, -2}), 1.0);
  Taker taker;
  EXPECT_FALSE(applier.dashCurve(straight(1.0), taker, QvGiLinetypeApplier::kOpen));
  EXPECT_TRUE(taker.pieces.empty());
  // An empty pattern becomes one dot, which fits nothing.
  applier.loadPattern(QvGiLinetypePattern{}, 1.0);
  ASSERT_EQ(applier.pattern().elements.size(), 1u);
  EXPECT_FALSE(applier.dashCurve(straight(1.0), taker, QvGiLinetypeApplier::kOpen));
  // A pattern that starts with a gap gets a dot in front of it; a dash-first one is kept.
  applier.loadPattern(patternOf({-0.2, 0.5}), 1.0);
  ASSERT_EQ(applier.pattern().elements.size(), 3u);
  EXPECT_EQ(applier.pattern().elements[0].length, 0.0);
  applier.loadPattern(patternOf({0.5, -0.2}), 1.0);
  EXPECT_EQ(applier.pattern().elements.size(), 2u);
}

TEST(LinetypeApplier, UnboundedCurveIsRefused) {
  QvGiLinetypeApplier applier;
  applier.loadPattern(patternOf({0.5, -0.5}), 1.0);
  Taker taker;
  const QvGeLine3d line(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0));
  try {
    applier.dashCurve(line, taker, QvGiLinetypeApplier::kOpen);
    ADD_FAILURE() << "an infinite line was dashed";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvGeDegenerateGeometry);
  }
}

TEST(LinetypeApplier, SymbolsSitWhereTheirElementEndsAndNotPastTheCurve) {
  QvGiLinetypePattern pattern = patternOf({1, -0.5, -0.5});
  pattern.elements[1].flags = QvGiLinetypeElement::kText;
  QvGiLinetypeApplier applier;
  applier.loadPattern(pattern, 1.0);
  Taker taker;
  applier.dashCurve(straight(4.0), taker, QvGiLinetypeApplier::kFitClosed);
  EXPECT_EQ(taker.symbols, (std::vector<double>{1.5, 3.5}));
}

// ---- The linetyper stage -------------------------------------------------------------------

// A shape or text as it reached the destination, with the style it came in.
struct Symbol {
  QvGePoint3d position;
  QvGeVector3d direction, up;
  std::u16string text;
  std::int32_t shape = -1;
  QvGiTextStyle style;
};

// Keeps the polylines, shapes and texts that reach the end of the conveyor.
class Sink : public QvGiGeometrySimplifier {
 public:
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override {
    lines.emplace_back(points, points + count);
  }
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t* characters, std::int32_t count, bool, const QvGiTextStyle* style,
              const QvGeVector3d*) override {
    symbols.push_back({position, direction, up, std::u16string(characters, count), -1, *style});
  }
  void onShape(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
               std::int32_t number, const QvGiTextStyle* style, const QvGeVector3d*) override {
    symbols.push_back({position, direction, up, {}, number, *style});
  }
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                 const QvGeVector3d*) override {
    polygons.emplace_back(points, points + count);
  }
  std::vector<std::vector<QvGePoint3d>> lines;
  std::vector<std::vector<QvGePoint3d>> polygons;
  std::vector<Symbol> symbols;
};

class LinetyperTest : public testing::Test {
 protected:
  LinetyperTest() : linetyper(&sink) {
    QvGiDeviationTable deviations;
    for (int kind = 0; kind < 5; ++kind) deviations.append(1e-3);
    linetyper.setDeviation(deviations);
  }
  double length(const std::vector<QvGePoint3d>& line) const {
    double sum = 0;
    for (std::size_t i = 1; i < line.size(); ++i) sum += line[i].distance(line[i - 1]);
    return sum;
  }
  Sink sink;
  QvGiLinetyperImpl linetyper;
};

TEST_F(LinetyperTest, ContinuousOrTooFinePatternsLeaveLinesWhole) {
  const QvGePoint3d line[2] = {{0, 0, 0}, {10, 0, 0}};
  struct Case {
    const char* name;
    QvGiLinetypePattern pattern;
    double shortest;
  } cases[] = {{"no gaps", patternOf({1.0}), 0.0},
               {"too fine", patternOf({0.5, -0.5}), 2.0},
               {"empty", patternOf({}), 0.0},
               {"zero cycle", patternOf({0.0, -0.0}), 0.0},
               {"NaN", patternOf({std::numeric_limits<double>::quiet_NaN(), -1}), 0.0},
               // Elements of 0.5 on average against a device unit of 0.3.
               {"elements too fine", patternOf({0.0001, -0.5, -0.9999, -0.5}), 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.lines.clear();
    EXPECT_FALSE(linetyper.setPattern(c.pattern, 1.0, c.shortest));
    linetyper.onPolyline(2, line, nullptr, nullptr, -1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].size(), 2u);
  }
}

TEST_F(LinetyperTest, DotAndGapShowsWhileItsCycleDoes) {
  EXPECT_TRUE(linetyper.setPattern(patternOf({0, -0.5}), 1.0, 0.3));
  EXPECT_FALSE(linetyper.setPattern(patternOf({0, -0.5}), 1.0, 0.6));
  EXPECT_FALSE(linetyper.setPattern(patternOf({0.1, -0.4}), 1.0, 0.3));
}

TEST_F(LinetyperTest, DashesKeepTheCornersTheyCross) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({1, -0.5}), 1.0));
  const QvGePoint3d ell[3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  linetyper.onPolyline(3, ell, nullptr, nullptr, -1);
  ASSERT_EQ(sink.lines.size(), 3u);
  const std::vector<QvGePoint3d> corner = {{1.5, 0, 0}, {2, 0, 0}, {2, 0.5, 0}};
  ASSERT_EQ(sink.lines[1].size(), corner.size());
  for (std::size_t i = 0; i < corner.size(); ++i)
    EXPECT_TRUE(same(sink.lines[1][i], corner[i])) << i;
  EXPECT_TRUE(same(sink.lines[0].front(), {0, 0, 0}));
  EXPECT_TRUE(same(sink.lines[2].back(), {2, 2, 0}));
}

TEST_F(LinetyperTest, CirclesFitWholeCyclesAndArcsEndWithEqualDashes) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({0.5, -0.5}), 1.0));
  linetyper.onCircle({0, 0, 0}, 1.0, {0, 0, 1}, nullptr);
  // 2 pi is six cycles stretched to fit: six dashes of the same length.
  ASSERT_EQ(sink.lines.size(), 6u);
  for (const auto& dash : sink.lines) EXPECT_NEAR(length(dash), std::numbers::pi / 6, 1e-3);
  sink.lines.clear();
  linetyper.onArc({0, 0, 0}, 1.0, {0, 0, 1}, {1, 0, 0}, std::numbers::pi, 0, nullptr);
  ASSERT_EQ(sink.lines.size(), 4u);
  EXPECT_NEAR(length(sink.lines.front()), length(sink.lines.back()), 1e-6);
  EXPECT_NEAR(length(sink.lines.front()), (0.5 + std::numbers::pi - 3) / 2, 1e-3);
  // A closed ellipse is dashed as its samples, open: whole cycles with the leftover shared by
  // the dashes at its start and end, which meet at the end of its major axis.
  sink.lines.clear();
  const QvGeEllipArc3d ellipse({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  linetyper.onEllipArc(ellipse, nullptr, 0, nullptr);
  double perimeter = 0;
  for (const auto& dash : sink.lines) perimeter += length(dash);
  perimeter += 9 * 0.5;  // the gaps
  ASSERT_EQ(sink.lines.size(), 10u);
  const double end = (0.5 + perimeter - 9) / 2;
  EXPECT_NEAR(length(sink.lines.front()), end, 1e-9);
  EXPECT_NEAR(length(sink.lines.back()), end, 1e-9);
  EXPECT_TRUE(same(sink.lines.front().front(), {2, 0, 0}));
  EXPECT_TRUE(same(sink.lines.back().back(), {2, 0, 0}));
}

TEST_F(LinetyperTest, GapsOnlyPatternPutsADotAtEveryVertex) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({0, -20}), 1.0));
  const QvGePoint3d chain[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  linetyper.onPolyline(3, chain, nullptr, nullptr, -1);
  ASSERT_EQ(sink.lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(sink.lines[i].size(), 1u);
    EXPECT_TRUE(same(sink.lines[i][0], chain[i]));
  }
  // A circle broken into its samples in the same case shows one place: a dot at its start,
  // twice.
  sink.lines.clear();
  linetyper.onCircle({0, 0, 0}, 1, {0, 0, 1}, nullptr);
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0].size(), 1u);
  EXPECT_TRUE(same(sink.lines[0][0], sink.lines[1][0]));
}

TEST_F(LinetyperTest, BadCoordinatesDrawWithoutAWalk) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({0.5, -0.5}), 1.0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QvGePoint3d broken[2] = {{0, 0, 0}, {nan, 0, 0}};
  linetyper.onPolyline(2, broken, nullptr, nullptr, -1);
  const QvGePoint3d far[2] = {{-1e300, 0, 0}, {1e300, 0, 0}};
  linetyper.onPolyline(2, far, nullptr, nullptr, -1);
  const QvGePoint3d overflowing[2] = {{-1.5e308, 0, 0}, {1.5e308, 0, 0}};
  linetyper.onPolyline(2, overflowing, nullptr, nullptr, -1);
  EXPECT_EQ(sink.lines.size(), 3u);
}

// A polyline in the XY plane: straight segments, or arcs through a given middle point, with a
// uniform width or widths at its vertices.
class StraightPolyline : public QvStaticRxObject<QvGiPolyline> {
 public:
  std::vector<QvGePoint3d> points;
  bool isClosed = false;
  bool continuous = false;
  double uniform = 0;
  std::vector<std::pair<double, double>> widths;
  std::map<std::uint32_t, QvGePoint3d> arcThrough;

  std::uint32_t vertexCount() const override { return std::uint32_t(points.size()); }
  bool closed() const override { return isClosed; }
  QvGeVector3d planeNormal() const override { return {0, 0, 1}; }
  double thicknessValue() const override { return 0; }
  double uniformWidth() const override { return uniform; }
  bool hasVertexWidths() const override { return !widths.empty(); }
  bool continuousLinetype() const override { return continuous; }
  double elevationValue() const override { return 0; }
  SegmentKind segmentKindAt(std::uint32_t i) const override {
    if (i >= (isClosed ? points.size() : points.size() - 1)) return kPastTheEnd;
    return arcThrough.count(i) != 0 ? kArc : kLine;
  }
  void lineSegment3dAt(std::uint32_t i, QvGeLineSeg3d& s) const override {
    s = QvGeLineSeg3d(points[i], points[(i + 1) % points.size()]);
  }
  void lineSegment2dAt(std::uint32_t, QvGeLineSeg2d&) const override {}
  void arcSegment3dAt(std::uint32_t i, QvGeCircArc3d& arc) const override {
    arc = QvGeCircArc3d(points[i], arcThrough.at(i), points[(i + 1) % points.size()]);
  }
  void arcSegment2dAt(std::uint32_t, QvGeCircArc2d&) const override {}
  void vertexPoint2dAt(std::uint32_t i, QvGePoint2d& p) const override {
    p = {points[i].x, points[i].y};
  }
  double bulgeAt(std::uint32_t) const override { return 0; }
  void widthsAt(std::uint32_t i, double& a, double& b) const override {
    a = i < widths.size() ? widths[i].first : 0;
    b = i < widths.size() ? widths[i].second : 0;
  }
  const QvRxObject* sourceEntity() const override { return nullptr; }
};

TEST_F(LinetyperTest, LightweightPolylinesDashPerSegmentOrAcrossVertices) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({1, -0.5}), 1.0));
  StraightPolyline pline;
  pline.points = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  struct Case {
    bool continuous;
    std::vector<double> lengths;
  } cases[] = {
      // Each segment of 2 starts afresh: dashes of 0.75, gap, 0.75.
      {false, {0.75, 0.75, 0.75, 0.75}},
      // Across the corner: as the chain of length 4, the middle dash turning the corner.
      {true, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.continuous ? "across vertices" : "per segment");
    sink.lines.clear();
    pline.continuous = c.continuous;
    linetyper.onPline(pline, nullptr, 0, 0);
    ASSERT_EQ(sink.lines.size(), c.lengths.size());
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
      EXPECT_NEAR(length(sink.lines[i]), c.lengths[i], 1e-9) << i;
  }
}

TEST_F(LinetyperTest, ClosedPolylineDrawnWholeStartsAtItsSecondVertex) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({0.5, -0.5}), 1.0));
  StraightPolyline square;
  square.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  square.isClosed = true;
  square.continuous = true;
  linetyper.onPline(square, nullptr, 0, 0);
  ASSERT_EQ(sink.lines.size(), 4u);
  EXPECT_TRUE(same(sink.lines.front().front(), {1, 0, 0}));
  EXPECT_TRUE(same(sink.lines.front().back(), {1, 0.5, 0}));
  EXPECT_TRUE(same(sink.lines.back().front(), {0, 0, 0}));
  EXPECT_TRUE(same(sink.lines.back().back(), {0.5, 0, 0}));
}

// Twice the signed area of a polygon in the XY plane.
double doubleArea(const std::vector<QvGePoint3d>& p) {
  double sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const QvGePoint3d& a = p[i];
    const QvGePoint3d& b = p[(i + 1) % p.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

// On a wide polyline each dash is the piece of its band: its widths grow along a segment, a
// uniform width runs across vertices (a dash turning a corner is cut there in two), and a dot
// is a bar across the band.
TEST_F(LinetyperTest, WidePolylinesDashTheirBand) {
  StraightPolyline pline;
  struct Case {
    const char* name;
    std::vector<QvGePoint3d> points;
    double uniform;
    std::vector<std::pair<double, double>> widths;
    bool continuous;
    std::vector<double> pattern;
    std::vector<double> areas;  // of each dash polygon
  } cases[] = {
      // Dashes [0, 0.5], [1.5, 2.5], [3.5, 4] of width 1.
      {"uniform", {{0, 0, 0}, {4, 0, 0}}, 1, {}, false, {1, -1}, {0.5, 1, 0.5}},
      // Widths from 0 to 2: the middle dash runs from width 0.75 to 1.25.
      {"tapered", {{0, 0, 0}, {4, 0, 0}}, 0, {{0, 2}}, false, {1, -1}, {0.0625, 1, 0.9375}},
      // Dashes [0, 1], [1.5, 2.5], [3, 4] along an L of width 2, the middle one cut at the
      // corner into two halves.
      {"across a corner", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 2, {}, true, {1, -0.5},
       {2, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.lines.clear();
    sink.polygons.clear();
    pline.points = c.points;
    pline.uniform = c.uniform;
    pline.widths = c.widths;
    pline.continuous = c.continuous;
    ASSERT_TRUE(linetyper.setPattern(patternOf(c.pattern), 1.0));
    linetyper.onPline(pline, nullptr, 0, 0);
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(sink.polygons.size(), c.areas.size());
    for (std::size_t i = 0; i < c.areas.size(); ++i)
      EXPECT_NEAR(std::abs(doubleArea(sink.polygons[i])) / 2, c.areas[i], 1e-9) << i;
  }
  // Dots and gaps: a bar across the band at each dot.
  sink.polygons.clear();
  pline.points = {{0, 0, 0}, {4, 0, 0}};
  pline.uniform = 1;
  pline.widths.clear();
  ASSERT_TRUE(linetyper.setPattern(patternOf({0, -1}), 1.0));
  linetyper.onPline(pline, nullptr, 0, 0);
  EXPECT_TRUE(sink.polygons.empty());
  ASSERT_EQ(sink.lines.size(), 5u);
  for (const auto& bar : sink.lines) {
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_NEAR(bar[0].distance(bar[1]), 1, 1e-9);
    EXPECT_NEAR(bar[0].x, bar[1].x, 1e-9);
  }
}

// A half circle of radius 1 with widths of 4: the widths are lowered to the diameter, so the
// band runs from the centre out to radius 2, and dashes are measured on radius 2 (twice the
// arc's length): four dashes where the centre line holds two.
TEST_F(LinetyperTest, WideArcsMeasureOnTheirBandAndKeepWithinIt) {
  StraightPolyline pline;
  pline.points = {{0, 0, 0}, {2, 0, 0}};
  pline.arcThrough[0] = {1, -1, 0};
  pline.widths = {{4, 4}};
  ASSERT_TRUE(linetyper.setPattern(patternOf({1, -1}), 1.0));
  linetyper.onPline(pline, nullptr, 0, 0);
  ASSERT_EQ(sink.polygons.size(), 4u);
  for (const auto& polygon : sink.polygons)
    for (const QvGePoint3d& p : polygon) {
      const double r = p.distance({1, 0, 0});
      EXPECT_TRUE(r < 1e-9 || std::abs(r - 2) < 3e-3) << r;  // chords stray by the deviation
    }
}

}  // namespace

// ---- Behind a vectorizer -------------------------------------------------------------------

#include "kit/gi/vectorize/tests/drawing_fixture.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

class FollowingVectorizer : public QvGiBaseVectorizer {
 public:
  FollowingVectorizer() { setContext(&context); }
  TestContext context;
};

class LinetyperTraitsTest : public KitRunTime {};

// The linetyper lays the linetype of the traits in force at their scale times the scale its
// record hands over with the pattern, and steps aside for a continuous one.
TEST_F(LinetyperTraitsTest, FollowsTheLinetypeAndScaleInForce) {
  int tags[3] = {};
  TestLinetype dashed, continuous, scaled;
  dashed.flags = continuous.flags = scaled.flags = 0;
  dashed.pattern = scaled.pattern = patternOf({0.1, -0.1});
  scaled.scale = 2.5;
  dashed.id = testId(tags[0]);
  continuous.id = testId(tags[1]);
  scaled.id = testId(tags[2]);
  FollowingVectorizer v;
  v.context.objects[dashed.id] = &dashed;
  v.context.objects[continuous.id] = &continuous;
  v.context.objects[scaled.id] = &scaled;
  Sink sink;
  QvGiLinetyperImpl linetyper(&sink);
  linetyper.setDrawContext(&v);
  v.outputConnector().setSink(&linetyper);
  QvDbStub* linetype = nullptr;
  double scale = 1.0;
  TestDrawable entity;
  entity.setTraits = [&](QvGiSubEntityTraits& t) {
    t.setLinetype(linetype);
    t.setLinetypeScale(scale);
  };
  entity.world = drawUnitLine;
  const struct {
    QvDbStub* linetype;
    double scale;
    std::size_t pieces;
  } cases[] = {{dashed.id, 1.0, 6},     {dashed.id, 2.5, 3}, {scaled.id, 1.0, 3},
               {scaled.id, 0.4, 6},      {continuous.id, 1.0, 1}, {nullptr, 1.0, 1}};
  for (const auto& c : cases) {
    linetype = c.linetype;
    scale = c.scale;
    sink.lines.clear();
    v.draw(entity);
    EXPECT_EQ(sink.lines.size(), c.pieces) << c.scale;
  }
}

// As a node the linetyper routes its sources by the linetype it is given: into itself while it
// dashes, past it (straight into its sink) for a linetype that is continuous, by layer, has no
// elements, does not open or is too fine, and while it is switched off.
TEST_F(LinetyperTraitsTest, ANodeRoutesItsSourcesByTheLinetypeItIsGiven) {
  int tags[4] = {};
  TestLinetype dashed, byLayer, empty;
  dashed.flags = empty.flags = 0;
  byLayer.flags = kQvGiLinetypeByLayer;
  dashed.pattern = patternOf({0.1, -0.1});
  dashed.id = testId(tags[0]);
  byLayer.id = testId(tags[1]);
  empty.id = testId(tags[2]);
  FollowingVectorizer v;
  for (TestLinetype* t : {&dashed, &byLayer, &empty}) v.context.objects[t->id] = t;
  Sink sink;
  QvGiLinetyperImpl node;
  node.setDrawContext(&v);
  QvGiConveyorEntryPoint entry;
  node.input().attachSource(entry);
  node.output().setSink(&sink);
  QvGiConveyorGeometry* const past = &sink;
  QvGiConveyorGeometry* const through = &node;
  EXPECT_EQ(entry.sink(), past) << "made stepping aside";
  EXPECT_EQ(node.stateFlags(), 0x0800u);

  const struct {
    QvDbStub* id;
    double shortest;
    std::uint32_t flags;
  } cases[] = {
      {dashed.id, 0.1, 0x0000},       // a cycle of 0.2 shows
      {dashed.id, 0.5, 0x3000},       // below the shortest pattern: a pattern too fine
      {dashed.id, 0.1, 0x0000},       // the same id and scale again: routed back
      {byLayer.id, 0.0, 0x0400},      // for the view to resolve
      {byLayer.id, 0.5, 0x2400},      // too fine, but no pattern of its own to scale
      {empty.id, 0.0, 0x2800},        // no elements, neither by block nor by layer: continuous
      {testId(tags[3]), 0.0, 0x2800}, // nothing opens
  };
  for (const auto& c : cases) {
    EXPECT_EQ(node.setLinetype(c.id, 1.0, c.shortest), c.flags) << c.shortest;
    EXPECT_EQ(entry.sink(), c.flags == 0 ? through : past) << c.flags;
  }
  ASSERT_EQ(node.setLinetype(dashed.id, 1.0, 0.1), 0u);
  const QvGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
  entry.sink()->onPolyline(2, line, nullptr, nullptr, -1);
  EXPECT_EQ(sink.lines.size(), 6u) << "dashed on its way through";

  // Switched off the sources go past; twice changes nothing, and a linetype set meanwhile
  // keeps the switch.
  node.deactivate();
  node.deactivate();
  EXPECT_FALSE(node.isActive());
  EXPECT_EQ(entry.sink(), past);
  EXPECT_EQ(node.setLinetype(dashed.id, 2.0, 0.1), 0x4000u);
  EXPECT_EQ(entry.sink(), past);
  node.activate();
  EXPECT_EQ(entry.sink(), through);

  // The traits a record writes through: new elements forget the linetype loaded, so the same
  // id loads again; a zero cycle length is recomputed from the elements.
  QvGiLinetypeTraits& traits = node.linetypeTraits();
  traits.assignElements({});
  EXPECT_EQ(node.setLinetype(dashed.id, 2.0, 0.1), 0u) << "loaded again, not left empty";
  traits.assignElements(patternOf({0.3, -0.2}).elements);
  traits.assignCycleLength(0.0);
  EXPECT_DOUBLE_EQ(traits.cycleLength(), 0.5);
  traits.assignCycleLength(2.0);
  EXPECT_DOUBLE_EQ(traits.cycleLength(), 2.0);
  traits.assignPatternScale(3.0);
  EXPECT_DOUBLE_EQ(traits.patternScale(), 3.0);
  node.input().detachSource(entry);
}

// A new draw context may hold another record under the same id: the linetyper forgets the
// linetype it followed and loads it again from the new context.
TEST_F(LinetyperTraitsTest, ANewDrawContextLoadsTheLinetypeAgain) {
  int tag = 0;
  TestLinetype dashed, continuous;
  dashed.flags = continuous.flags = 0;
  dashed.pattern = patternOf({0.1, -0.1});
  dashed.id = continuous.id = testId(tag);
  FollowingVectorizer first, second;
  first.context.objects[dashed.id] = &dashed;
  second.context.objects[continuous.id] = &continuous;
  Sink sink;
  QvGiLinetyperImpl linetyper(&sink);
  TestDrawable entity;
  entity.setTraits = [&](QvGiSubEntityTraits& t) { t.setLinetype(dashed.id); };
  entity.world = drawUnitLine;
  const struct {
    FollowingVectorizer* drawing;
    std::size_t pieces;
  } cases[] = {{&first, 6}, {&second, 1}, {&first, 6}};
  for (const auto& c : cases) {
    linetyper.setDrawContext(c.drawing);
    c.drawing->outputConnector().setSink(&linetyper);
    sink.lines.clear();
    c.drawing->draw(entity);
    EXPECT_EQ(sink.lines.size(), c.pieces) << (c.drawing == &first ? "first" : "second");
  }
}

// Pattern traits keep what a record hands over; new elements without a cycle length have it
// recomputed from their lengths, and the cycle length handed last stands.
TEST_F(LinetyperTraitsTest, PatternTraitsKeepTheElementsCycleLengthAndScale) {
  QvStaticRxObject<QvGiLinetypePatternTraits> traits;
  QvGiLinetypeTraits& taker = traits;
  EXPECT_EQ(taker.patternScale(), 1.0);
  const QvGiLinetypePattern given = patternOf({1.0, -0.5, 0.0, -0.25});
  taker.assignElements(given.elements);
  EXPECT_EQ(taker.cycleLength(), 1.75) << "the sum of the absolute lengths";
  taker.assignCycleLength(3.0);
  EXPECT_EQ(taker.cycleLength(), 3.0);
  EXPECT_EQ(traits.pattern.cycleLength, 3.0);
  taker.assignElements({given.elements[0]});
  EXPECT_EQ(taker.cycleLength(), 1.0) << "new elements drop the old cycle length";
  taker.assignPatternScale(2.5);
  EXPECT_EQ(taker.patternScale(), 2.5);
  ASSERT_EQ(taker.elements().size(), 1u);
  EXPECT_EQ(taker.elements()[0].length, 1.0);
  EXPECT_TRUE(QvSmartPtr<QvGiLinetypeTraits>::cast(&traits).get() == &traits);
}

// A text style record: hands its style to text style traits.
class TestTextStyle : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto taker = QvSmartPtr<QvGiTextStyleTraits>::cast(traits); !taker.isNull())
      taker->assignTextStyle(style);
    return 0;
  }
  QvGiTextStyle style;
};

bool sameVector(const QvGeVector3d& a, const QvGeVector3d& b) { return (a - b).length() < 1e-9; }

// Shapes and texts of a pattern sit where their gap ends, moved by their offset along the curve
// and to its left, turned with the curve (or from the X axis when absolute), sized by their
// scale (times the text height for a font) and drawn upright: a backward style reverses the
// direction instead of passing the flag on, and width factor and obliquing are dropped.
TEST_F(LinetyperTraitsTest, ShapesAndTextsFollowTheCurveAtTheirOffsets) {
  int tags[3] = {};
  TestTextStyle shapes, font;
  shapes.id = testId(tags[0]);
  shapes.style.setShapeFile(true);
  shapes.style.setTextSize(7.0);
  font.id = testId(tags[1]);
  font.style.setTextSize(2.0);
  font.style.setXScale(3.0);
  font.style.setObliquingAngle(0.2);
  font.style.setBackward(true);
  QvGiLinetypeElement shape;
  shape.length = -1;
  shape.flags = QvGiLinetypeElement::kShape;
  shape.shapeNumber = 132;
  shape.symbolScale = 0.5;
  shape.offset = {-0.5, 0.2};
  shape.textStyle = shapes.id;
  QvGiLinetypeElement text = shape;
  text.flags = QvGiLinetypeElement::kText | QvGiLinetypeElement::kAbsoluteRotation;
  text.text = u"GAS";
  text.rotation = std::numbers::pi / 2;
  text.textStyle = font.id;
  const QvGePoint3d ell[3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  const QvGeVector3d x{1, 0, 0}, y{0, 1, 0};
  struct Case {
    const char* name;
    QvGiLinetypeElement element;
    // Expected at the two places the gap ends, 1.5 and 3.5 along the L.
    QvGePoint3d positions[2];
    QvGeVector3d directions[2], ups[2];
  } cases[] = {
      {"shape", shape, {{1.0, 0.2, 0}, {1.8, 1.0, 0}}, {x * 0.5, y * 0.5}, {y * 0.5, -x * 0.5}},
      {"backward text", text, {{1.0, 0.2, 0}, {1.8, 1.0, 0}}, {-y, -y}, {-x, -x}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLinetype complex;
    complex.id = testId(tags[2]);
    complex.flags = 0;
    complex.pattern.flags = 0;
    QvGiLinetypeElement dash;
    dash.length = 1;
    complex.pattern.elements = {dash, c.element};
    FollowingVectorizer v;
    for (TestDrawable* record : std::initializer_list<TestDrawable*>{&shapes, &font, &complex})
      v.context.objects[record->id] = record;
    Sink sink;
    QvGiLinetyperImpl linetyper(&sink);
    linetyper.setDrawContext(&v);
    v.outputConnector().setSink(&linetyper);
    TestDrawable entity;
    entity.setTraits = [&](QvGiSubEntityTraits& t) { t.setLinetype(complex.id); };
    entity.world = [&](QvGiWorldDraw& draw) { draw.geometry().drawPolyline(3, ell); };
    v.draw(entity);
    EXPECT_EQ(sink.lines.size(), 3u) << "the dashes are laid as well";
    ASSERT_EQ(sink.symbols.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const Symbol& got = sink.symbols[i];
      EXPECT_TRUE(same(got.position, c.positions[i])) << i;
      EXPECT_TRUE(sameVector(got.direction, c.directions[i])) << i;
      EXPECT_TRUE(sameVector(got.up, c.ups[i])) << i;
      EXPECT_EQ(got.shape, (c.element.flags & QvGiLinetypeElement::kShape) != 0 ? 132 : -1);
      EXPECT_EQ(got.style.textSize(), 1.0);
      EXPECT_EQ(got.style.xScale(), 1.0);
      EXPECT_EQ(got.style.obliquingAngle(), 0.0);
      EXPECT_FALSE(got.style.isBackward());
    }
    if ((c.element.flags & QvGiLinetypeElement::kText) != 0) {
      EXPECT_EQ(sink.symbols[0].text, u"GAS");
    }
  }
}

// A symbol whose text style does not open, or whose numbers are not finite, is left out while
// the dashes around it are drawn.
TEST_F(LinetyperTraitsTest, SymbolsThatCannotBePlacedAreLeftOut) {
  int tags[2] = {};
  TestLinetype complex;
  complex.id = testId(tags[0]);
  complex.flags = 0;
  complex.pattern.flags = 0;
  QvGiLinetypeElement dash, shape;
  dash.length = 1;
  shape.length = -1;
  shape.flags = QvGiLinetypeElement::kShape;
  shape.textStyle = testId(tags[1]);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    bool styleOpens;
    double scale, rotation, offset;
  } cases[] = {{"style missing", false, 1, 0, 0}, {"scale NaN", true, nan, 0, 0},
               {"scale overflowing", true, 1e308, 0, 0}, {"rotation NaN", true, 1, nan, 0},
               {"offset NaN", true, 1, 0, nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTextStyle style;
    style.id = testId(tags[1]);
    style.style.setTextSize(10.0);
    FollowingVectorizer v;
    v.context.objects[complex.id] = &complex;
    if (c.styleOpens) v.context.objects[style.id] = &style;
    shape.symbolScale = c.scale;
    shape.rotation = c.rotation;
    shape.offset = {c.offset, 0};
    complex.pattern.elements = {dash, shape};
    Sink sink;
    QvGiLinetyperImpl linetyper(&sink);
    linetyper.setDrawContext(&v);
    v.outputConnector().setSink(&linetyper);
    TestDrawable entity;
    entity.setTraits = [&](QvGiSubEntityTraits& t) { t.setLinetype(complex.id); };
    entity.world = [](QvGiWorldDraw& draw) {
      const QvGePoint3d ends[2] = {{0, 0, 0}, {4, 0, 0}};
      draw.geometry().drawPolyline(2, ends);
    };
    v.draw(entity);
    EXPECT_EQ(sink.lines.size(), 3u);
    EXPECT_TRUE(sink.symbols.empty());
  }
}

}  // namespace

namespace kept_curves {

// Keeps the curve pieces that reach it as their own kind, besides what Sink keeps.
class CurveSink : public QvGiGeometrySimplifier {
 public:
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override {
    lines.emplace_back(points, points + count);
  }
  std::vector<std::vector<QvGePoint3d>> lines;
  struct Arc {
    QvGePoint3d center;
    double radius, sweep;
    QvGeVector3d normal, start;
  };
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal, const QvGeVector3d& start,
             double sweep, std::int32_t, const QvGeVector3d*) override {
    arcs.push_back({center, radius, sweep, normal, start});
  }
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d*, std::int32_t, const QvGeVector3d*) override {
    ellipses.push_back(arc);
  }
  void onNurbs(const QvGeNurbCurve3d& curve) override { nurbs.push_back(curve); }
  std::vector<Arc> arcs;
  std::vector<QvGeEllipArc3d> ellipses;
  std::vector<QvGeNurbCurve3d> nurbs;
};

class KeptCurvesTest : public testing::Test {
 protected:
  KeptCurvesTest() : linetyper(&sink) {
    QvGiDeviationTable deviations;
    for (int kind = 0; kind < 5; ++kind) deviations.append(1e-3);
    linetyper.setDeviation(deviations);
  }
  // On the ellipse of radii 2 and 1 about the origin in the XY plane.
  static bool onEllipse(const QvGePoint3d& p) { return std::abs(p.x * p.x / 4 + p.y * p.y - 1) < 1e-9; }
  CurveSink sink;
  QvGiLinetyperImpl linetyper;
};

TEST_F(KeptCurvesTest, CirclesAndArcsKeptAsArcsAreDashedIntoArcPiecesOnTheExactArc) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({0.5, -0.5}), 1.0));
  linetyper.setKeepCircularArcs(true);
  linetyper.onCircle({1, 2, 0}, 1.0, {0, 0, 1}, nullptr);
  // 2 pi fits six whole cycles: six arcs of a twelfth of a turn, each on the circle.
  ASSERT_EQ(sink.arcs.size(), 6u);
  EXPECT_TRUE(sink.lines.empty());
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto& arc = sink.arcs[i];
    EXPECT_TRUE(same(arc.center, {1, 2, 0}));
    EXPECT_DOUBLE_EQ(arc.radius, 1.0);
    EXPECT_NEAR(arc.sweep, std::numbers::pi / 6, 1e-9);
    EXPECT_NEAR(arc.start.length(), 1.0, 1e-12);
  }
  // Consecutive dashes start a sixth of a turn apart.
  EXPECT_NEAR(sink.arcs[0].start.angleWith(sink.arcs[1].start), std::numbers::pi / 3, 1e-9);

  sink.arcs.clear();
  linetyper.onArc({0, 0, 0}, 1.0, {0, 0, 1}, {0, 2, 0}, std::numbers::pi, 0, nullptr);
  ASSERT_EQ(sink.arcs.size(), 4u);
  EXPECT_TRUE(same({sink.arcs[0].start.x, sink.arcs[0].start.y, 0}, {0, 1, 0})) << "from the arc's start";
  EXPECT_NEAR(sink.arcs.front().sweep, sink.arcs.back().sweep, 1e-9);
  EXPECT_NEAR(sink.arcs.front().sweep, (0.5 + std::numbers::pi - 3) / 2, 1e-9);

  // Three points on a line make no circle: their closed polyline is dashed instead.
  sink.arcs.clear();
  linetyper.onCircle3Points({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, nullptr);
  EXPECT_TRUE(sink.arcs.empty());
  EXPECT_FALSE(sink.lines.empty());

  // Off again, an arc is dashed along its samples.
  sink.lines.clear();
  linetyper.setKeepCircularArcs(false);
  linetyper.onArc({0, 0, 0}, 1.0, {0, 0, 1}, {1, 0, 0}, std::numbers::pi, 0, nullptr);
  EXPECT_TRUE(sink.arcs.empty());
  EXPECT_EQ(sink.lines.size(), 4u);
}

TEST_F(KeptCurvesTest, FreeCurvesKeptAreCutIntoPiecesOfThemselves) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({0.5, -0.5}), 1.0));
  linetyper.setKeepFreeCurves(true);
  const QvGeEllipArc3d ellipse({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  linetyper.onEllipArc(ellipse, nullptr, 0, nullptr);
  // The closed ellipse takes its pattern fitted: ten dashes round a perimeter of about 9.69.
  ASSERT_EQ(sink.ellipses.size(), 10u);
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_DOUBLE_EQ(sink.ellipses.front().startAngle(), 0.0);
  double drawn = 0;
  for (const QvGeEllipArc3d& piece : sink.ellipses) {
    EXPECT_DOUBLE_EQ(piece.majorRadius(), 2.0);
    EXPECT_TRUE(onEllipse(piece.startPoint()) && onEllipse(piece.endPoint()));
    drawn += piece.lengthBetween(piece.startAngle(), piece.endAngle());
  }
  EXPECT_NEAR(drawn, ellipse.lengthBetween(0, 2 * std::numbers::pi) / 2, 1e-2) << "dashes as long as the gaps";

  // A NURBS curve of the upper half of the ellipse: pieces of it, on it.
  const QvGeNurbCurve3d half(QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 0, std::numbers::pi));
  linetyper.onNurbs(half);
  ASSERT_GE(sink.nurbs.size(), 4u);
  for (const QvGeNurbCurve3d& piece : sink.nurbs) {
    EXPECT_TRUE(onEllipse(piece.startPoint()));
    EXPECT_TRUE(onEllipse(piece.endPoint()));
  }
  EXPECT_TRUE(same(sink.nurbs.front().startPoint(), {2, 0, 0}));
  EXPECT_TRUE(same(sink.nurbs.back().endPoint(), {-2, 0, 0}));
}

TEST_F(KeptCurvesTest, ASwitchedOffLinetyperPassesEverythingOn) {
  ASSERT_TRUE(linetyper.setPattern(patternOf({0.5, -0.5}), 1.0));
  const QvGePoint3d line[2] = {{0, 0, 0}, {10, 0, 0}};
  EXPECT_TRUE(linetyper.isActive());
  linetyper.deactivate();
  linetyper.deactivate();
  EXPECT_FALSE(linetyper.isActive());
  linetyper.onPolyline(2, line, nullptr, nullptr, -1);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0].size(), 2u);
  linetyper.activate();
  sink.lines.clear();
  linetyper.onPolyline(2, line, nullptr, nullptr, -1);
  EXPECT_EQ(sink.lines.size(), 11u) << "dashed again";
}

}  // namespace kept_curves
