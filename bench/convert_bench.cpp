// Converting drawings to PDF through the whole road the program takes (a DWG 2004 to 2010
// re-saved as R2000 by the drawing kit, toolkit open, every layout drawn, PDF written):
// median time of several conversions, for each drawing named on the command line (default:
// the DWG samples of R2000 to 2010 and the R2000 DXF sample); and the peak memory of the
// mireval program converting it in a process of its own, measured for every drawing before
// the bench converts anything (the bench's own anonymous memory then, printed first, is the
// least a figure can be).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "bench/product_memory.h"
#include "frontend/convert/conversion.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"
#include "frontend/convert/temp_folder.h"
#include "frontend/kit_host/drawing_kit.h"
#include "frontend/settings/settings_values.h"

namespace {

constexpr int kRuns = 5;

// Median milliseconds of kRuns conversions of input into output (every layout, one PDF per
// drawing, default settings otherwise); negative when a conversion does not complete.
double MedianConvertMilliseconds(const std::filesystem::path& input,
                                 const std::filesystem::path& output, DrawingSource& source,
                                 KitOperations& kit, MessageSink& sink) {
  SettingsSnapshot settings;
  settings.outputLayout = 1;
  settings.outputPdfFileOpt = 2;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const ConversionSummary summary = ConvertFromCommandLine(
        {input}, {output}, output.parent_path(), nullptr, false, settings, source, kit, sink);
    const auto end = std::chrono::steady_clock::now();
    if (!summary.AllCompleted(1)) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> paths =
      BenchDrawings("convert_bench", {argv + 1, argv + argc}, {"dwg/r2000-sample.dwg", "dwg/r2004-sample.dwg", "dwg/r2007-sample.dwg",
                                      "dwg/r2010-sample.dwg", "dxf/sample_AC1015_ascii.dxf"});
  if (paths.empty()) return kBenchNoDrawings;
  const std::vector<std::filesystem::path> inputs(paths.begin(), paths.end());
  std::string error;
  const auto folder = PrivateTempFolder::Create(error);
  if (!folder) {
    std::fprintf(stderr, "convert_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("convert_bench: the bench's own anonymous memory %.1f MB\n", BenchFloorKilobytes() / 1024.0);
  std::vector<std::optional<long>> peaks;
  for (const auto& input : inputs) peaks.push_back(ProductPeakKilobytes(input, folder->path() / "product"));
  StderrMessageSink sink;
  const std::unique_ptr<DrawingSource> source = MakeToolkitDrawingSource();
  const std::unique_ptr<KitOperations> kit = MakeDrawingKit();
  int status = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const auto& input = inputs[i];
    const auto output = folder->path() / (input.filename().string() + ".pdf");
    const double ms = MedianConvertMilliseconds(input, output, *source, *kit, sink);
    if (ms < 0 || !peaks[i]) {
      std::printf("%s: does not convert\n", input.c_str());
      status = 1;
      continue;
    }
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(output, ignored);
    std::printf("%s: median conversion %.1f ms over %d runs, PDF %ju bytes, mireval's peak memory %.1f MB\n",
                input.c_str(), ms, kRuns, static_cast<uintmax_t>(bytes), *peaks[i] / 1024.0);
  }
  return status;
}
