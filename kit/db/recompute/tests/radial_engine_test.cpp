// The radial layout engine on a circle of radius 3 about the origin: where the extension arc
// runs beside the measured arc, and where a wide text forced inside leaves the arrowhead.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/db/recompute/radial_engine.h"

namespace {

constexpr double kPi = std::numbers::pi;

QvRadialRecomputorEngine circleEngine(const QvGePoint3d& chord) {
  QvRadialRecomputorEngine engine;
  engine.center = {0.0, 0.0, 0.0};
  engine.radius = 3.0;
  engine.extLine1Origin = engine.center;
  engine.extLine2Origin = chord;
  engine.dimLineStart = chord;
  return engine;
}

TEST(RadialEngineTest, ExtensionArcRunsFromTheNearerEndPastTheChordPoint) {
  const double exo = 0.3, exe = 0.6;
  const auto chordAngle = [](double chord) { return std::acos(1.0 - chord * chord / 18.0); };
  struct Case {
    const char* name;
    double chordAt, start, end;
    bool drawn;
    double arcStart, arcEnd;
  } cases[] = {
      {"chord beyond the end", kPi, 0.0, kPi / 2.0, true, kPi / 2.0 + chordAngle(exo),
       kPi / 2.0 + chordAngle(3.0 * std::sqrt(2.0)) + chordAngle(exe)},
      {"chord before the start", -kPi / 4.0, 0.0, kPi / 2.0, true, -chordAngle(6.0 * std::sin(kPi / 8.0)) - chordAngle(exe),
       -chordAngle(exo)},
      {"chord within DIMEXO of the end", kPi / 2.0 + 0.05, 0.0, kPi / 2.0, true, kPi / 2.0,
       kPi / 2.0 + 0.05 + chordAngle(exe)},
      {"chord on the arc", kPi / 4.0, 0.0, kPi / 2.0, false, 0.0, 0.0},
      {"no arc", kPi, 1.0, 1.0, false, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvRadialRecomputorEngine engine = circleEngine({3.0 * std::cos(c.chordAt), 3.0 * std::sin(c.chordAt), 0.0});
    ASSERT_EQ(engine.computeExtensionArc(c.start, c.end, exe, exo), c.drawn);
    if (!c.drawn) continue;
    EXPECT_NEAR(engine.extensionArcStart, c.arcStart, 1e-9);
    EXPECT_NEAR(engine.extensionArcEnd, c.arcEnd, 1e-9);
  }
}

// A text wider than the radius kept inside by DIMTIX leaves the arrowhead outside the circle
// with an outer line of the fit size beyond it; DIMATFIT 3 takes text and arrow out.
TEST(RadialEngineTest, TextForcedInsideSendsTheArrowOut) {
  struct Case {
    const char* name;
    int atfit;
    bool tix;
    double width;
    bool textInside, arrowsInside;
  } cases[] = {
      {"DIMTIX, wide text", 1, true, 4.0, true, false},
      {"DIMTIX, narrow text", 1, true, 0.5, true, true},
      {"DIMATFIT 3", 3, true, 0.5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvRadialRecomputorEngine engine = circleEngine({3.0, 0.0, 0.0});
    engine.dimDirection = {1.0, 0.0, 0.0};
    engine.setArrowParams(0.25, 0.25, 0.25, false, false);
    engine.setTextParams(0, 0, 0.1);
    engine.textExtMin = {-c.width / 2.0, -0.1, 0.0};
    engine.textExtMax = {c.width / 2.0, 0.1, 0.0};
    engine.decideFit(0, c.atfit, c.tix, false);
    engine.placeDefaultText(0);
    engine.placeDefaultLines();
    EXPECT_EQ(engine.textInside, c.textInside);
    EXPECT_EQ(engine.arrowsInside, c.arrowsInside);
    EXPECT_EQ(engine.needsCenterMark(), !c.arrowsInside);
    if (c.arrowsInside) continue;
    ASSERT_TRUE(engine.hasOuterLine2);
    EXPECT_NEAR(engine.outerLine2Start.x, 3.25, 1e-12);
    EXPECT_NEAR(engine.arrowDirection1.x, 1.0, 1e-12);
  }
}

}  // namespace
