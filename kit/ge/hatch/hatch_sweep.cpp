// The hatch sweep: sweep segments, span pairing by island style, and the strips between
// events with their bottom-to-top order.
#include "kit/ge/hatch/hatch_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

double QvGeSwLnSegment::yAt(double x) const {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  return y0 + (x - x0) * slope;
}

namespace {

bool isFinite(const QvGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// (sweep coordinate, height) of a point for the axis.
QvGePoint2d inSweepFrame(const QvGePoint2d& p, int axis) {
  return axis == 0 ? p : QvGePoint2d(p.y, p.x);
}

}  // namespace

std::vector<QvGeSwLnSegment> qvGeSwLnBuildSegments(const QvGeHatchBoundary& boundary, int axis,
                                                   const QvGeTolerance& tol) {
  std::vector<QvGeSwLnSegment> out;
  out.reserve(boundary.segments.size());
  for (std::size_t i = 0; i < boundary.segments.size(); ++i) {
    const QvGeHatchSegment& segment = boundary.segments[i];
    if (!isFinite(segment.start) || !isFinite(segment.end)) continue;
    if (segment.loop < 0 || static_cast<std::size_t>(segment.loop) >= boundary.loopFlags.size()) continue;
    QvGePoint2d a = inSweepFrame(segment.start, axis);
    QvGePoint2d b = inSweepFrame(segment.end, axis);
    if (a.x > b.x) std::swap(a, b);
    if (b.x - a.x < tol.equalPoint) continue;
    const double slope =
        b.x == a.x ? std::numeric_limits<double>::max() : (b.y - a.y) / (b.x - a.x);
    if (!std::isfinite(slope)) continue;
    out.push_back({a.x, a.y, b.x, b.y, slope, segment.loop, static_cast<std::int32_t>(i)});
  }
  return out;
}

namespace {

enum class Role { kPass, kBoundary, kTextBox };

// What a loop of flags k (external, text box and outermost bits) is to each style.
Role roleOf(QvGeHatchStyle style, std::int32_t k) {
  using enum Role;
  struct Row {
    std::int32_t k;
    Role normal, outer, ignore;
  };
  static constexpr Row kRows[] = {
      {0, kBoundary, kPass, kPass},        {1, kBoundary, kBoundary, kBoundary},
      {8, kTextBox, kPass, kPass},         {9, kTextBox, kTextBox, kTextBox},
      {16, kBoundary, kBoundary, kPass},   {17, kBoundary, kPass, kBoundary},
      {24, kTextBox, kTextBox, kPass},     {25, kTextBox, kPass, kPass},
  };
  for (const Row& row : kRows) {
    if (row.k != k) continue;
    switch (style) {
      case QvGeHatchStyle::kNormal: return row.normal;
      case QvGeHatchStyle::kOuter: return row.outer;
      case QvGeHatchStyle::kIgnore: return row.ignore;
    }
  }
  return kPass;
}

}  // namespace

void qvGeHatchSpans(QvGeHatchStyle style, std::span<const std::int32_t> status,
                    std::span<const QvGeSwLnSegment> segments, std::span<const std::int32_t> loopFlags,
                    bool fill, std::vector<QvGeHatchSpan>& spans) {
  if (style != QvGeHatchStyle::kNormal && style != QvGeHatchStyle::kOuter &&
      style != QvGeHatchStyle::kIgnore)
    return;
  bool inside = false;
  std::int32_t start = -1;
  std::vector<std::int32_t> openTextBoxes;
  const std::size_t count = status.size();
  for (std::size_t position = 0; position < count; ++position) {
    const std::int32_t s = status[position];
    const std::int32_t loop = segments[static_cast<std::size_t>(s)].loop;
    const std::int32_t flags = loopFlags[static_cast<std::size_t>(loop)];
    if (fill && ((flags & kQvGeHatchLoopNotClosed) != 0 ||
                 (style == QvGeHatchStyle::kNormal && (flags & kQvGeHatchLoopDuplicate) != 0)))
      continue;
    const Role role = roleOf(style, flags & 0x19);
    if (role == Role::kBoundary) {
      if (style == QvGeHatchStyle::kNormal && !fill && count % 2 == 1 && position == count / 2) continue;
      if (inside && openTextBoxes.empty()) spans.push_back({start, s});
      inside = !inside;
      start = s;
    } else if (role == Role::kTextBox) {
      const auto open = std::find(openTextBoxes.begin(), openTextBoxes.end(), loop);
      if (open == openTextBoxes.end()) {
        if (openTextBoxes.empty() && inside) spans.push_back({start, s});
        openTextBoxes.push_back(loop);
      } else {
        *open = openTextBoxes.back();
        openTextBoxes.pop_back();
        if (openTextBoxes.empty()) start = s;
      }
    }
  }
}

namespace {

// The event values: end points sorted, those within equalPoint of a cluster's first value
// merged into it.
std::vector<double> eventValues(std::span<const QvGeSwLnSegment> segments, double tolerance) {
  std::vector<double> xs;
  xs.reserve(segments.size() * 2);
  for (const QvGeSwLnSegment& s : segments) {
    xs.push_back(s.x0);
    xs.push_back(s.x1);
  }
  std::sort(xs.begin(), xs.end());
  std::vector<double> events;
  for (double x : xs)
    if (events.empty() || x - events.back() > tolerance) events.push_back(x);
  return events;
}

std::size_t eventOf(const std::vector<double>& events, double x) {
  const auto after = std::upper_bound(events.begin(), events.end(), x);
  return after == events.begin() ? 0 : static_cast<std::size_t>(after - events.begin() - 1);
}

// The x values inside (x0, x1), farther than tolerance from both, where two of the active
// segments cross; sorted, those within tolerance of each other merged.
std::vector<double> crossingsInStrip(std::span<const QvGeSwLnSegment> segments,
                                     std::span<const std::int32_t> active, double x0, double x1,
                                     double tolerance, std::size_t& stepsLeft) {
  struct Ends {
    double left, right;
  };
  std::vector<Ends> ends;
  ends.reserve(active.size());
  for (std::int32_t s : active) {
    const QvGeSwLnSegment& segment = segments[static_cast<std::size_t>(s)];
    ends.push_back({segment.yAt(x0), segment.yAt(x1)});
  }
  std::sort(ends.begin(), ends.end(), [](const Ends& a, const Ends& b) {
    return a.left < b.left || (a.left == b.left && a.right < b.right);
  });
  // Insertion sort by the right heights: each exchange is a pair whose order flips.
  std::vector<double> xs;
  for (std::size_t i = 1; i < ends.size(); ++i) {
    for (std::size_t j = i; j > 0 && ends[j].right < ends[j - 1].right && stepsLeft > 0; --j, --stepsLeft) {
      const Ends& below = ends[j - 1];
      const Ends& above = ends[j];
      const double d0 = below.left - above.left;    // <= 0
      const double d1 = below.right - above.right;  // > 0
      const double x = x0 + (x1 - x0) * (-d0 / (d1 - d0));
      if (x > x0 + tolerance && x < x1 - tolerance) xs.push_back(x);
      std::swap(ends[j], ends[j - 1]);
    }
  }
  std::sort(xs.begin(), xs.end());
  std::vector<double> merged;
  for (double x : xs)
    if (merged.empty() || x - merged.back() > tolerance) merged.push_back(x);
  return merged;
}

// Orders the status bottom to top at x. A status still in the order of the neighbouring
// sub-strip (nearly sorted: only the pairs crossing between them swap) is reordered by
// insertion, in time linear in its size and its swaps.
void orderAt(std::span<const QvGeSwLnSegment> segments, double x, std::vector<std::int32_t>& status, bool nearlySorted) {
  const auto below = [&](std::int32_t a, std::int32_t b) {
    const QvGeSwLnSegment& sa = segments[static_cast<std::size_t>(a)];
    const QvGeSwLnSegment& sb = segments[static_cast<std::size_t>(b)];
    const double ya = sa.yAt(x), yb = sb.yAt(x);
    if (ya != yb) return ya < yb;
    if (sa.slope != sb.slope) return sa.slope < sb.slope;
    return a < b;
  };
  if (!nearlySorted) {
    std::sort(status.begin(), status.end(), below);
    return;
  }
  for (std::size_t i = 1; i < status.size(); ++i)
    for (std::size_t j = i; j > 0 && below(status[j], status[j - 1]); --j) std::swap(status[j], status[j - 1]);
}

}  // namespace

bool qvGeSwLnSweep(std::span<const QvGeSwLnSegment> segments, const QvGeTolerance& tol,
                   const QvGeSwLnStripCatcher& catcher, std::size_t mostSteps) {
  const double tolerance = tol.equalPoint;
  const std::vector<double> events = eventValues(segments, tolerance);
  if (events.size() < 2) return true;
  std::size_t stepsLeft = mostSteps;
  // Segments by the event they start at; each is active until the event it ends at.
  std::vector<std::vector<std::int32_t>> starting(events.size());
  std::vector<std::size_t> endEvent(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::size_t first = eventOf(events, segments[i].x0);
    endEvent[i] = eventOf(events, segments[i].x1);
    if (endEvent[i] > first) starting[first].push_back(static_cast<std::int32_t>(i));
  }
  std::vector<std::int32_t> active, status;
  for (std::size_t k = 0; k + 1 < events.size(); ++k) {
    std::erase_if(active, [&](std::int32_t s) { return endEvent[static_cast<std::size_t>(s)] <= k; });
    active.insert(active.end(), starting[k].begin(), starting[k].end());
    const double x0 = events[k], x1 = events[k + 1];
    std::vector<double> cuts = crossingsInStrip(segments, active, x0, x1, tolerance, stepsLeft);
    cuts.push_back(x1);
    double from = x0;
    status = active;
    bool nearlySorted = false;
    for (double to : cuts) {
      if (stepsLeft < active.size() + 1) return false;
      stepsLeft -= active.size() + 1;
      orderAt(segments, from + (to - from) / 2, status, nearlySorted);
      nearlySorted = true;
      if (!catcher(from, to, status)) return false;
      from = to;
    }
    if (stepsLeft == 0) return false;
  }
  return true;
}
