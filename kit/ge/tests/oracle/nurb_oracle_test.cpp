// Rational cubic curves and bicubic surfaces checked against Open CASCADE's B-splines built
// from the same control points, weights and knots: points and derivatives to order 2 (curves
// to order 4).
#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <algorithm>
#include <random>
#include <vector>

#include "kit/ge/nurb_curve.h"
#include "kit/ge/nurb_surface.h"

namespace {

// Both sides are built with this one degree. A clamped end repeats its knot kDegree + 1 = 4 times,
// and a control net needs at least 4 points in a direction, which is why the count distributions
// below start at 4.
constexpr int kDegree = 3;

// Clamped knots over [0, 1] for count control points: the distinct values and the full list.
struct Knots {
  // distinct[i] occurs multiplicities[i] times in all. With five control points and an inner knot
  // 0.4, distinct is {0, 0.4, 1}, multiplicities {4, 1, 4} and all {0, 0, 0, 0, 0.4, 1, 1, 1, 1}.
  std::vector<double> distinct;
  std::vector<int> multiplicities;
  std::vector<double> all;
};

// The full list ends up with count + kDegree + 1 entries: four zeros, count - 4 inner knots and
// four ones. The inner size is cast to an unsigned type, so count must not be below 4; exactly 4
// leaves no inner knot and a single polynomial span.
Knots clampedKnots(int count, std::mt19937& random) {
  // Keeping the draws away from 0 and 1 means no inner knot can raise the multiplicity of an end.
  std::uniform_real_distribution<double> unit(0.05, 0.95);
  std::vector<double> inner(std::size_t(count - kDegree - 1));
  for (double& knot : inner) knot = unit(random);
  // Knot values must not decrease, and the draws come in random order.
  std::sort(inner.begin(), inner.end());
  Knots knots;
  knots.distinct.push_back(0.0);
  knots.multiplicities.push_back(kDegree + 1);
  for (const double knot : inner) knots.distinct.push_back(knot), knots.multiplicities.push_back(1);
  knots.distinct.push_back(1.0);
  knots.multiplicities.push_back(kDegree + 1);
  for (std::size_t i = 0; i < knots.distinct.size(); ++i) {
    knots.all.insert(knots.all.end(), std::size_t(knots.multiplicities[i]), knots.distinct[i]);
  }
  return knots;
}

TColStd_Array1OfReal occtValues(const Knots& knots) {
  // Open CASCADE arrays carry their own bounds, here 1 to n, so element i of the vector goes to i
  // + 1.
  TColStd_Array1OfReal values(1, int(knots.distinct.size()));
  for (std::size_t i = 0; i < knots.distinct.size(); ++i) values.SetValue(int(i) + 1, knots.distinct[i]);
  return values;
}

TColStd_Array1OfInteger occtMultiplicities(const Knots& knots) {
  TColStd_Array1OfInteger values(1, int(knots.multiplicities.size()));
  for (std::size_t i = 0; i < knots.multiplicities.size(); ++i) values.SetValue(int(i) + 1, knots.multiplicities[i]);
  return values;
}

// The kit takes the list with repeats written out, while Open CASCADE takes distinct values and
// multiplicities separately.
QvGeKnotVector kitKnots(const Knots& knots) { return QvGeKnotVector(int(knots.all.size()), knots.all.data()); }

void expectClose(const QvGeVector3d& kit, const gp_Vec& oracle, const char* what) {
  // The tolerance grows with the oracle vector, since high derivatives can be large: a magnitude
  // of 500 allows 5e-7 per coordinate. Below magnitude 1 it stays at 1e-9, so a zero derivative
  // can still be compared.
  const double scale = std::max(1.0, oracle.Magnitude());
  EXPECT_NEAR(kit.x, oracle.X(), 1e-9 * scale) << what;
  EXPECT_NEAR(kit.y, oracle.Y(), 1e-9 * scale) << what;
  EXPECT_NEAR(kit.z, oracle.Z(), 1e-9 * scale) << what;
}

gp_Vec asVec(const gp_Pnt& p) { return gp_Vec(p.X(), p.Y(), p.Z()); }

TEST(GeNurbOracleTest, RationalBicubicSurfacesMatchPointsAndDerivatives) {
  // A fixed seed repeats the same sequence of engine values on each run, so the indices and
  // parameters in a failure trace can be reproduced.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> counts(4, 7);
  // Weights between 0.5 and 2 are positive, so the rational denominator cannot vanish, and they
  // differ from point to point, so the derivatives exercise the quotient rule.
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0), weight(0.5, 2.0), unit(0.0, 1.0);
  for (int n = 0; n < 100; ++n) {
    const int nU = counts(random), nV = counts(random);
    const Knots uKnots = clampedKnots(nU, random), vKnots = clampedKnots(nV, random);
    QvArray<QvGePoint3d> points;
    QvArray<double> weights;
    TColgp_Array2OfPnt poles(1, nU, 1, nV);
    TColStd_Array2OfReal poleWeights(1, nU, 1, nV);
    for (int i = 0; i < nU; ++i) {
      for (int j = 0; j < nV; ++j) {
        // The point is drawn once and handed to both sides. Drawing again for the oracle would
        // advance the engine and build a different surface.
        const QvGePoint3d p(coordinate(random), coordinate(random), coordinate(random));
        const double w = weight(random);
        // The flat lists run through v fastest: point (i, j) sits at i * nV + j. With nV = 5, i =
        // 2 and j = 3 that is index 13, and the matching pole is (3, 4).
        points.append(p);
        weights.append(w);
        poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
        poleWeights.SetValue(i + 1, j + 1, w);
      }
    }
    QvGeNurbSurface kit;
    kit.setDefinition(kDegree, kDegree, 0, 0, nU, nV, points, weights, kitKnots(uKnots), kitKnots(vKnots));
    const Handle(Geom_BSplineSurface) oracle =
        new Geom_BSplineSurface(poles, poleWeights, occtValues(uKnots), occtValues(vKnots),
                                occtMultiplicities(uKnots), occtMultiplicities(vKnots), kDegree, kDegree);
    for (int k = 0; k < 5; ++k) {
      const double u = unit(random), v = unit(random);
      SCOPED_TRACE(testing::Message() << "surface " << n << " at " << u << ", " << v);
      // s[i][j] is differentiated i times in u and j times in v. The entries whose orders add up
      // to more than 2 are not compared.
      QvGeVector3d s[3][3];
      ASSERT_TRUE(kit.rationalDerivatives({u, v}, 2, s));
      gp_Pnt p;
      // D2 hands back the mixed derivative last, after both pure second derivatives.
      gp_Vec su, sv, suu, svv, suv;
      oracle->D2(u, v, p, su, sv, suu, svv, suv);
      expectClose(s[0][0], asVec(p), "point");
      // The plain point evaluation is a separate call, so it is held against the oracle as well.
      expectClose(kit.evaluatePoint({u, v}).asVector(), asVec(p), "evaluated point");
      expectClose(s[1][0], su, "d/du");
      expectClose(s[0][1], sv, "d/dv");
      expectClose(s[2][0], suu, "d2/du2");
      expectClose(s[0][2], svv, "d2/dv2");
      expectClose(s[1][1], suv, "d2/dudv");
    }
  }
}

TEST(GeNurbOracleTest, RationalCubicCurvesMatchPointsAndDerivatives) {
  std::mt19937 random(17122026);
  std::uniform_int_distribution<int> counts(4, 9);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0), weight(0.5, 2.0), unit(0.0, 1.0);
  for (int n = 0; n < 100; ++n) {
    const int count = counts(random);
    const Knots knots = clampedKnots(count, random);
    QvGePoint3dArray points;
    QvGeDoubleArray weights;
    TColgp_Array1OfPnt poles(1, count);
    TColStd_Array1OfReal poleWeights(1, count);
    for (int i = 0; i < count; ++i) {
      const QvGePoint3d p(coordinate(random), coordinate(random), coordinate(random));
      const double w = weight(random);
      points.append(p);
      weights.append(w);
      poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
      poleWeights.SetValue(i + 1, w);
    }
    const QvGeNurbCurve3d kit(kDegree, kitKnots(knots), points, weights);
    const Handle(Geom_BSplineCurve) oracle =
        new Geom_BSplineCurve(poles, poleWeights, occtValues(knots), occtMultiplicities(knots), kDegree);
    for (int k = 0; k < 5; ++k) {
      // Third derivatives of a cubic with simple knots can jump at an inner knot. A random
      // parameter practically never lands on one, so both sides evaluate inside the same span.
      const double t = unit(random);
      SCOPED_TRACE(testing::Message() << "curve " << n << " at " << t);
      QvArray<QvGeVector3d> derivatives;
      // The point is the return value and the array starts at the first derivative, so order n is
      // at index n - 1. The length check below guards the index 3 read.
      const QvGePoint3d point = kit.evaluateDerivatives(t, 4, derivatives);
      ASSERT_EQ(derivatives.length(), 4u);
      gp_Pnt p;
      gp_Vec d1, d2;
      oracle->D2(t, p, d1, d2);
      expectClose(point.asVector(), asVec(p), "point");
      expectClose(derivatives[0], d1, "first derivative");
      expectClose(derivatives[1], d2, "second derivative");
      expectClose(derivatives[2], oracle->DN(t, 3), "third derivative");
      // Above the degree: the rational curve's fourth derivative is not zero.
      expectClose(derivatives[3], oracle->DN(t, 4), "fourth derivative");
    }
  }
}

}  // namespace
