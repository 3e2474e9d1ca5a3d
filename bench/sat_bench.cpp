// SAT parsing: the median time to parse each solid text of a drawing (by default the R2000
// sample's three texts) over 51 runs. Exits 1 when a text does not parse or its median is
// 1 ms or more.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/session/toolkit_open.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "toolkit/solids/sat/sat_parser.h"

namespace {

constexpr int kRuns = 51;
constexpr double kTargetMilliseconds = 1.0;

using Clock = std::chrono::steady_clock;

// Median milliseconds of one parse of the text; result receives the parse result.
double medianParse(const std::string& text, int* result) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    satParser parser(satTextReader(text));
    *result = parser.parse();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : std::string(MIREVAL_DRAWINGS_DIR) + "/dwg/r2000-sample.dwg";
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    std::fprintf(stderr, "sat_bench: cannot start the toolkit (%d)\n", error);
    return 1;
  }
  HctDrawing* drawing = hctOpenDrawing(path.c_str(), 1, 1);
  if (drawing == nullptr) {
    std::fprintf(stderr, "sat_bench: %s: %s\n", path.c_str(), hctErrorText(hctGetLastError()).c_str());
    hctTerm();
    return 1;
  }
  const std::vector<HctSatText> texts = hctCollectSatTexts(drawing);
  hctFreeDrawing(drawing);
  hctTerm();
  int status = texts.empty() ? 1 : 0;
  for (const HctSatText& t : texts) {
    int result = 0;
    const double ms = medianParse(t.text, &result);
    std::printf("%s %s: %zu bytes, result %d, median %.3f ms (target under %.0f ms)\n", hctSolidTypeName(t.type),
                t.handle.c_str(), t.text.size(), result, ms, kTargetMilliseconds);
    if (result != kSatParsed || ms >= kTargetMilliseconds) status = 1;
  }
  return status;
}
