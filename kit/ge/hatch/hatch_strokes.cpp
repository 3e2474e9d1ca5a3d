// Hatch stroking and filling over the strips of the boundary sweep.
#include "kit/ge/hatch/hatch_strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Cuts pattern lines into strokes and fills regions with triangles, both strip by strip as a sweep
// crosses the boundary. qvGeStrokeHatch and qvGeFillHatch build sweep segments and pass
// qvGeSwLnSweep a callback, whose false means stop; within a strip, qvGeHatchSpans pairs the
// segments into spans. For strokes a generator supplies positions, firstStroke once for a strip
// and then nextStroke from line to line. For fills StripFiller carries the vertices on one strip's
// right line over to the next strip, so strips must come in sweep order, and a last pass shows
// sides on upright boundary segments.
double QvGeEqualStepHatchStrokes::firstStroke(double x) {
  // With base 0, step 2 and x = 3, floor(-1.5) is -2 and the result is 4; at x = 4 it is 4 again,
  // so a line exactly at x counts.
  return base_ - std::floor((base_ - x) / step_) * step_;
}

double QvGeNonEqualStepHatchStrokes::firstStroke(double x) {
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    // NaN is not less than x either, so it needs its own test to be passed over.
    if (!(positions_[i] < x) && !std::isnan(positions_[i])) {
      cursor_ = static_cast<std::ptrdiff_t>(i);
      return positions_[i];
    }
  }
  cursor_ = -1;
  return kNone;
}

double QvGeNonEqualStepHatchStrokes::nextStroke(double x) {
  if (cursor_ < 0) return kNone;
  // Starts at the strip's first line and leaves cursor_ where it is, because strokeStrip walks the
  // same lines again for each span. Being strictly greater skips duplicates: in 1, 3, 3, 7 the
  // line after 3 is 7.
  for (std::size_t i = static_cast<std::size_t>(cursor_); i < positions_.size(); ++i)
    if (positions_[i] > x) return positions_[i];
  return kNone;
}

namespace {

// Turns sweep coordinates back into the plane: for axis 1 the sweep coordinate w is y, so the
// pairs are swapped.
QvGeHatchStroke strokeAt(double w, double y0, double y1, int axis) {
  if (axis == 0) return {{w, y0}, {w, y1}};
  return {{y0, w}, {y1, w}};
}

// Strokes the lines of one strip through its spans; false once the stroke limit is reached.
bool strokeStrip(double x0, double x1, std::span<const std::int32_t> status,
                 std::span<const QvGeSwLnSegment> segments, const QvGeHatchBoundary& boundary,
                 QvGeHatchStrokes& generator, const QvGeHatchStrokeOptions& options,
                 std::vector<QvGeHatchSpan>& spans, QvGeHatchStrokeOutput& output) {
  const double g = generator.firstStroke(x0);
  // kNone is infinity and fails the first test. The second allows for rounding that puts the first
  // line a hair before the strip. A strip without lines returns true, as false would end the whole
  // sweep.
  if (!(g < x1) || !(g + options.tolerance.equalPoint >= x0)) return true;
  spans.clear();
  qvGeHatchSpans(options.style, status, segments, boundary.loopFlags, false, spans);
  for (const QvGeHatchSpan& span : spans) {
    const QvGeSwLnSegment& lower = segments[static_cast<std::size_t>(span.lower)];
    const QvGeSwLnSegment& upper = segments[static_cast<std::size_t>(span.upper)];
    // Begins again at g, so all spans of the strip are cut by the same lines.
    for (double w = g; w <= x1;) {
      const double y0 = lower.yAt(w), y1 = upper.yAt(w);
      if (y0 < y1) {
        // Tested before the push, so the output never exceeds the limit and truncated is set only
        // when a further stroke was due.
        if (output.strokes.size() >= options.strokeLimit) {
          output.truncated = true;
          return false;
        }
        output.strokes.push_back(strokeAt(w, y0, y1, options.axis));
        // Records source, the index in the boundary, because segments has left some boundary
        // segments out and numbers the rest differently.
        if (options.wantSpanPairs) output.spanPairs.emplace_back(lower.source, upper.source);
      }
      const double next = generator.nextStroke(w);
      // A step lost in the magnitude of w would never leave the strip.
      if (!(next > w)) break;
      w = next;
    }
  }
  return true;
}

}  // namespace

void qvGeStrokeHatch(const QvGeHatchBoundary& boundary, QvGeHatchStrokes& generator,
                     const QvGeHatchStrokeOptions& options, QvGeHatchStrokeOutput& output) {
  output.strokes.clear();
  output.spanPairs.clear();
  output.truncated = false;
  const std::vector<QvGeSwLnSegment> segments =
      qvGeSwLnBuildSegments(boundary, options.axis, options.tolerance);
  std::vector<QvGeHatchSpan> spans;
  const bool swept =
      qvGeSwLnSweep(segments, options.tolerance, [&](double x0, double x1, std::span<const std::int32_t> status) {
        return strokeStrip(x0, x1, status, segments, boundary, generator, options, spans, output);
      });
  // strokeStrip sets the flag at the stroke limit; this covers a sweep that ended early for its
  // own reasons.
  if (!swept) output.truncated = true;
}

namespace {

// Heights of the vertices on one strip line, each with its vertex index; heights within
// equalPoint are one.
class RowMap {
 public:
  explicit RowMap(double tolerance) : tolerance_(tolerance) {}
  std::int32_t find(double y) const {
    // The search starts a tolerance below y, so the first row found is the lowest that could
    // match. With a tolerance of 0.1 and a row at 1.0, looking for 1.05 starts from 0.95 and finds
    // it.
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), y - tolerance_,
                                     [](const Row& row, double v) { return row.y < v; });
    if (at != rows_.end() && std::fabs(at->y - y) <= tolerance_) return at->vertex;
    return -1;
  }
  void insert(double y, std::int32_t vertex) {
    // The first vertex at a height stays the one found; a later one within the tolerance is not
    // recorded.
    if (find(y) >= 0) return;
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), y,
                                     [](const Row& row, double v) { return row.y < v; });
    rows_.insert(at, {y, vertex});
  }
  void clear() { rows_.clear(); }
  void swap(RowMap& other) { rows_.swap(other.rows_); }

 private:
  struct Row {
    double y;
    std::int32_t vertex;
  };
  double tolerance_;
  std::vector<Row> rows_;
};

// Turns strips into triangles, one call of fill for each. left_ holds the vertices on the right
// line of the last strip filled, right_ those of the strip in hand, so neighbours can share them.
class StripFiller {
 public:
  StripFiller(std::span<const QvGeSwLnSegment> segments, const QvGeHatchBoundary& boundary,
              QvGeHatchStyle style, double tolerance, QvGeHatchFillMesh& mesh)
      : segments_(segments), boundary_(boundary), style_(style), tolerance_(tolerance), mesh_(mesh),
        left_(tolerance), right_(tolerance) {}

  // False once the mesh holds more triangles than the limit.
  bool fill(double x0, double x1, std::span<const std::int32_t> status) {
    // A strip no wider than the tolerance is passed over without touching left_, so the next one
    // still joins the last strip filled.
    if (!(x1 - tolerance_ > x0)) return true;
    right_.clear();
    spans_.clear();
    qvGeHatchSpans(style_, status, segments_, boundary_.loopFlags, true, spans_);
    for (const QvGeHatchSpan& span : spans_) fillSpan(span, x0, x1);
    // The right line becomes the next strip's left line. The old left rows, now in right_, are
    // cleared at the next fill.
    left_.swap(right_);
    haveLeft_ = true;
    // Counted after the whole strip, at four face entries to a triangle, so the mesh may pass the
    // limit by part of a strip. Triangles it held before the call count too.
    return mesh_.faces.size() / 4 <= kQvGeHatchMostFillTriangles;
  }

 private:
  std::int32_t addVertex(double x, double y) {
    mesh_.vertices.push_back({x, y, 0.0});
    return static_cast<std::int32_t>(mesh_.vertices.size() - 1);
  }
  std::int32_t leftVertex(double x, double y) {
    // Height alone is enough to look up, since left_ covers a single strip line.
    const std::int32_t found = haveLeft_ ? left_.find(y) : -1;
    return found >= 0 ? found : addVertex(x, y);
  }
  std::int32_t rightVertex(double x, double y) {
    const std::int32_t vertex = addVertex(x, y);
    right_.insert(y, vertex);
    return vertex;
  }
  void addTriangle(std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t ab, std::uint8_t bc,
                   std::uint8_t ca) {
    mesh_.faces.insert(mesh_.faces.end(), {3, a, b, c});
    mesh_.edgeVisibility.insert(mesh_.edgeVisibility.end(), {ab, bc, ca});
  }

  void fillSpan(const QvGeHatchSpan& span, double x0, double x1) {
    const QvGeSwLnSegment& lower = segments_[static_cast<std::size_t>(span.lower)];
    const QvGeSwLnSegment& upper = segments_[static_cast<std::size_t>(span.upper)];
    const double a0 = lower.yAt(x0), a1 = upper.yAt(x0);
    const double b0 = lower.yAt(x1), b1 = upper.yAt(x1);
    const bool leftOpen = std::fabs(a0 - a1) > tolerance_;
    const bool rightOpen = std::fabs(b0 - b1) > tolerance_;
    // A span closed or reversed at both ends has no area. Leaving before any vertex is added keeps
    // unused ones out of the mesh.
    if (a0 >= a1 && b0 >= b1) return;
    const std::int32_t leftBottom = leftVertex(x0, a0);
    const std::int32_t leftTop = leftOpen ? leftVertex(x0, a1) : leftBottom;
    const std::int32_t rightBottom = rightVertex(x1, b0);
    const std::int32_t rightTop = rightOpen ? rightVertex(x1, b1) : rightBottom;
    // The sides are the strip line (hidden), then leftTop to rightBottom, then the lower segment
    // (shown). The middle one is a hidden diagonal if a second triangle follows; if the right end
    // is a point, it is the upper segment and is shown.
    if (leftOpen) addTriangle(leftBottom, leftTop, rightBottom, 0, rightOpen ? 0 : 1, 1);
    // Mirrors the first: with the left end a point, rightBottom to leftTop is the lower segment
    // and is shown. A span open at both ends thus gives two triangles with a hidden diagonal.
    if (rightOpen) addTriangle(rightBottom, leftTop, rightTop, leftOpen ? 0 : 1, 1, 0);
  }

  std::span<const QvGeSwLnSegment> segments_;
  const QvGeHatchBoundary& boundary_;
  QvGeHatchStyle style_;
  double tolerance_;
  QvGeHatchFillMesh& mesh_;
  RowMap left_, right_;
  bool haveLeft_ = false;
  std::vector<QvGeHatchSpan> spans_;
};

// Shows the hidden triangle sides lying on boundary segments parallel to the strip lines
// (which the sweep leaves out); each such segment shows at most one side.
void markBoundaryEdgesVisible(QvGeHatchFillMesh& mesh, const QvGeHatchBoundary& boundary,
                              const QvGeTolerance& tol) {
  struct Upright {
    double x;
    QvGePoint2d start, end;
    bool used = false;
  };
  std::vector<Upright> uprights;
  for (const QvGeHatchSegment& s : boundary.segments)
    if (std::fabs(s.end.x - s.start.x) < tol.equalPoint && std::fabs(s.end.y - s.start.y) > tol.equalVector)
      uprights.push_back({std::min(s.start.x, s.end.x), s.start, s.end});
  if (uprights.empty()) return;
  // Sorted by x for the binary search made for each hidden side below.
  std::sort(uprights.begin(), uprights.end(), [](const Upright& a, const Upright& b) { return a.x < b.x; });
  const auto near = [&](const QvGePoint3d& p, const QvGePoint2d& q) {
    return std::fabs(p.x - q.x) < tol.equalPoint && std::fabs(p.y - q.y) < tol.equalPoint;
  };
  std::size_t edge = 0;
  for (std::size_t f = 0; f < mesh.faces.size();) {
    const std::size_t count = static_cast<std::size_t>(std::abs(mesh.faces[f]));
    // Faces and flags are walked in step, so a face running past either list ends the pass; what
    // follows could not be matched up.
    if (f + 1 + count > mesh.faces.size() || edge + count > mesh.edgeVisibility.size()) return;
    for (std::size_t i = 0; i < count; ++i, ++edge) {
      if (mesh.edgeVisibility[edge] != 0) continue;
      // A negative index becomes a huge unsigned one, which the bounds test below turns away.
      const auto ia = static_cast<std::size_t>(mesh.faces[f + 1 + i]);
      const auto ib = static_cast<std::size_t>(mesh.faces[f + 1 + (i + 1) % count]);
      if (ia >= mesh.vertices.size() || ib >= mesh.vertices.size()) continue;
      const QvGePoint3d& a = mesh.vertices[ia];
      const QvGePoint3d& b = mesh.vertices[ib];
      if (!(std::fabs(b.x - a.x) < tol.equalPoint && std::fabs(b.y - a.y) > tol.equalVector)) continue;
      auto at = std::lower_bound(uprights.begin(), uprights.end(), a.x - tol.equalPoint,
                                 [](const Upright& u, double v) { return u.x < v; });
      for (; at != uprights.end() && at->x <= a.x + tol.equalPoint; ++at) {
        if (at->used) continue;
        // Both ends must match, in either direction, so a side covering only part of a segment
        // stays hidden.
        if ((near(a, at->start) && near(b, at->end)) || (near(b, at->start) && near(a, at->end))) {
          at->used = true;
          mesh.edgeVisibility[edge] = 1;
          break;
        }
      }
    }
    f += 1 + count;
  }
}

}  // namespace

bool qvGeFillHatch(const QvGeHatchBoundary& boundary, QvGeHatchStyle style, const QvGeTolerance& tol,
                   QvGeHatchFillMesh& mesh, std::size_t mostSteps) {
  const std::vector<QvGeSwLnSegment> segments = qvGeSwLnBuildSegments(boundary, 0, tol);
  StripFiller filler(segments, boundary, style, tol.equalPoint, mesh);
  const bool swept = qvGeSwLnSweep(
      segments, tol,
      [&](double x0, double x1, std::span<const std::int32_t> status) { return filler.fill(x0, x1, status); },
      mostSteps);
  // Runs even after a stopped sweep, so a partial mesh gets its upright sides shown too. It goes
  // over the whole mesh, including faces there before the call.
  markBoundaryEdgesVisible(mesh, boundary, tol);
  return swept;
}
