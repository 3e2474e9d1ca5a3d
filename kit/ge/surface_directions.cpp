#include "kit/ge/surface_directions.h"

#include <array>
#include <cmath>

namespace {

constexpr int kSamples = 6;
constexpr double kWeightStep = 1e-10;

using Grid = std::array<double, kSamples>;

// Six evenly spaced parameters over the interval, the last its upper bound itself.
Grid samplesOf(const QvGeInterval& range) {
  Grid g{};
  g[0] = range.lowerBound();
  const double step = 0.2 * (range.upperBound() - range.lowerBound());
  for (int k = 1; k < kSamples - 1; ++k) g[k] = g[k - 1] + step;
  g[kSamples - 1] = range.upperBound();
  return g;
}

// Whether the weights vary along the second index (across) for some first index.
bool weightsVary(const QvGeNetWeights& net, bool alongV) {
  const int outer = alongV ? net.uCount : net.vCount;
  const int inner = alongV ? net.vCount : net.uCount;
  const auto at = [&](int o, int i) {
    return net.weights[std::uint32_t(alongV ? o * net.vCount + i : i * net.vCount + o)];
  };
  for (int o = 0; o < outer; ++o)
    for (int i = 1; i < inner; ++i)
      if (std::fabs(at(o, 0) - at(o, i)) > kWeightStep) return true;
  return false;
}

// The closure value: the start and end edges agree at every sample, or not.
template <typename Start, typename End>
int closure(const Start& start, const End& end, const QvGeTolerance& tol) {
  for (int k = 0; k < kSamples; ++k)
    if (!start(k).equalsWithin(end(k), tol)) return kQvGeDirectionOpen;
  return kQvGeDirectionClosed;
}

// The pole value: whether the start edge stays at corner a and the end edge at corner b.
template <typename Start, typename End>
int poles(const Start& start, const End& end, const QvGePoint3d& a, const QvGePoint3d& b,
          const QvGeTolerance& tol) {
  bool startPole = true, endPole = true;
  for (int k = 0; k < kSamples && (startPole || endPole); ++k) {
    startPole = startPole && start(k).equalsWithin(a, tol);
    endPole = endPole && end(k).equalsWithin(b, tol);
  }
  if (startPole && endPole) return kQvGeDirectionBothPoles;
  if (endPole) return kQvGeDirectionEndPole;
  if (startPole) return kQvGeDirectionStartPole;
  return kQvGeDirectionNoPole;
}

}  // namespace

bool qvSampleNurbSurface(const QvGeSurface& surface, int& uFlags, int& vFlags,
                         const QvGeTolerance& tol, const QvGeNetWeights* net) {
  int u = 0, v = 0;
  if (net != nullptr && !net->weights.isEmpty()) {
    if (weightsVary(*net, true)) v = kQvGeDirectionWeighted;
    if (weightsVary(*net, false)) u = kQvGeDirectionWeighted;
  }
  QvGeInterval uRange(1e-12), vRange(1e-12);
  surface.getEnvelope(uRange, vRange);
  if (!uRange.isBounded() || !vRange.isBounded()) return false;
  const Grid us = samplesOf(uRange), vs = samplesOf(vRange);
  const auto at = [&](double a, double b) { return surface.evaluatePoint(QvGePoint2d(a, b)); };
  const auto vStart = [&](int k) { return at(us[k], vs[0]); };
  const auto vEnd = [&](int k) { return at(us[k], vs[kSamples - 1]); };
  const auto uStart = [&](int k) { return at(us[0], vs[k]); };
  const auto uEnd = [&](int k) { return at(us[kSamples - 1], vs[k]); };
  v += closure(vStart, vEnd, tol);
  u += closure(uStart, uEnd, tol);
  const QvGePoint3d a = at(us[0], vs[0]), b = at(us[kSamples - 1], vs[kSamples - 1]);
  v += poles(vStart, vEnd, a, b, tol);
  u += poles(uStart, uEnd, a, b, tol);
  uFlags = u;
  vFlags = v;
  return true;
}
