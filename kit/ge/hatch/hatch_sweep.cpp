// The hatch sweep: sweep segments, span pairing by island style, and the strips between
// events with their bottom-to-top order.
#include "kit/ge/hatch/hatch_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Prepares boundary segments for a sweep, pairs the segments crossing a strip into inside spans,
// and turns sweep events into strips. qvGeSwLnBuildSegments filters the segments and orders their
// ends; the qvGeSwLnSweep overload here wraps the caller's function in a StripCatcher, which calls
// it with the segments in status order between two events. That order is what qvGeHatchSpans
// expects as status, along with the same segments and the boundary's loop flags.
bool isFinite(const QvGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// (sweep coordinate, height) of a point for the axis.
QvGePoint2d inSweepFrame(const QvGePoint2d& p, int axis) {
  // Swapping is its own inverse, so the same exchange leads back to the plane.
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
    // qvGeHatchSpans indexes loopFlags by loop without a check, so a segment with a bad loop must
    // be dropped here.
    if (segment.loop < 0 || static_cast<std::size_t>(segment.loop) >= boundary.loopFlags.size()) continue;
    QvGePoint2d a = inSweepFrame(segment.start, axis);
    QvGePoint2d b = inSweepFrame(segment.end, axis);
    if (a.x > b.x) std::swap(a, b);
    // Segments parallel to the strip lines have no single height at a sweep position and are left
    // out.
    if (b.x - a.x < tol.equalPoint) continue;
    const double slope =
        b.x == a.x ? std::numeric_limits<double>::max() : (b.y - a.y) / (b.x - a.x);
    // The division can overflow when the heights are very far apart.
    if (!std::isfinite(slope)) continue;
    // Keeps the boundary index i, since skipped segments make positions in out differ from it.
    out.push_back({a.x, a.y, b.x, b.y, slope, segment.loop, static_cast<std::int32_t>(i)});
  }
  return out;
}

namespace {

// A boundary crossing switches between inside and outside, a text box crossing opens or closes a
// blank area, and a pass is ignored.
enum class Role { kPass, kBoundary, kTextBox };

// What a loop of flags k (external, text box and outermost bits) is to each style.
Role roleOf(QvGeHatchStyle style, std::int32_t k) {
  using enum Role;
  struct Row {
    std::int32_t k;
    Role normal, outer, ignore;
  };
  // The keys are all eight combinations of the bits 1, 8 and 16, which is what the mask 0x19
  // leaves, so no masked value lacks a row.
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
      // An odd number of crossings cannot pair up, so the middle one is left out: of five,
      // position 2 is skipped and 0-1 and 3-4 make the spans.
      if (style == QvGeHatchStyle::kNormal && !fill && count % 2 == 1 && position == count / 2) continue;
      // With a text box open the span was already ended at the box, so only the inside state
      // changes.
      if (inside && openTextBoxes.empty()) spans.push_back({start, s});
      inside = !inside;
      start = s;
    } else if (role == Role::kTextBox) {
      const auto open = std::find(openTextBoxes.begin(), openTextBoxes.end(), loop);
      if (open == openTextBoxes.end()) {
        // The first box to open ends the running span. Crossings A, T, T, A, with T the box, give
        // the spans A-T and T-A.
        if (openTextBoxes.empty() && inside) spans.push_back({start, s});
        openTextBoxes.push_back(loop);
      } else {
        *open = openTextBoxes.back();
        // The last entry has taken the closed loop's place; the order of open boxes does not
        // matter.
        openTextBoxes.pop_back();
        // Filling resumes at the crossing that closes the last open box; while another is open the
        // area stays blank.
        if (openTextBoxes.empty()) start = s;
      }
    }
  }
}

namespace {

// Hands the strip between the previous event and each next one to a strip catcher.
class StripCatcher : public QvGeSwLnEventCatcher {
 public:
  explicit StripCatcher(const QvGeSwLnStripCatcher& catcher) : catcher_(catcher) {}
  // The first event only sets the left end of a strip. A later one further right hands over the
  // status as the order of the strip just passed, and a false from the catcher is returned to stop
  // the sweep.
  bool catchEvent(const QvGePoint2d& point, const QvGeSwLnStatus& status, const QvGeSwLnEventData&) override {
    // Events within the tolerance in x come in order of height, so x may step back a little.
    if (!first_ && point.x > previous_) {
      ordered_.clear();
      for (const QvGeSwLnStatusEntry& entry : status) ordered_.push_back(entry.segment);
      if (!catcher_(previous_, point.x, ordered_)) return false;
    }
    // Moves forward only, so an event stepping back in x cannot make the next strip overlap the
    // last.
    if (first_ || point.x > previous_) previous_ = point.x;
    first_ = false;
    return true;
  }

 private:
  // A reference, so the function must outlive this object; qvGeSwLnSweep below keeps it for the
  // length of its call.
  const QvGeSwLnStripCatcher& catcher_;
  bool first_ = true;
  double previous_ = 0.0;
  std::vector<std::int32_t> ordered_;
};

}  // namespace

bool qvGeSwLnSweep(std::span<const QvGeSwLnSegment> segments, const QvGeTolerance& tol,
                   const QvGeSwLnStripCatcher& catcher, std::size_t mostSteps) {
  StripCatcher strips(catcher);
  return qvGeSwLnSweep(strips, segments, tol, mostSteps);
}
