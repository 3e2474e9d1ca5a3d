#include <gtest/gtest.h>

#include <vector>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/int_cur_subtype.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// A straight NURBS curve from a to b over [t0, t1] (order 2); z is 0 for parameter curves.
std::unique_ptr<c_NURBSCurve> recordsStraightNurbs(const aPoint& a, const aPoint& b, float t0, float t1) {
  const WeightedPoint points[2] = {a.toHomogeneous(1), b.toHomogeneous(1)};
  const float knots[4] = {t0, t0, t1, t1};
  return std::make_unique<c_NURBSCurve>(points, 2, knots, 4);
}

// The surface (u, v) -> (u, v, 1). The intcurve only asks whether a surface has a NURBS
// surface, so a stand-in address answers for one.
class RecordsLiftedSurface : public acis_Surface {
 public:
  bool readData(satParser&) override { return true; }
  const c_NURBSSurface* getNURBSSurface() const override {
    return reinterpret_cast<const c_NURBSSurface*>(this);
  }
  bool getPointAt(double u, double v, aPoint& out) const override {
    out = aPoint(u, v, 1);
    return true;
  }
};

// An int_cur of parameter curve (t, 0) over [0, domainEnd] on the lifted surface, with the
// given summary knots.
std::unique_ptr<acis_int_cur> recordsSummaryIntCur(float domainEnd, std::vector<double> knots) {
  auto intCur = std::make_unique<acis_int_cur>("surfintcur");
  intCur->surfaces[1] = std::make_unique<RecordsLiftedSurface>();
  intCur->parameterCurves[1] = recordsStraightNurbs(aPoint(0, 0, 0), aPoint(domainEnd, 0, 0), 0, domainEnd);
  intCur->summary = std::move(knots);
  return intCur;
}

std::vector<aPoint> recordsSamples(const acis_Intcurve& curve) {
  std::vector<aPoint> samples;
  aPoint p;
  curve.beginSampling();
  while (curve.nextSample(p) && samples.size() < 1000) samples.push_back(p);
  return samples;
}

// The wire fixture's intcurve given the 3D curve its data holds (0, 0, 0) .. (10, 0, 0)
// over parameters 0 .. 10.
struct RecordsWire {
  RecordsWire() : sat(satFixture("wire_400.sat")) {
    subtype.curve = recordsStraightNurbs(aPoint(0, 0, 0), aPoint(10, 0, 0), 0, 10);
    edge = sat.all<acis_Edge>().at(0);
    curve = dynamic_cast<acis_Intcurve*>(edge->curve);
    curve->mIntCurve = &subtype;
  }
  ~RecordsWire() { curve->mIntCurve = nullptr; }

  ParsedSat sat;
  acis_int_cur subtype;
  acis_Edge* edge = nullptr;
  acis_Intcurve* curve = nullptr;
};

// Between its two end vertices the wire's intcurve is drawn as its whole NURBS curve; a
// vertex inside the curve bounds the range at its parameter, and the edge's queries run on
// the curve.
TEST(IntcurveRecord, WireRangeFollowsItsVertices) {
  RecordsWire wire;
  double t0 = -1, t1 = -1;
  EXPECT_EQ(wire.curve->paramRangeBetween(wire.edge->startVertex, wire.edge->endVertex, t0, t1),
            acis_Intcurve::kRangeOfNurbsCurve);
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(t1, 10);
  EXPECT_EQ(wire.curve->paramRangeBetween(nullptr, nullptr, t0, t1), acis_Intcurve::kRangeOfNurbsCurve);

  aPoint inner;
  ASSERT_TRUE(wire.edge->innerPoint(inner));
  EXPECT_NEAR(inner.distance(aPoint(5, 0, 0)), 0, 1e-9);
  EXPECT_EQ(wire.edge->classifyPoint(aPoint(7, 0, 0)), ecIn);
  EXPECT_EQ(wire.edge->classifyPoint(aPoint(7, 1, 0)), ecOut);

  wire.edge->startVertex->point->position = aPoint(2.5, 0, 0);
  EXPECT_EQ(wire.curve->paramRangeBetween(wire.edge->startVertex, wire.edge->endVertex, t0, t1),
            acis_Intcurve::kRangeBetweenVertices);
  EXPECT_NEAR(t0, 2.5, 1e-9);
  EXPECT_EQ(t1, 10);
}

// Points come from the curve's domain only: outside it (or without a subtype) the answer is
// failure, never the origin the NURBS curve evaluates to there.
TEST(IntcurveRecord, PointsOnlyFromInsideTheDomain) {
  RecordsWire wire;
  aPoint p(7, 7, 7);
  ASSERT_TRUE(wire.curve->getPointAt(2.5, p));
  EXPECT_NEAR(p.distance(aPoint(2.5, 0, 0)), 0, 1e-6);
  for (double t : {-1.0, 10.5, std::nan("")}) {
    aPoint q(7, 7, 7);
    EXPECT_FALSE(wire.curve->getPointAt(t, q)) << t;
    EXPECT_EQ(q.x, 7);
  }
  acis_Intcurve bare;
  EXPECT_FALSE(bare.getPointAt(0, p));
  EXPECT_EQ(bare.minParam(), 999999);
  EXPECT_EQ(bare.maxParam(), -999999);
  double t0 = 0, t1 = 0;
  EXPECT_EQ(bare.paramRangeBetween(nullptr, nullptr, t0, t1), acis_Intcurve::kNoRange);
  EXPECT_EQ(bare.tangentAt(p).length(), 0);
  c_Plane plane;
  EXPECT_FALSE(bare.fitPlane(plane));
}

// A reversed intcurve negates the subtype's tangent and tests ranges with their bounds
// exchanged.
TEST(IntcurveRecord, ReversedIntcurveRunsAgainstItsSubtype) {
  RecordsWire wire;
  EXPECT_NEAR(wire.curve->tangentAt(aPoint(4, 0, 0)).x, 1, 1e-6);
  EXPECT_TRUE(wire.curve->paramInInterval(2, 1, 3, true));
  wire.curve->reversed = true;
  EXPECT_NEAR(wire.curve->tangentAt(aPoint(4, 0, 0)).x, -1, 1e-6);
  EXPECT_FALSE(wire.curve->paramInInterval(2, 1, 3, true));
  EXPECT_TRUE(wire.curve->paramInInterval(2, 3, 1, true));
}

// Summary data is walked knot span by knot span, 11 equal steps each and the last knot
// closing the walk; a repeated knot gives 11 equal points.
TEST(IntcurveRecord, SummaryKnotsAreSampledOnTheSurface) {
  auto subtype = recordsSummaryIntCur(2, {0, 0, 1, 2});
  acis_Intcurve curve;
  curve.mIntCurve = subtype.get();
  double t0 = -1, t1 = -1;
  EXPECT_EQ(curve.paramRangeBetween(nullptr, nullptr, t0, t1), acis_Intcurve::kRangeOfKnotList);
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(t1, 2);

  std::vector<double> expected(11, 0.0);
  for (int span = 0; span < 2; ++span) {
    for (int k = 0; k <= 10; ++k) expected.push_back(span + k / 11.0);
  }
  expected.push_back(2);
  const auto samples = recordsSamples(curve);
  ASSERT_EQ(samples.size(), expected.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_NEAR(samples[i].distance(aPoint(expected[i], 0, 1)), 0, 1e-6) << i;
  }
  EXPECT_EQ(recordsSamples(curve).size(), expected.size()) << "a new walk starts over";

  aPoint p;
  ASSERT_TRUE(curve.getPointAt(0.5, p));
  EXPECT_NEAR(p.distance(aPoint(0.5, 0, 1)), 0, 1e-6);
  EXPECT_FALSE(curve.getPointAt(3, p));

  subtype->summary.clear();
  EXPECT_EQ(curve.paramRangeBetween(nullptr, nullptr, t0, t1), acis_Intcurve::kRangeBetweenVertices);
}

// Knots beyond the parameter curve's domain give no samples (no points at the origin).
TEST(IntcurveRecord, SamplesOutsideTheParameterCurveArePassedOver) {
  auto subtype = recordsSummaryIntCur(1, {0, 2});
  acis_Intcurve curve;
  curve.mIntCurve = subtype.get();
  const auto samples = recordsSamples(curve);
  ASSERT_EQ(samples.size(), 6u);
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_NEAR(samples[i].distance(aPoint(2.0 * i / 11, 0, 1)), 0, 1e-6) << i;
  }
}

}  // namespace
