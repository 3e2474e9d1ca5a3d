// Drawing text-heavy pages with TrueType glyphs through the converter's glyph device into a
// device that counts and discards every call: for each drawing named on the command line
// (default: the R2000 DXF sample and the text alignments drawing), every layout is drawn
// once with a cold glyph cache (a new device, no glyph read yet) and then several times warm;
// printed are the glyphs drawn per second of each (median of the runs), the cache's hits and
// misses, the bytes it holds and the peak memory of the process. "--limit BYTES" bounds the
// glyph cache (default: the device's own limit).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/convert/toolkit_bridge.h"
#include "frontend/fonts/glyph_device.h"
#include "toolkit/render/host_device.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/device_host.h"

namespace {

constexpr int kWarmRuns = 5;

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Counts the filled rings and discards everything.
class CountingDevice : public HctDevice {
 public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Polygon(HctIndexPair, std::span<const HctDevicePoint>) override {}
  void PolyPolygon(std::span<const HctDevicePoint>, std::span<const int32_t> counts) override {
    rings += counts.size();
  }
  void TriangleStrip(std::span<const HctDevicePoint>) override {}
  void Color(int16_t) override {}
  void Lineweight(int32_t) override {}
  uint64_t rings = 0;
};

struct Pass {
  double milliseconds = 0;
  uint64_t glyphs = 0;  // glyph look-ups of the device's cache
};

// Draws every layout of the opened drawing once; glyphs counted by the device's cache.
bool DrawAllLayouts(HctSession& session, GlyphDevice& glyphs, Pass* pass) {
  CountingDevice device;
  const uint64_t before = glyphs.glyphs().hits() + glyphs.glyphs().misses();
  const auto start = std::chrono::steady_clock::now();
  for (size_t layout = 0; layout < session.LayoutNames().size(); ++layout) {
    session.SetDeviceRect(HctDeviceRect{0, 0, 10000, 7071});
    if (!session.SelectLayout(static_cast<int32_t>(layout)) || !hctDrawInto(session, device)) return false;
  }
  const auto end = std::chrono::steady_clock::now();
  pass->milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  pass->glyphs = glyphs.glyphs().hits() + glyphs.glyphs().misses() - before;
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

bool Measure(const std::string& path, size_t limit) {
  HctSession session;
  std::string reason;
  if (!session.Open(path, reason)) {
    std::printf("%s: does not open: %s\n", path.c_str(), reason.c_str());
    return false;
  }
  GlyphDevice* glyphs = FreshGlyphDevice(limit);
  if (glyphs == nullptr) {
    std::printf("%s: FreeType does not start\n", path.c_str());
    return false;
  }
  Pass cold;
  std::vector<Pass> warm(kWarmRuns);
  bool drawn = DrawAllLayouts(session, *glyphs, &cold);
  for (Pass& pass : warm) drawn = drawn && DrawAllLayouts(session, *glyphs, &pass);
  if (!drawn) {
    std::printf("%s: cannot be drawn\n", path.c_str());
    return false;
  }
  std::sort(warm.begin(), warm.end(), [](const Pass& a, const Pass& b) { return a.milliseconds < b.milliseconds; });
  const Pass& median = warm[kWarmRuns / 2];
  const GlyphOutlineCache& cache = glyphs->glyphs();
  std::printf("%s: %llu glyphs a pass; cold %.1f ms (%.0f glyphs/s), warm median %.1f ms (%.0f glyphs/s) over %d runs;"
              " cache %llu hits, %llu misses, %zu glyphs in %zu bytes (limit %zu); peak memory %ld KB\n",
              path.c_str(), static_cast<unsigned long long>(cold.glyphs), cold.milliseconds, GlyphsPerSecond(cold),
              median.milliseconds, GlyphsPerSecond(median), kWarmRuns, static_cast<unsigned long long>(cache.hits()),
              static_cast<unsigned long long>(cache.misses()), cache.glyphCount(), cache.bytes(), cache.limit(),
              PeakKilobytes());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths(argv + 1, argv + argc);
  size_t limit = 0;
  if (paths.size() >= 2 && paths[0] == "--limit") {
    limit = std::strtoull(paths[1].c_str(), nullptr, 10);
    paths.erase(paths.begin(), paths.begin() + 2);
  }
  if (paths.empty()) {
    const std::string root = MIREVAL_DRAWINGS_DIR;
    paths = {root + "/dxf/sample_AC1015_ascii.dxf", root + "/dxf/text_alignments.dxf"};
  }
  std::string reason;
  if (!InitToolkit(reason)) {
    std::fprintf(stderr, "text_bench: %s\n", reason.c_str());
    return 1;
  }
  int status = 0;
  for (const std::string& path : paths) {
    if (!Measure(path, limit)) status = 1;
  }
  TermToolkit();
  return status;
}
