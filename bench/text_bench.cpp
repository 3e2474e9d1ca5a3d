// Drawing text-heavy pages with TrueType glyphs the way the converter draws a page (its
// drawing source measures and draws each layout into its host, whose glyph outlines come from
// the process-wide glyph device), into a host that counts and discards the drawing calls: for
// each drawing named on the command line (default: the R2000 DXF sample and the text
// alignments drawing), every layout is drawn once with a cold glyph cache (a new device, no
// glyph read yet) and then several times warm; printed are the glyphs a pass (the glyph
// cache's look-ups) and those drawn per second of each (median of the runs), the filled rings
// drawn, the cache's hits and misses, the bytes it holds and the peak memory of the process.
// "--limit BYTES" bounds the glyph cache (default: the device's own limit). The exit status
// is 1 when a drawing does not open or draw, when a drawing named on the command line draws
// no glyph, or when no default drawing does. A default drawing may draw none where this
// machine lacks the shape font its text names (said so, not a failure).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_drawings.h"
#include "frontend/convert/toolkit_device.h"
#include "frontend/convert/toolkit_source.h"
#include "frontend/fonts/glyph_device.h"

namespace {

constexpr int kWarmRuns = 5;

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The converter's host (its glyph outlines and file searches) with drawing calls that only
// count the filled rings.
class CountingHost final : public ConverterHost {
 public:
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t> counts) override {
    rings += counts.size();
  }
  uint64_t rings = 0;
};

struct Pass {
  double milliseconds = 0;
  uint64_t glyphs = 0;  // glyph look-ups of the device's cache
  uint64_t rings = 0;   // filled rings drawn
};

// Draws every layout of the opened drawing once; glyphs counted by the device's cache.
bool DrawAllLayouts(ToolkitDrawingSource& source, GlyphDevice& glyphs, Pass* pass) {
  CountingHost host;
  const uint64_t before = glyphs.glyphs().hits() + glyphs.glyphs().misses();
  const auto start = std::chrono::steady_clock::now();
  for (size_t layout = 0; layout < source.Layouts().size(); ++layout) {
    if (!source.DrawLayoutInto(layout, HctDeviceRect{0, 0, 10000, 7071}, host)) return false;
  }
  const auto end = std::chrono::steady_clock::now();
  pass->milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  pass->glyphs = glyphs.glyphs().hits() + glyphs.glyphs().misses() - before;
  pass->rings = host.rings;
  return true;
}

double GlyphsPerSecond(const Pass& pass) {
  return pass.milliseconds > 0 ? 1000.0 * static_cast<double>(pass.glyphs) / pass.milliseconds : 0;
}

// A new process-wide glyph device (an empty cache), bounded by limit when it is not 0.
GlyphDevice* FreshGlyphDevice(size_t limit) {
  ReleaseGlyphDevice();
  if (!InitGlyphDevice()) return nullptr;
  GlyphDevice* device = CurrentGlyphDevice();
  if (limit != 0) device->glyphs().SetLimit(limit);
  return device;
}

// What measuring one drawing found.
enum class Drawn { failed, noGlyph, glyphs };

Drawn Measure(ToolkitDrawingSource& source, const std::string& path, size_t limit) {
  // The device is made before the drawing opens: opening resolves the text styles' faces
  // into its font cache.
  GlyphDevice* glyphs = FreshGlyphDevice(limit);
  if (glyphs == nullptr) {
    std::printf("%s: FreeType does not start\n", path.c_str());
    return Drawn::failed;
  }
  std::string reason;
  if (!source.Open(path, reason)) {
    std::printf("%s: does not open: %s\n", path.c_str(), reason.c_str());
    return Drawn::failed;
  }
  Pass cold;
  std::vector<Pass> warm(kWarmRuns);
  bool drawn = DrawAllLayouts(source, *glyphs, &cold);
  for (Pass& pass : warm) drawn = drawn && DrawAllLayouts(source, *glyphs, &pass);
  source.Close();
  if (!drawn) {
    std::printf("%s: cannot be drawn\n", path.c_str());
    return Drawn::failed;
  }
  std::sort(warm.begin(), warm.end(), [](const Pass& a, const Pass& b) { return a.milliseconds < b.milliseconds; });
  const Pass& median = warm[kWarmRuns / 2];
  const GlyphOutlineCache& cache = glyphs->glyphs();
  std::printf("%s: %llu glyphs and %llu filled rings a pass; cold %.1f ms (%.0f glyphs/s), warm median %.1f ms (%.0f glyphs/s) over %d runs;"
              " cache %llu hits, %llu misses, %zu glyphs in %zu bytes (limit %zu); peak memory %ld KB\n",
              path.c_str(), static_cast<unsigned long long>(cold.glyphs),
              static_cast<unsigned long long>(cold.rings), cold.milliseconds, GlyphsPerSecond(cold),
              median.milliseconds, GlyphsPerSecond(median), kWarmRuns, static_cast<unsigned long long>(cache.hits()),
              static_cast<unsigned long long>(cache.misses()), cache.glyphCount(), cache.bytes(), cache.limit(),
              PeakKilobytes());
  if (cold.glyphs != 0) return Drawn::glyphs;
  std::printf("%s: no glyph reached the glyph device (its text fonts are not TrueType here)\n", path.c_str());
  return Drawn::noGlyph;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths(argv + 1, argv + argc);
  size_t limit = 0;
  if (paths.size() >= 2 && paths[0] == "--limit") {
    limit = std::strtoull(paths[1].c_str(), nullptr, 10);
    paths.erase(paths.begin(), paths.begin() + 2);
  }
  const bool named = !paths.empty();
  paths = BenchDrawings("text_bench", std::move(paths), {"dxf/sample_AC1015_ascii.dxf", "dxf/text_alignments.dxf"});
  if (paths.empty()) return kBenchNoDrawings;
  ToolkitDrawingSource source;  // stops the toolkit when the run ends
  bool failed = false;
  bool anyGlyphs = false;
  for (const std::string& path : paths) {
    const Drawn drawn = Measure(source, path, limit);
    failed = failed || drawn == Drawn::failed || (named && drawn == Drawn::noGlyph);
    anyGlyphs = anyGlyphs || drawn == Drawn::glyphs;
  }
  return failed || !anyGlyphs ? 1 : 0;
}
