// Times the kit's NURBS sampling to the default tolerance: a clamped cubic of 10,000 knot
// spans wound round a helix, sampled whole, several rounds; prints the time per round and
// the samples it gives.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "kit/ge/nurb_curve.h"

int main() {
  constexpr int kSpans = 10'000, kRounds = 5;
  QvGePoint3dArray points;
  for (int i = 0; i < kSpans + 3; ++i)
    points.append({std::cos(i * 0.3) * 10, std::sin(i * 0.3) * 10, i * 0.05});
  QvGeKnotVector knots(1e-9);
  for (int i = 0; i < 4; ++i) knots.append(0);
  for (int i = 1; i < kSpans; ++i) knots.append(i);
  for (int i = 0; i < 4; ++i) knots.append(kSpans);
  const QvGeNurbCurve3d curve(3, knots, points, QvGeDoubleArray());
  double best = 1e300;
  std::size_t samples = 0;
  for (int round = 0; round < kRounds; ++round) {
    QvGePoint3dArray out;
    const auto start = std::chrono::steady_clock::now();
    curve.samplePoints(0, kSpans, 0, out);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    samples = out.length();
  }
  std::printf("kit NURBS sampling: %d spans at the default tolerance: %.2f ms (best of %d), "
              "%zu samples\n", kSpans, best, kRounds, samples);
  return 0;
}
