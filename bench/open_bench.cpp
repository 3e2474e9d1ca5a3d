// Opening drawings with the load driver: median time of several opens and the peak memory
// of the process, for each drawing named on the command line (default: the shared samples).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/session/toolkit_open.h"

namespace {

constexpr int kRuns = 5;

long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Median milliseconds of kRuns opens and frees; negative when the drawing does not open.
double medianOpenMilliseconds(const std::string& path) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
    const auto end = std::chrono::steady_clock::now();
    if (drawing == nullptr) return -1;
    hctFreeDrawing(drawing);
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> paths = BenchDrawings(
      "open_bench", {argv + 1, argv + argc},
      {"dwg/r2000-sample.dwg", "dwg/r14-sample.dwg", "dxf/sample_AC1015_ascii.dxf"});
  if (paths.empty()) return kBenchNoDrawings;
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "open_bench: the toolkit does not start: %s\n", hctErrorText(error).c_str());
    return 1;
  }
  int status = 0;
  for (const std::string& path : paths) {
    const double ms = medianOpenMilliseconds(path);
    if (ms < 0) {
      std::printf("%s: does not open: %s\n", path.c_str(), hctErrorText(hctGetLastError()).c_str());
      status = 1;
      continue;
    }
    std::printf("%s: median open %.1f ms over %d runs, peak memory %ld MB\n", path.c_str(), ms, kRuns, peakMegabytes());
  }
  hctTerm();
  return status;
}
