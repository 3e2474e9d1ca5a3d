// Proxy graphics: the explode of a drawing's custom-class entities against opening it, in
// the same run, and the triangulation of one convex shell face of 500 and of 2,000 vertices
// (median times). Exits 1 when the explode takes longer than the open, or the larger face
// more than 8 times the smaller one's time: a triangulation linear in the corners takes 4
// times as long for 4 times the corners, a quadratic one 16 times.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/proxy/face_loops.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/toolkit_open.h"

namespace {

constexpr int kRuns = 5;

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Median open and explode times of the drawing; false when it does not open.
bool openAndExplode(const std::string& path, double* open, double* explode) {
  std::vector<double> opens, explodes;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    const auto opened = Clock::now();
    if (!drawing) return false;
    hctExplodeProxyEntities(drawing, 5, nullptr);
    const auto exploded = Clock::now();
    hctFreeDrawing(drawing);
    opens.push_back(milliseconds(start, opened));
    explodes.push_back(milliseconds(opened, exploded));
  }
  *open = median(opens);
  *explode = median(explodes);
  return true;
}

// Median milliseconds to triangulate a convex face of n vertices (a regular polygon).
double triangulate(int n) {
  std::vector<HctPoint2d> points;
  std::vector<uint32_t> indices;
  for (int i = 0; i < n; ++i) {
    const double a = -2 * std::numbers::pi * i / n;
    points.push_back({100 * std::cos(a), 100 * std::sin(a)});
    indices.push_back(static_cast<uint32_t>(i));
  }
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    HctFaceLoop* loop = hctNewFaceLoop(points.data(), indices.data(), nullptr, static_cast<uint32_t>(n), 0);
    const auto start = Clock::now();
    HctFaceLoop* result = hctTriangulateFace(loop, 0);
    const auto end = Clock::now();
    hctFreeFaceLoops(result);
    times.push_back(milliseconds(start, end));
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> paths =
      BenchDrawings("proxy_bench", {argv + 1, argv + std::min(argc, 2)}, {"dwg/r2000-sample.dwg"});
  if (paths.empty()) return kBenchNoDrawings;
  const std::string& path = paths.front();
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "proxy_bench: the toolkit does not start: %s\n", hctErrorText(error).c_str());
    return 1;
  }
  int status = 0;
  double open = 0, explode = 0;
  if (!openAndExplode(path, &open, &explode)) {
    std::printf("%s: does not open\n", path.c_str());
    status = 1;
  } else {
    std::printf("%s: median open %.2f ms, explode %.2f ms over %d runs\n", path.c_str(), open, explode, kRuns);
    if (explode >= open) status = 1;
  }
  hctTerm();
  const double small = triangulate(500), large = triangulate(2000);
  std::printf("convex face: 500 vertices %.3f ms, 2000 vertices %.3f ms (%.1f times)\n", small, large, large / small);
  if (large > 8 * small) status = 1;
  return status;
}
