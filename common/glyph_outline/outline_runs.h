// Reads a FreeType outline (its points, tags and contour ends) as runs: per contour a start
// point on the curve, then line runs (the points reached) and quadratic runs (control points
// with the on-curve point between two consecutive ones implied, the last point on the
// curve). Cubic curves are flattened into line runs. The front end's glyph records and the
// drawing kit's TrueType glyphs are both built from these runs.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <vector>

struct OutlinePoint {
  double x = 0;
  double y = 0;
};

enum class OutlineRunKind { Line, Quadratic };

// Receives the runs of each contour in order.
class OutlineRunSink {
 public:
  virtual ~OutlineRunSink() = default;
  virtual void beginContour(OutlinePoint start) = 0;
  virtual void addRun(OutlineRunKind kind, const std::vector<OutlinePoint>& points) = 0;
};

// Largest deviation, in outline units after scaling, of a flattened cubic curve from the curve.
inline constexpr double kOutlineCubicFlatness = 0.5;
// Most points of one run (a 16-bit count); a longer line run is split.
inline constexpr std::size_t kOutlineMaxRun = 65535;

// Sends the runs of every contour of outline to sink, each point multiplied by scale. False
// (sink holding whatever it received before) when the outline is malformed: contour ends that
// are not ascending or lie beyond the points, or a cubic control point that is not followed by
// a second one and a point on the curve.
bool outlineReadRuns(const FT_Outline& outline, double scale, OutlineRunSink& sink);
