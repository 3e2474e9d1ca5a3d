#include "frontend/fonts/glyph_records.h"

#include <vector>

#include "common/glyph_outline/outline_runs.h"

namespace {

// Writes the runs of the outline reader as glyph records, each point in 16.16 fixed point.
class RecordWriter : public OutlineRunSink {
 public:
  explicit RecordWriter(GlyphOutlineBuilder& builder) : builder_(builder) {}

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
  RecordWriter writer(builder);
  return outlineReadRuns(outline, scale, writer);
}
