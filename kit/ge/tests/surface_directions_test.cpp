#include "kit/ge/surface_directions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// A surface given by a function over a parameter rectangle (open at its ends when asked).
class SampledSurface : public QvGeSurface {
 public:
  SampledSurface(std::function<QvGePoint3d(double, double)> at, double uEnd, double vEnd,
                 bool bounded = true)
      : at_(std::move(at)), uEnd_(uEnd), vEnd_(vEnd), bounded_(bounded) {}
  QvGeEntity3d* clone() const override { return new SampledSurface(*this); }
  void getEnvelope(QvGeInterval& u, QvGeInterval& v) const override {
    u = QvGeInterval(0, uEnd_);
    v = QvGeInterval(0, vEnd_);
    // Only u becomes unbounded; one open direction is enough for the sampler to answer false.
    if (!bounded_) u = QvGeInterval();
  }
  QvGePoint3d evaluatePoint(const QvGePoint2d& p) const override { return at_(p.x, p.y); }

 private:
  std::function<QvGePoint3d(double, double)> at_;
  double uEnd_, vEnd_;
  bool bounded_;
};

QvGePoint3d patch(double u, double v) { return {u, v, 0}; }
// Meets itself after a full turn of u, so it is closed in u and open in v.
QvGePoint3d cylinder(double u, double v) { return {std::cos(u), std::sin(u), v}; }
// At v = 0 every u gives the same point, so that whole edge collapses into the apex.
QvGePoint3d cone(double u, double v) { return {v * std::cos(u), v * std::sin(u), v}; }

QvArray<double> weightsOf(std::initializer_list<double> values) {
  QvArray<double> array;
  for (double w : values) array.append(w);
  return array;
}

TEST(GeSurfaceDirectionsTest, ClosurePolesAndWeights) {
  const QvGeTolerance tol{1e-9, 1e-9};
  const QvArray<double> none;
  // The v index runs fastest: the pairs are (1, 1), (0.5, 0.5), (1, 1), which vary along u only.
  // The next list repeats the pair (1, 0.5) and so varies along v only.
  const QvArray<double> aroundU = weightsOf({1, 1, 0.5, 0.5, 1, 1});  // 3 in u by 2 in v
  const QvArray<double> alongV = weightsOf({1, 0.5, 1, 0.5, 1, 0.5});
  // Neighbours differ by 1e-10, under the tolerance of 1e-9, so they count as equal and add
  // nothing.
  const QvArray<double> barely = weightsOf({0, 1e-10, 0, 1e-10, 0, 1e-10});
  struct Case {
    const char* name;
    SampledSurface surface;
    const QvArray<double>* weights;
    int u, v;
  };
  // A plain direction gets 16 + 1. Being closed makes it 16 + 2, varying weights add 8, and the
  // collapsed edge at v = 0 raises the 16 in v to 32. The cylinder's u therefore gets 8 + 2 + 16 =
  // 26.
  for (const Case& c : {Case{"patch", {patch, 1, 1}, &none, 17, 17},
                        Case{"cylinder", {cylinder, kTurn, 1}, &aroundU, 8 + 2 + 16, 17},
                        Case{"weights along v", {patch, 1, 1}, &alongV, 17, 8 + 17},
                        Case{"weights 1e-10 apart", {patch, 1, 1}, &barely, 17, 17},
                        Case{"cone", {cone, kTurn, 1}, &none, 2 + 16, 1 + 32}}) {
    const QvGeNetWeights net{*c.weights, 3, 2};
    int u = -1, v = -1;
    EXPECT_TRUE(qvSampleNurbSurface(c.surface, u, v, tol, &net)) << c.name;
    EXPECT_EQ(u, c.u) << c.name;
    EXPECT_EQ(v, c.v) << c.name;
  }
  // A sphere-like surface collapsing at both ends of v.
  const SampledSurface spindle([](double u, double v) {
    // sin(v) is 0 at v = 0 and about 1e-16 at pi, within the tolerance, so both edges are poles
    // and v rises to 128 steps.
    return QvGePoint3d(std::sin(v) * std::cos(u), std::sin(v) * std::sin(u), std::cos(v));
  }, kTurn, std::numbers::pi);
  int u = 0, v = 0;
  ASSERT_TRUE(qvSampleNurbSurface(spindle, u, v, tol));
  EXPECT_EQ(v, 1 + 128);
  EXPECT_EQ(u, 2 + 16);
}

TEST(GeSurfaceDirectionsTest, OpenEnvelopeAndShortWeights) {
  const SampledSurface open(patch, 1, 1, false);
  int u = -1, v = -1;
  EXPECT_FALSE(qvSampleNurbSurface(open, u, v, qvGeDefaultTolerance));
  // A false answer leaves the outputs as they were.
  EXPECT_EQ(u, -1);
  EXPECT_EQ(v, -1);
  // Four weights where a 3 by 2 net needs six, so reading past the fourth throws 28.
  const QvArray<double> short4 = weightsOf({1, 1, 1, 2});
  const QvGeNetWeights net{short4, 3, 2};
  const SampledSurface flat(patch, 1, 1);
  EXPECT_EQ(qvCodeThrownBy([&] { qvSampleNurbSurface(flat, u, v, qvGeDefaultTolerance, &net); }), 28u);
  // A surface kind that cannot say its envelope reports not implemented; a plane is open.
  const QvGeSurface base;
  EXPECT_EQ(qvCodeThrownBy([&] { qvSampleNurbSurface(base, u, v, qvGeDefaultTolerance); }), 3u);
  EXPECT_FALSE(qvSampleNurbSurface(QvGePlane(), u, v, qvGeDefaultTolerance));
}

}  // namespace
