#include "common/glyph_outline/outline_runs.h"

#include <algorithm>
#include <cmath>

namespace {

using Point = OutlinePoint;

Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

enum class Tag { On, Conic, Cubic };

Tag tagOf(char tag) {
  switch (FT_CURVE_TAG(tag)) {
    case FT_CURVE_TAG_CONIC:
      return Tag::Conic;
    case FT_CURVE_TAG_CUBIC:
      return Tag::Cubic;
    default:
      return Tag::On;
  }
}

// Collects the runs of one contour and hands each to the sink when it ends. A run of one
// kind ends where one of the other kind begins, so the pending run is collected in one room
// the outline keeps for all its contours (empty between runs, its capacity kept).
class ContourRuns {
 public:
  ContourRuns(OutlineRunSink& sink, Point start, std::vector<Point>& room)
      : sink_(sink), current_(start), run_(room) {
    sink_.beginContour(start);
  }

  void lineTo(Point p) {
    take(OutlineRunKind::Line);
    run_.push_back(p);
    current_ = p;
    if (run_.size() == kOutlineMaxRun) flush();
  }
  void conicControl(Point p) {
    take(OutlineRunKind::Quadratic);
    run_.push_back(p);
  }
  // Ends the pending quadratic run at p, a point on the curve.
  void conicEnd(Point p) {
    take(OutlineRunKind::Quadratic);
    run_.push_back(p);
    current_ = p;
    flush();
  }
  bool quadraticPending() const { return kind_ == OutlineRunKind::Quadratic && !run_.empty(); }

  void cubicTo(Point c1, Point c2, Point end) {
    const Point p0 = current_;
    const double ddx = std::max(std::fabs(p0.x - 2 * c1.x + c2.x), std::fabs(c1.x - 2 * c2.x + end.x));
    const double ddy = std::max(std::fabs(p0.y - 2 * c1.y + c2.y), std::fabs(c1.y - 2 * c2.y + end.y));
    const double spread = std::sqrt(0.75 * std::hypot(ddx, ddy) / kOutlineCubicFlatness);
    const int steps = std::isfinite(spread) ? std::clamp(static_cast<int>(std::ceil(spread)), 1, 64) : 1;
    for (int i = 1; i < steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const double u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      lineTo({a * p0.x + b * c1.x + c * c2.x + d * end.x, a * p0.y + b * c1.y + c * c2.y + d * end.y});
    }
    lineTo(end);
  }

  void finish() { flush(); }

 private:
  // Hands over a pending run of the other kind, then collects a run of this kind.
  void take(OutlineRunKind kind) {
    if (kind_ == kind) return;
    flush();
    kind_ = kind;
  }
  void flush() {
    if (run_.empty()) return;
    sink_.addRun(kind_, run_);
    run_.clear();
  }

  OutlineRunSink& sink_;
  Point current_;
  std::vector<Point>& run_;
  OutlineRunKind kind_ = OutlineRunKind::Line;
};

// Reads the contour of points[first..last]. False when a cubic control point is not followed
// by a second one and a point on the curve.
bool readContour(const FT_Outline& outline, int first, int last, double scale, OutlineRunSink& sink,
                 std::vector<Point>& room) {
  const int count = last - first + 1;
  const auto point = [&](int k) {
    const FT_Vector& v = outline.points[first + (k % count)];
    return Point{static_cast<double>(v.x) * scale, static_cast<double>(v.y) * scale};
  };
  const auto tag = [&](int k) { return tagOf(outline.tags[first + (k % count)]); };

  // Start on the first point on the curve; a contour of conic control points only starts
  // at the implied point between its last and first control points.
  int startIndex = -1;
  for (int k = 0; k < count; ++k) {
    if (tag(k) == Tag::On) {
      startIndex = k;
      break;
    }
  }
  Point start;
  int steps = count - 1;  // points after the start, the start itself not counted again
  if (startIndex >= 0) {
    start = point(startIndex);
  } else {
    for (int k = 0; k < count; ++k) {
      if (tag(k) != Tag::Conic) return false;
    }
    start = mid(point(count - 1), point(0));
    startIndex = count - 1;  // walk from point 0, ending at the implied start
    steps = count;
  }

  ContourRuns runs(sink, start, room);
  int j = 1;
  while (j <= steps) {
    const int k = startIndex + j;
    const Tag t = tag(k);
    if (t == Tag::Conic) {
      runs.conicControl(point(k));
      ++j;
    } else if (t == Tag::Cubic) {
      if (runs.quadraticPending() || j + 1 > steps || tag(k + 1) != Tag::Cubic) return false;
      // The end of the cubic is the next point, or the start when the curve closes the contour.
      const bool closes = j + 2 > steps;
      if (!closes && tag(k + 2) != Tag::On) return false;
      runs.cubicTo(point(k), point(k + 1), closes ? start : point(k + 2));
      j += 3;
    } else {
      if (runs.quadraticPending()) {
        runs.conicEnd(point(k));
      } else {
        runs.lineTo(point(k));
      }
      ++j;
    }
  }
  // A quadratic run still open ends on the start point, closing the contour.
  if (runs.quadraticPending()) runs.conicEnd(start);
  runs.finish();
  return true;
}

}  // namespace

bool outlineReadRuns(const FT_Outline& outline, double scale, OutlineRunSink& sink) {
  if (outline.n_contours < 0 || outline.n_points < 0) return false;
  if (outline.n_contours > 0 && (outline.contours == nullptr || outline.points == nullptr ||
                                 outline.tags == nullptr)) {
    return false;
  }
  // A run holds at most a contour's points and an implied start, but for flattened cubics.
  std::vector<Point> room;
  if (outline.n_contours > 0) room.reserve(static_cast<std::size_t>(outline.n_points) + 1);
  int first = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    const int last = outline.contours[c];
    if (last < first || last >= outline.n_points) return false;
    if (!readContour(outline, first, last, scale, sink, room)) return false;
    first = last + 1;
  }
  return true;
}
