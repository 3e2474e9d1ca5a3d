// Seeded random placements: every point item lies on both objects and every curve item
// samples onto both, within 1e-9 relative to the size of the placement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/solids/tests/glent_test_support.h"

namespace {

// GoogleTest builds a new fixture for each TEST_F, so each test starts from the same seed whatever
// ran before it. Adding or moving a draw shifts the placements after it, and with them the counts
// behind the lower bounds.
class RandomPlacements : public ::testing::Test, protected GlentRandomPlacer {
 protected:
  RandomPlacements() : GlentRandomPlacer(20261214) {}

  // A conic of the kind in the plane (centre, normal).
  GlentCurve conicIn(GlentKind kind, const aVector& centre, const aVector& normal) {
    // For kinds other than the hyperbola, b is a fraction of a and so never exceeds it: a = 2 with
    // a factor of 0.5 gives b = 1. A hyperbola takes b from 0.9 to 3 whatever a is.
    const double a = uniform(0.5, 3), b = uniform(0.3, 1) * (kind == GlentKind::hyperbola ? 3 : a);
    // The cross product is perpendicular to the normal, which puts the u axis in the plane;
    // glConic scales it to unit length.
    return glConic(kind, centre, normal, a, b, cross(normal, direction()));
  }

  // A NaN residual fails this comparison and counts as a miss.
  static bool close(double residual, const aVector& x) { return residual < 1e-9 * (1 + x.length()); }

  // Returns how many points miss at least one of the objects. An empty list gives 0, so two of the
  // tests also count the items found.
  template <typename First, typename Second>
  int expectOnBoth(const GlentIntersectionList& list, const First& first, const Second& second) {
    int bad = 0;
    for (const GlentIntersectionItem& item : list) {
      const std::vector<aVector> points = item.isPoint() ? std::vector<aVector>{item.point} : glSampleCurve(item.curve);
      for (const aVector& x : points) {
        if (!close(glResidual(first, x), x) || !close(glResidual(second, x), x)) ++bad;
      }
    }
    return bad;
  }
};

TEST_F(RandomPlacements, LinesAndCirclesAgainstQuadrics) {
  int bad[8] = {}, found = 0;
  for (int i = 0; i < 100; ++i) {
    GlentIntersectionList list;
    const GlLine l = line();
    const GlentCurve lc = GlentCurve::ofLine(l);
    const GlentCurve cc = GlentCurve::ofConic(GlentKind::circle, circle());
    const GlSphere s = sphere();
    const GlCylinder y = cylinder();
    const GlCone k = cone();
    const GlPlane p = plane();
    // The comma makes the call finish before its list is read. One list serves the eight calls, so
    // the tallies rely on each call replacing the items of the one before.
    glIntersectLineSphere(l, s, list), bad[0] += expectOnBoth(list, lc, s), found += list.count();
    glIntersectLineCylinder(l, y, list), bad[1] += expectOnBoth(list, lc, y), found += list.count();
    glIntersectLineCone(l, k, list), bad[2] += expectOnBoth(list, lc, k), found += list.count();
    glIntersectLinePlane(l, p, list), bad[3] += expectOnBoth(list, lc, p), found += list.count();
    glIntersectCircleSphere(cc.conic, s, list), bad[4] += expectOnBoth(list, cc, s), found += list.count();
    glIntersectCircleCylinder(cc.conic, y, list), bad[5] += expectOnBoth(list, cc, y), found += list.count();
    glIntersectCircleCone(cc.conic, k, list), bad[6] += expectOnBoth(list, cc, k), found += list.count();
    glIntersectCirclePlane(cc.conic, p, list), bad[7] += expectOnBoth(list, cc, p), found += list.count();
  }
  // Line with sphere, cylinder, cone, plane; circle with the same.
  EXPECT_EQ(std::vector<int>(bad, bad + 8), std::vector<int>(8, 0));
  EXPECT_GT(found, 300);  // the placements do meet
}

TEST_F(RandomPlacements, PlaneSections) {
  int bad = 0;
  std::vector<int> kinds(110);
  for (int i = 0; i < 150; ++i) {
    GlentIntersectionList list;
    const GlPlane p = plane();
    const GlSphere s = sphere();
    const GlCylinder y = cylinder();
    const GlCone k = cone();
    glSectionSphere(p, s, list), bad += expectOnBoth(list, p, s);
    glSectionCylinder(p, y, list), bad += expectOnBoth(list, p, y);
    glSectionCone(p, k, list), bad += expectOnBoth(list, p, k);
    // Tallies what the cone section, the last to fill the list, left there. The kind is used
    // directly as an index, so it must stay below 110.
    for (const GlentIntersectionItem& item : list) ++kinds[static_cast<size_t>(item.kind)];
  }
  EXPECT_EQ(bad, 0);
  // 102 is an ellipse and 104 a hyperbola. A parabola needs a plane exactly parallel to a
  // generator, which random placements can't be expected to give.
  EXPECT_GT(kinds[102], 0);
  EXPECT_GT(kinds[104], 0);
}

TEST_F(RandomPlacements, CoplanarLinesAndConics) {
  int bad[8] = {}, found = 0;
  const GlentKind kinds[] = {GlentKind::circle, GlentKind::ellipse, GlentKind::parabola, GlentKind::hyperbola};
  for (int i = 0; i < 100; ++i) {
    const aVector centre = point(), normal = direction();
    for (int n = 0; n < 4; ++n) {
      const GlentKind kind = kinds[n];
      GlentIntersectionList list;
      const GlentCurve conic = conicIn(kind, centre, normal);
      // The line starts on the conic's u axis and runs perpendicular to the normal, and the circle
      // shares that normal, so both lie in the conic's plane.
      const GlentCurve l = GlentCurve::ofLine({centre + uniform(-2, 2) * conic.conic.u, glUnit(cross(normal, direction()))});
      const GlentCurve c = GlentCurve::ofConic(GlentKind::circle, glCircle(centre + uniform(-3, 3) * conic.conic.v, normal,
                                                                             uniform(0.5, 3)).conic);
      glentIntersectCurves(l, conic, list), bad[n] += expectOnBoth(list, l, conic), found += list.count();
      glentIntersectCurves(c, conic, list), bad[4 + n] += expectOnBoth(list, c, conic), found += list.count();
    }
  }
  // Line with circle, ellipse, parabola, hyperbola; circle with the same.
  EXPECT_EQ(std::vector<int>(bad, bad + 8), std::vector<int>(8, 0));
  EXPECT_GT(found, 800);
}

}  // namespace
