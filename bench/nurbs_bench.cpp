// Times NURBS curves and surfaces: 100,000 evaluations of a rational cubic of 8 control points
// and 1,000 intersections of it with planes; on a rational bicubic of 6 x 6 control points,
// 100,000 point evaluations, 100,000 evaluations with derivatives to order 2 and 200
// inversions of its points. Repeated runs, best and median printed (for comparison between
// versions; no target).
// Usage: nurbs_bench [evaluations] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/nurbs_surface.h"
#include "toolkit/solids/geometry/plane.h"

namespace {

// Eight control points and 12 knots make degree 12 - 8 - 1 = 3; the four equal knots at each end
// clamp the curve to its first and last points.
c_NURBSCurve rationalCubic() {
  const WeightedPoint points[] = {{0, 0, 0, 1},   {2, 2, 0, 2},     {3, 0, 1.5f, 1.5f}, {4, 1, 0, 1},
                                  {10, 5, 2, 2},  {6, -1, 0, 1},     {3.5f, 2, 1, 0.5f}, {8, 0, 0, 1}};
  const float knots[] = {0, 0, 0, 0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 1, 1, 1};
  return c_NURBSCurve(points, 8, knots, 12);
}

// A wavy rational bicubic sheet over [0, 10]^2, u and v in [0, 1].
c_NURBSSurface rationalBicubic() {
  std::vector<WeightedPoint> points;
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      // Weights cycle through 1, 1.5 and 2, so neighbours differ and the surface is truly
      // rational: i = 2, j = 0 gives 2, i = 1, j = 1 gives 1.
      const double w = 1 + 0.5 * ((i + 2 * j) % 3);
      points.push_back(aPoint(2.0 * i, 2.0 * j, std::sin(i + 0.7 * j)).toHomogeneous(w));
    }
  }
  // One knot vector serves both directions: 10 - 6 - 1 = 3, cubic in u and in v.
  const float knots[] = {0, 0, 0, 0, 0.3f, 0.7f, 1, 1, 1, 1};
  return c_NURBSSurface(points.data(), 6, 6, knots, 10, knots, 10);
}

// Runs work runs times and prints the best and median time in milliseconds.
template <class Work>
void measure(const char* what, int runs, Work work) {
  std::vector<double> times;
  // Summed over all runs and printed, so that the compiler cannot drop the work as unused; it
  // therefore grows with the number of runs.
  double checksum = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    checksum += work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // Needs at least one run, which main ensures. With 7 runs the median is index 3; an even count
  // takes the upper of the two middle times.
  std::printf("%s: best %.2f ms, median %.2f ms (checksum %.6g)\n", what, times.front(), times[times.size() / 2], checksum);
}

void measureSurface(int evaluations, int runs) {
  const c_NURBSSurface surface = rationalBicubic();
  // The evaluations form a square grid, rounded down: 100,000 gives side 316 and 99,856
  // evaluations, the number the labels print.
  const int side = std::max(1, static_cast<int>(std::sqrt(evaluations)));
  const std::string evaluated = "rational bicubic, " + std::to_string(side * side) + " point evaluations";
  measure(evaluated.c_str(), runs, [&] {
    double sum = 0;
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) sum += surface.getPointAt(static_cast<double>(i) / side, static_cast<double>(j) / side).z;
    }
    return sum;
  });
  const std::string derived = "rational bicubic, " + std::to_string(side * side) + " evaluations with derivatives to order 2";
  measure(derived.c_str(), runs, [&] {
    double sum = 0;
    // Room for orders 0 to 2 in each direction, 3 x 3 vectors.
    aVector D[9];
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        surface.surfaceDerivatives(static_cast<double>(i) / side, static_cast<double>(j) / side, 2, D);
        sum += D[4].z;
      }
    }
    return sum;
  });
  measure("rational bicubic, 200 inversions", runs, [&] {
    double sum = 0;
    for (int i = 0; i < 200; ++i) {
      double u = 0, v = 0;
      // Each point is computed from known parameters, so it lies on the surface; its evaluation is
      // part of the time. u runs from 0 to 0.995 while v jumps about: i = 3 gives 1.11, hence
      // 0.11.
      surface.getParameterOf(surface.getPointAt(0.005 * i, std::fmod(0.37 * i, 1.0)), u, v);
      sum += u + v;
    }
    return sum;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int evaluations = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  // Text that is no number becomes 0 in atoi and is refused here too.
  if (evaluations <= 0 || runs <= 0) {
    std::fprintf(stderr, "usage: nurbs_bench [evaluations] [runs]\n");
    return 2;
  }
  const c_NURBSCurve curve = rationalCubic();
  const std::string evaluated = "rational cubic, " + std::to_string(evaluations) + " evaluations";
  measure(evaluated.c_str(), runs, [&] {
    double sum = 0;
    for (int i = 0; i < evaluations; ++i) {
      aPoint p;
      curve.getPointAt(static_cast<double>(i) / evaluations, p);
      sum += p.x;
    }
    return sum;
  });
  measure("rational cubic, 1000 plane intersections", runs, [&] {
    double found = 0;
    for (int i = 0; i < 1000; ++i) {
      // The planes share one point while their normal turns about z by 0.01 radians a step, about
      // 1.6 turns in all, so the number of crossings can vary.
      const c_Plane plane(aPoint(4, 1, 0.5), aVector(std::cos(i * 0.01), std::sin(i * 0.01), 0.2));
      found += static_cast<double>(curve.intersectWithPlane(plane).size());
    }
    return found;
  });
  measureSurface(evaluations, runs);
  return 0;
}
