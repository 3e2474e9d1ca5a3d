// Times NURBS curve evaluation: 100,000 points of a rational cubic of 8 control points,
// repeated runs, best and median printed (for comparison between versions; no target).
// Usage: nurbs_bench [evaluations] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolkit/solids/geometry/nurbs_curve.h"

namespace {

c_NURBSCurve rationalCubic() {
  const WeightedPoint points[] = {{0, 0, 0, 1},   {2, 2, 0, 2},     {3, 0, 1.5f, 1.5f}, {4, 1, 0, 1},
                                  {10, 5, 2, 2},  {6, -1, 0, 1},     {3.5f, 2, 1, 0.5f}, {8, 0, 0, 1}};
  const float knots[] = {0, 0, 0, 0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 1, 1, 1};
  return c_NURBSCurve(points, 8, knots, 12);
}

}  // namespace

int main(int argc, char** argv) {
  const int evaluations = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (evaluations <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: nurbs_bench [evaluations] [runs]\n");
    return 2;
  }
  const c_NURBSCurve curve = rationalCubic();
  std::vector<double> times;
  double checksum = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < evaluations; ++i) {
      aPoint p;
      curve.getPointAt(static_cast<double>(i) / evaluations, p);
      checksum += p.x;
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("rational cubic, %d evaluations: best %.2f ms, median %.2f ms (checksum %.6g)\n", evaluations,
              times.front(), times[times.size() / 2], checksum);
  return 0;
}
