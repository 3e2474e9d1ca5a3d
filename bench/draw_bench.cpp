// Drawing model space with the renderer into a device that discards every call: median
// time of several draws of one opened drawing and the peak memory of the process, for each
// drawing named on the command line (default: the R2000 sample). That device draws no
// TrueType text (it answers no glyph outline), so each drawing's model space is also drawn
// as the converter draws a page, glyph path included: through the session into a host that
// discards the drawing calls but answers glyph outlines and metrics from the converter's glyph
// device, with shape-font text found through the converter's font file search (the toolkit
// is started as the converter starts it); that median and the TrueType glyphs a page asks for
// are printed too. "--width N" draws on a
// device N units wide (default 10,000), so that fine detail (complex linetypes along a
// long line) is large enough to be drawn. Each drawing is also drawn once with the
// display-list cache on and then replayed from it: the replay's median and its share of the
// direct draw's time are printed, and a replay that takes more than half the time of the
// direct draw fails the run. The cache keeps 16-bit device coordinates, so on a device wider
// than 32,767 units the replay is not measured.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "frontend/convert/toolkit_bridge.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/drawing_session.h"

namespace {

constexpr int kRuns = 7;
constexpr int32_t kWidestCachedDevice = 32767;

long peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Median milliseconds of kRuns draws of model space; negative when the view cannot be set
// up or a draw fails. The drawing's user value is null, so the device discards everything.
// With cached, the view is set up with the display-list cache on and drawn once before the
// timed draws, which then replay the recording.
double medianDrawMilliseconds(HctDrawing* drawing, int32_t width, bool cached) {
  if (HctHeader* header = hctHeaderOf(drawing)) header->tilemode = 1;
  HctRect rect{0, 0, width, static_cast<int32_t>(width * 0.7071)};
  HctDeviceExtents active{}, zoom{};
  hctSetDisplayListCache(cached ? 1 : 0);
  const int32_t begun = hctBeginView(drawing, &active, &rect, nullptr, nullptr);
  hctSetDisplayListCache(0);
  if (!begun) return -1;
  hctGetDeviceExtents(drawing, &zoom);
  hctPrepareView(drawing, &zoom, &rect, nullptr);
  if (cached && (!hctDrawView(drawing) || hctPrepareView(drawing, &zoom, &rect, nullptr) != 0)) {
    return -1;
  }
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const int32_t drawn = hctDrawView(drawing);
    const auto end = std::chrono::steady_clock::now();
    if (!drawn) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  hctEndView(drawing);
  std::sort(times.begin(), times.end());
  return times[kRuns / 2];
}

// The converter's services (glyph outlines and metrics, file searches) with drawing calls
// that draw nothing; counts the TrueType glyphs asked for.
class GlyphCountingHost final : public ConverterHost {
 public:
  bool GlyphOutline(uint32_t code, const HctGlyphFace& face, double penX, double penY,
                    HctGlyphOutline& outline) override {
    ++glyphs;
    return ConverterHost::GlyphOutline(code, face, penX, penY, outline);
  }
  bool GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) override {
    ++glyphs;
    return ConverterHost::GlyphMetrics(code, face, metrics);
  }
  uint64_t glyphs = 0;
};

struct PageDraws {
  double medianMilliseconds = -1;  // negative when model space cannot be selected or drawn
  uint64_t glyphsAPage = 0;
};

// Median milliseconds of kRuns draws of model space as the converter draws a page (the
// session's measured draw on a device width units wide), after one draw that fills the glyph
// cache; the TrueType glyphs a page asks for.
PageDraws measurePageDraws(HctSession& session, int32_t width) {
  PageDraws draws;
  session.SetDeviceRect({0, 0, width, static_cast<int32_t>(width * 0.7071)});
  GlyphCountingHost host;
  if (!session.SelectLayout(0) || !session.Draw(host)) return draws;
  host.glyphs = 0;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const bool drawn = session.Draw(host);
    const auto end = std::chrono::steady_clock::now();
    if (!drawn) return draws;
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  draws.medianMilliseconds = times[kRuns / 2];
  draws.glyphsAPage = host.glyphs / kRuns;
  return draws;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths(argv + 1, argv + argc);
  int32_t width = 10000;
  if (paths.size() >= 2 && paths[0] == "--width") {
    width = std::clamp(std::atoi(paths[1].c_str()), 100, 100000000);
    paths.erase(paths.begin(), paths.begin() + 2);
  }
  paths = BenchDrawings("draw_bench", std::move(paths), {"dwg/r2000-sample.dwg"});
  if (paths.empty()) return kBenchNoDrawings;
  std::string failure;
  if (!InitToolkit(failure)) {  // the converter's start: its font services and glyph device
    std::fprintf(stderr, "draw_bench: %s\n", failure.c_str());
    return 1;
  }
  int status = 0;
  HctSession session;  // the converter's settings
  for (const std::string& path : paths) {
    std::string reason;
    if (!session.Open(path, reason)) {
      std::printf("%s: does not open: %s\n", path.c_str(), reason.c_str());
      status = 1;
      continue;
    }
    const double ms = medianDrawMilliseconds(session.drawing(), width, false);
    const bool replay = width <= kWidestCachedDevice;
    const double replayMs =
        ms < 0 || !replay ? -1 : medianDrawMilliseconds(session.drawing(), width, true);
    const PageDraws page = ms < 0 ? PageDraws{} : measurePageDraws(session, width);
    session.Close();
    if (ms < 0 || (replay && replayMs < 0) || page.medianMilliseconds < 0) {
      std::printf("%s: cannot be drawn: %s\n", path.c_str(), hctErrorText(hctGetLastError()).c_str());
      status = 1;
      continue;
    }
    std::printf("%s: median draw of model space %.1f ms over %d runs, peak memory %ld MB\n", path.c_str(), ms,
                kRuns, peakMegabytes());
    std::printf("%s: median page draw with its glyphs %.1f ms (measuring pass included), %llu TrueType glyphs a"
                " page\n",
                path.c_str(), page.medianMilliseconds, static_cast<unsigned long long>(page.glyphsAPage));
    if (!replay) continue;
    std::printf("%s: median replay from the display-list cache %.1f ms (%.0f%% of the draw)\n", path.c_str(),
                replayMs, ms > 0 ? 100.0 * replayMs / ms : 0.0);
    if (replayMs > ms / 2) status = 1;
  }
  TermToolkit();
  return status;
}
