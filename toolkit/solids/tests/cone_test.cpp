/*
 * Checks the circular cone c_Cone and the elliptic c_EllCone: construction defaults, printed text,
 * old-style records, quadric coefficients, rulings and silhouettes. Rulings come back as lines in
 * a CurveList and are compared with directions computed here from the cone's frame and half-angle.
 * Silhouettes are tested by their defining property, a surface normal at right angles to the view,
 * over repeatable pseudo-random views.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "toolkit/solids/geometry/cone.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/tests/glent_test_support.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// Checks the dynamic type by name ahead of the downcast. The reference points into the list, so it
// is good only until the list is cleared.
const c_Line& lineAt(const CurveList& curves, size_t i) {
  EXPECT_STREQ(curves[i]->typeName(), "c_Line");
  return static_cast<const c_Line&>(*curves[i]);
}

// The unit direction of ruling theta of a circular cone.
aVector rulingDirection(const c_EllCone& cone, double theta) {
  // The tangent of the half-angle is the radius gained per unit of height along w. At a half-angle
  // of pi/4 it is 1, and theta = 0 gives (u + w) / sqrt(2).
  const double t = std::tan(cone.getHalfAngle());
  return glUnit(cone.getW() + (t * std::cos(theta)) * cone.getU() + (t * std::sin(theta)) * cone.getV());
}

TEST(ConeTest, ConstructionPrintAndRecords) {
  // A half-angle of 0 or NaN is replaced by pi/4, and a ratio of 0 by 1.
  EXPECT_EQ(c_Cone({0, 0, 0}, kZAxis, 0).getHalfAngle(), kSolidPi / 4);
  const c_EllCone flat({0, 0, 0}, kXAxis, kZAxis, 0.3, 0);
  EXPECT_EQ(flat.getRatio(), 1);
  EXPECT_EQ(c_EllCone({0, 0, 0}, kXAxis, kZAxis, std::nan(""), 2).getHalfAngle(), kSolidPi / 4);
  std::ostringstream text;
  c_EllCone({1, 2, 3}, kXAxis, kZAxis, 0.5, 2).print(text);
  EXPECT_EQ(text.str(), "c_EllCone( (1,2,3) , (1,0,0) , (0,1,0) , (0,0,1) , 0.5 , 2 )");

  // The elliptic cone's old-style record is the circular cone's of the same half-angle.
  GlentEntityList elliptic = c_EllCone({1, 2, 3}, kXAxis, kZAxis, 0.5, 2).makeOldStyleEntity();
  GlentEntityList circular = c_EllCone({1, 2, 3}, kXAxis, kZAxis, 0.5, 1).makeOldStyleEntity();
  EXPECT_EQ(elliptic.first->record->fields, circular.first->record->fields);
  GlCone record;
  ASSERT_TRUE(glentConeOf(&elliptic, record));
  // The record stores the tangent of the half-angle, not the angle itself.
  EXPECT_EQ(record.tanHalf, std::tan(0.5));
  releaseGlentEntity(elliptic);
  releaseGlentEntity(circular);
  releaseGlentPools();

  RecordedDiagnostics diagnostics;
  GeometryDiagnosticsScope scope(diagnostics);
  QuadricCoefficients q;
  // A nonzero start value shows that the call clears the coefficients even though it only reports
  // a warning.
  q.constant = 5;
  c_EllCone({1, 2, 3}, kXAxis, kZAxis, 0.5, 2).algebraicCoefficients(q);
  EXPECT_EQ(q.constant, 0);
  EXPECT_EQ(diagnostics.lines, std::vector<std::string>{"W: c_EllCone::algebraicCoefficients not yet implemented."});
  const c_Cone cone({1, 2, 3}, glUnit({1, 1, 1}), 0.4);
  cone.algebraicCoefficients(q);
  for (double theta : {0.0, 1.0, 4.0}) {
    EXPECT_NEAR(q.valueAt(aPoint(1, 2, 3) + 3.0 * rulingDirection(cone, theta)), 0, 1e-12);
    EXPECT_NEAR(q.valueAt(aPoint(1, 2, 3) - 2.0 * rulingDirection(cone, theta)), 0, 1e-12);  // the other nappe
  }
  // From the apex this point lies about 0.96 radians off the axis, well outside the half-angle of
  // 0.4. It rules out all-zero coefficients, which would satisfy the checks above.
  EXPECT_GT(std::fabs(q.valueAt({5, 2, 3})), 0.1);
}

TEST(ConeTest, RulingsAsIsoCurvesAndThroughPoints) {
  const c_Cone cone({1, 0, 0}, kZAxis, 0.3);
  CurveList curves;
  EXPECT_EQ(cone.generateIsoCurves(0, curves), 0);
  EXPECT_EQ(cone.generateIsoCurves(-2, curves), 0);
  EXPECT_EQ(cone.generateIsoCurves(4, curves), 4);
  for (size_t k = 0; k < 4; ++k) {
    // The circular cone's rulings start at the fixed angle 0.21678 and are spread evenly, here a
    // quarter turn apart.
    expectNear(lineAt(curves, k).getDirection(), rulingDirection(cone, 0.21678 + k * kSolidHalfPi));
    expectNear(lineAt(curves, k).getOrigin(), {1, 0, 0});
  }
  curves.clear();
  // Every ruling passes through the apex, so the requested number is returned, evenly spread from
  // 0.1334. Any other point of the cone has one ruling, whatever number is asked for.
  EXPECT_EQ(cone.curvesThrough({1, 0, 0}, curves, 3), 3);
  for (size_t k = 0; k < 3; ++k) {
    expectNear(lineAt(curves, k).getDirection(), rulingDirection(cone, 0.1334 + k * kSolidTwoPi / 3));
  }
  curves.clear();
  const aPoint on = aPoint(1, 0, 0) + 2.0 * rulingDirection(cone, 1);
  EXPECT_EQ(cone.curvesThrough(on, curves, 3), 1);
  expectNear(lineAt(curves, 0).getDirection(), rulingDirection(cone, 1));
  curves.clear();
  EXPECT_EQ(c_EllCone({0, 0, 0}, kXAxis, kZAxis, 0.3, 2).generateIsoCurves(2, curves), 2);
  // The second of two rulings is at theta = pi, without the circular cone's offset. It lies along
  // -u, where the ratio of 2 has no effect.
  expectNear(lineAt(curves, 1).getDirection(), glUnit({-std::tan(0.3), 0, 1}));

  aVector normal = cone.normalAt({1, 0, 0});
  // The normal has no defined direction at the apex, and u is the answer there.
  expectNear(normal, cone.getU());
  normal = cone.normalAt(on);
  EXPECT_NEAR(dot(normal, rulingDirection(cone, 1)), 0, 1e-12);
}

TEST(ConeTest, SilhouettesLieWhereTheNormalIsAtRightAnglesToTheView) {
  // A view along a generator touches the cone along one ruling: theta1 and theta1 + pi.
  const c_Cone upright({0, 0, 0}, kZAxis, kSolidPi / 4);
  CurveList curves;
  ASSERT_EQ(upright.silhouetteCurves(rulingDirection(upright, 1), curves), 2);
  expectNear(lineAt(curves, 0).getDirection(), rulingDirection(upright, 1), 1e-6);
  expectNear(lineAt(curves, 1).getDirection(), rulingDirection(upright, 1 + kSolidPi), 1e-6);
  curves.clear();
  // A ruling is on the silhouette where the view's part across the axis, taken along that ruling,
  // equals tan(half-angle) times its part along the axis. For a view along the axis this reads 0 =
  // 1, so there is none.
  EXPECT_EQ(upright.silhouetteCurves(kZAxis, curves), 0);  // looking into the opening

  std::mt19937_64 engine(141);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  const c_Cone cone({1, 2, 3}, {0.3, -0.2, 1}, 0.6);
  const c_EllCone ell({1, 2, 3}, {1, 1, 0}, {0.3, -0.2, 1}, 0.6, 0.5);
  // The elliptic cone's true normal: the gradient of (q.u / t)² + (q.v / (k t))² - (q.w)².
  auto ellNormal = [&](const aPoint& p) {
    const aVector q = p - ell.getOrigin();
    const double t = std::tan(ell.getHalfAngle()), k = ell.getRatio();
    // This is half the gradient; glUnit removes the common factor. With k = 0.5 the v term weighs
    // four times as much as the u term.
    return glUnit((dot(q, ell.getU()) / (t * t)) * ell.getU() + (dot(q, ell.getV()) / (k * k * t * t)) * ell.getV() -
                  dot(q, ell.getW()) * ell.getW());
  };
  int silhouettes = 0;
  for (int i = 0; i < 100; ++i) {
    const aVector view = glUnit({coordinate(engine), coordinate(engine), coordinate(engine)});
    CurveList round, elliptic;
    silhouettes += cone.silhouetteCurves(view, round) + ell.silhouetteCurves(view, elliptic);
    for (const auto& line : round) {
      aPoint p;
      // The normal is constant along a ruling, so one point per line is enough, provided it is not
      // the apex.
      line->getPointAt(2.5, p);
      EXPECT_NEAR(dot(cone.normalAt(p), view), 0, 1e-9);
    }
    for (const auto& line : elliptic) {
      aPoint p;
      line->getPointAt(2.5, p);
      EXPECT_NEAR(dot(ellNormal(p), view), 0, 1e-9);
    }
  }
  // The inner loops pass trivially on empty lists, so the total has to show that silhouettes were
  // really found.
  EXPECT_GT(silhouettes, 100);
}

}  // namespace
