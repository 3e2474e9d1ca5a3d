#include "frontend/fonts/glyph_records.h"

#include <cstddef>
#include <vector>

#include "common/glyph_outline/outline_runs.h"

namespace {

// Writes the runs of the outline reader as glyph records, each point in 16.16 fixed point.
class RecordWriter : public OutlineRunSink {
 public:
  // Room for runs of up to mostPoints points, so that most outlines need no more.
  RecordWriter(GlyphOutlineBuilder& builder, size_t mostPoints) : builder_(builder) { fixed_.reserve(mostPoints); }

  void beginContour(OutlinePoint start) override { builder_.beginContour(toFixed(start)); }
  void addRun(OutlineRunKind kind, const std::vector<OutlinePoint>& points) override {
    fixed_.clear();
    for (const OutlinePoint& p : points) fixed_.push_back(toFixed(p));
    builder_.addRun(kind == OutlineRunKind::Line ? kOutlineLineRun : kOutlineQuadraticRun, fixed_);
  }

 private:
  static GlyphOutlineBuilder::FixedPoint toFixed(OutlinePoint p) {
    return {GlyphOutlineBuilder::ToFixed(p.x), GlyphOutlineBuilder::ToFixed(p.y)};
  }

  GlyphOutlineBuilder& builder_;
  std::vector<GlyphOutlineBuilder::FixedPoint> fixed_;
};

}  // namespace

bool AppendOutlineRecords(const FT_Outline& outline, double scale, GlyphOutlineBuilder& builder) {
  // Room for a contour header each and, at most, a run of its own for every point: a cubic
  // curve flattened into more points than it has grows the records as they are written.
  constexpr size_t kContourBytes = 16, kRunBytes = 4, kPointBytes = 8;
  const size_t points = outline.n_points > 0 ? static_cast<size_t>(outline.n_points) : 0;
  if (outline.n_contours > 0)
    builder.reserve(kContourBytes * static_cast<size_t>(outline.n_contours) + (kRunBytes + kPointBytes) * points);
  RecordWriter writer(builder, points);
  return outlineReadRuns(outline, scale, writer);
}
