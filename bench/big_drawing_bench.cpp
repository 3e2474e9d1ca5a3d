// Big generated drawings through the converter: lines, texts, inserts, splines and the loops
// of one solid hatch, at 1,000, 10,000 and 100,000 items each (or the counts named on the
// command line). The drawings are written by bench/make_big_drawings.py into the build's
// bench/big_drawings folder the first time they are asked for. Each drawing is measured in
// a process of its own: the time to open it, the time to convert it to PDF (open, every
// layout drawn, PDF written) and that time per item; then the mireval program converts it in
// a process of its own, whose peak resident memory is the figure printed (the bench's own
// anonymous memory, printed first, is the least it can be).
// The exit status is 1 when a drawing cannot be made, opened or converted.
// Usage: big_drawing_bench [COUNT ...]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/product_memory.h"
#include "frontend/convert/conversion.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"
#include "frontend/settings/settings_values.h"

namespace {

const char* const kKinds[] = {"lines", "texts", "inserts", "splines", "hatch"};

// What a child measured: milliseconds to open and to convert, negative on failure.
struct Timing {
  double openMs = -1;
  double convertMs = -1;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// In the child: opens the drawing once and converts it once into output.
Timing Measure(const std::filesystem::path& input, const std::filesystem::path& output) {
  Timing timing;
  StderrMessageSink sink;
  const std::unique_ptr<DrawingSource> source = MakeToolkitDrawingSource();
  const std::unique_ptr<KitOperations> kit = MakeNullKit();
  std::string reason;
  auto start = std::chrono::steady_clock::now();
  if (!source->Open(input, reason)) {
    std::fprintf(stderr, "big_drawing_bench: %s does not open: %s\n", input.c_str(), reason.c_str());
    return timing;
  }
  timing.openMs = MillisecondsSince(start);
  source->Close();
  SettingsSnapshot settings;
  settings.outputLayout = 1;
  settings.outputPdfFileOpt = 2;
  start = std::chrono::steady_clock::now();
  const ConversionSummary summary = ConvertFromCommandLine({input}, {output}, output.parent_path(), nullptr, false,
                                                           settings, *source, *kit, sink);
  if (summary.AllCompleted(1)) timing.convertMs = MillisecondsSince(start);
  return timing;
}

// Measures input in a child process; the child's timing.
bool MeasureInChild(const std::filesystem::path& input, const std::filesystem::path& output, Timing* timing) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(channel[0]);
    const Timing measured = Measure(input, output);
    const bool written = write(channel[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  const bool read = ::read(channel[0], timing, sizeof *timing) == static_cast<ssize_t>(sizeof *timing);
  close(channel[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes the drawings of the counts into folder (the script keeps those already there).
bool MakeDrawings(const std::filesystem::path& folder, const std::vector<std::string>& counts) {
  std::string command = "/usr/bin/python3 '" MIREVAL_BIG_DRAWINGS_SCRIPT "' '" + folder.string() + "'";
  for (const std::string& count : counts) {
    command += ' ';
    command += std::to_string(std::atol(count.c_str()));
  }
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> counts(argv + 1, argv + argc);
  if (counts.empty()) counts = {"1000", "10000", "100000"};
  const std::filesystem::path folder = MIREVAL_BIG_DRAWINGS_DIR;
  std::printf("big_drawing_bench: drawings in %s (made by %s); the bench's own anonymous memory %.1f MB\n", folder.c_str(),
              MIREVAL_BIG_DRAWINGS_SCRIPT, BenchFloorKilobytes() / 1024.0);
  if (!MakeDrawings(folder, counts)) {
    std::fprintf(stderr, "big_drawing_bench: the drawings could not be made\n");
    return 1;
  }
  int status = 0;
  for (const char* kind : kKinds) {
    for (const std::string& count : counts) {
      const long items = std::atol(count.c_str());
      const std::string name = std::string(kind) + "-" + std::to_string(items);
      Timing timing;
      const std::filesystem::path input = folder / (name + ".dxf");
      const bool measured = MeasureInChild(input, folder / (name + ".pdf"), &timing);
      const std::optional<long> peak = ProductPeakKilobytes(input, folder / "product");
      if (!measured || timing.openMs < 0 || timing.convertMs < 0 || !peak) {
        std::printf("%-16s does not convert\n", name.c_str());
        status = 1;
        continue;
      }
      std::printf("%-16s open %9.1f ms, conversion %9.1f ms, %8.2f us per item, mireval peak memory %6.1f MB\n",
                  name.c_str(), timing.openMs, timing.convertMs, timing.convertMs * 1000 / items, *peak / 1024.0);
    }
  }
  return status;
}
