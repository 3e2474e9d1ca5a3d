// Feeds arbitrary outlines to the outline reader: the first byte is the contour count, then
// one byte per contour end, then per point a tag byte and two signed 16-bit coordinates. The
// reader must never read outside the outline, and every run it hands out must hold points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/glyph_outline/outline_runs.h"

namespace {

// Checks what the reader hands out.
class CheckingSink : public OutlineRunSink {
 public:
  void beginContour(OutlinePoint) override { started = true; }
  void addRun(OutlineRunKind, const std::vector<OutlinePoint>& points) override {
    if (!started || points.empty() || points.size() > kOutlineMaxRun) std::abort();
  }
  bool started = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t contours = data[0];
  if (size < 1 + contours) return 0;
  std::vector<short> ends(data + 1, data + 1 + contours);
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  for (std::size_t at = 1 + contours; at + 5 <= size && points.size() < 255; at += 5) {
    tags.push_back(static_cast<char>(data[at]));
    const auto coordinate = [&](std::size_t k) { return FT_Pos(static_cast<std::int16_t>(data[k] | data[k + 1] << 8)); };
    points.push_back({coordinate(at + 1), coordinate(at + 3)});
  }
  FT_Outline outline{};
  outline.n_contours = static_cast<short>(ends.size());
  outline.n_points = static_cast<short>(points.size());
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = ends.data();
  CheckingSink sink;
  outlineReadRuns(outline, 0.5, sink);
  return 0;
}
