// Crossings between sweep segments and the upkeep of the status: the repair pass, the walks
// over runs of equivalent elements and the two steps of a many-segment event.
#include <cmath>
#include <iterator>

#include "kit/ge/hatch/hatch_sweep_records.h"

namespace {

// v strictly between u and w (either order), or all three equal.
bool inRange(double v, double u, double w) {
  // The equal case is for level segments: with both ends at height 2 nothing lies strictly between
  // them, yet a point at exactly 2 has to pass.
  return (u < v && v < w) || (w < v && v < u) || (u == v && v == w);
}

const QvGeSwLnSegment& segmentAt(const QvGeSwLnStatus& status, QvGeSwLnStatus::Position at) {
  return status.key_comp().segments()[static_cast<std::size_t>(at->segment)];
}

}  // namespace

bool qvGeSwLnCrossSegments(const QvGeSwLnSegment& a, const QvGeSwLnSegment& b, QvGePoint2d& point,
                           const QvGeTolerance& tol) {
  const double ax = a.x1 - a.x0, ay = a.y1 - a.y0, bx = b.x1 - b.x0, by = b.y1 - b.y0;
  const double g = ay * bx - ax * by;
  // Also catches a segment of zero length, which would make the next line divide by zero.
  if (g == 0.0) return false;
  // The squared sine of the angle between the two, compared with the squared tolerance to spare a
  // root: directions (1, 0) and (1, 1) give g = -1 and h = 0.5.
  const double h = g * g / (bx * bx + by * by) / (ax * ax + ay * ay);
  if (h <= tol.equalVector * tol.equalVector) return false;
  // The fraction of the way along a: for (0,0)-(4,4) and (0,4)-(4,0), g is 32 and t is 16 / 32 =
  // 0.5, so the point is (2, 2).
  const double t = (bx * (b.y0 - a.y0) - by * (b.x0 - a.x0)) / g;
  point = QvGePoint2d(a.x0 + ax * t, a.y0 + ay * t);
  return inRange(point.x, a.x0, a.x1) && inRange(point.y, a.y0, a.y1) && inRange(point.x, b.x0, b.x1) &&
         inRange(point.y, b.y0, b.y1);
}

// Compares the slopes and the heights where the extended lines meet x = 0; whether the segments
// overlap along x plays no part.
bool qvGeSwLnCollinear(const QvGeSwLnSegment& a, const QvGeSwLnSegment& b, const QvGeTolerance& tol) {
  return std::fabs(a.slope - b.slope) <= tol.equalVector &&
         std::fabs((a.y0 - a.slope * a.x0) - (b.y0 - b.slope * b.x0)) <= tol.equalVector;
}

void qvGeSwLnCrossRuns(QvGeSwLnStatus::Position upperStart, QvGeSwLnStatus::Position lowerStart,
                       const QvGeSwLnStatus& status, const QvGePoint2d& event,
                       std::vector<QvGeSwLnCrossing>& crossings, const QvGeTolerance& tol, std::size_t* budget) {
  // Both walks go upward and measure against their start, not the previous element. A start at
  // end() yields no pairs.
  for (auto r = upperStart; r != status.end() && !status.less(upperStart, r); ++r) {
    for (auto w = lowerStart; w != status.end() && !status.less(lowerStart, w); ++w) {
      if (budget != nullptr) {
        if (*budget == 0) return;
        --*budget;
      }
      QvGePoint2d point;
      // Without the order test, a crossing at or before the current event would be queued again.
      if (qvGeSwLnCrossSegments(segmentAt(status, r), segmentAt(status, w), point, tol) &&
          qvGeSwLnPointLess(event, point, tol.equalPoint))
        crossings.push_back({w->segment, r->segment, point.x, point.y});
    }
  }
}

bool qvGeSwLnRepairStatus(QvGeSwLnStatus& status) {
  if (status.empty()) return false;
  std::multiset<QvGeSwLnStatusEntry, QvGeSwLnStatusLess> scratch(status.key_comp());
  bool moved = false;
  auto kept = status.begin();
  for (auto current = std::next(kept); current != status.end();) {
    // Measured against the last element kept: heights 1, 5, 3, 4, 6 lose 3 and 4, which go back in
    // only after the pass, once the rest is in order.
    if (status.less(current, kept)) {
      scratch.insert(*current);
      current = status.erase(current);
      moved = true;
    } else {
      kept = current++;
    }
  }
  auto hint = status.end();
  bool first = true;
  for (const QvGeSwLnStatusEntry& entry : scratch) {
    hint = first ? status.insert(entry) : status.insert(hint, entry);
    first = false;
  }
  return moved;
}

// Each step compares neighbours, so a run can drift: at equal slopes and tolerance 1, heights 0,
// 0.6 and 1.2 form one run although the outer two differ by more. The position must not be end().
void qvGeSwLnLastOfRun(QvGeSwLnStatus::Position& position, const QvGeSwLnStatus& status) {
  for (auto next = std::next(position); next != status.end() && !status.less(position, next); next = std::next(position))
    position = next;
}

void qvGeSwLnFirstOfRun(QvGeSwLnStatus::Position& position, const QvGeSwLnStatus& status) {
  while (position != status.begin()) {
    const auto previous = std::prev(position);
    if (status.less(previous, position)) return;
    position = previous;
  }
}

bool qvGeSwLnRemovalNeighbours(const QvGeSwLnStatus& status, std::span<const QvGeSwLnStatus::Position> positions,
                               QvGeSwLnStatus::Position& lower, QvGeSwLnStatus::Position& upper) {
  // Needs at least one position, and all of them still valid, so it has to run before the erase.
  auto lowest = positions.front(), highest = positions.front();
  for (const auto& q : positions.subspan(1)) {
    if (status.less(q, lowest)) lowest = q;
    if (status.less(highest, q)) highest = q;
  }
  while (lowest != status.begin() && !status.less(std::prev(lowest), lowest)) --lowest;
  qvGeSwLnLastOfRun(highest, status);
  lower = status.end();
  if (lowest != status.begin()) {
    lower = std::prev(lowest);
    // The lower neighbour is taken back to the bottom of its run because qvGeSwLnCrossRuns only
    // walks upward.
    qvGeSwLnFirstOfRun(lower, status);
  }
  upper = std::next(highest);
  return lower != status.end() && upper != status.end();
}

void qvGeSwLnCollectRemovals(const QvGeSwLnEntrySet& set, const QvGeSwLnStatus& status, QvGeSwLnSweepPlace& place,
                             std::vector<QvGeSwLnStatus::Position>& positions) {
  positions.reserve(positions.size() + set.size());
  for (const auto& [segment, kind] : set) {
    // Starting segments are not in the status yet; many() inserts them after the removals.
    if (kind == kQvGeSwLnStart) continue;
    auto at = status.findSegment(segment);
    if (at == status.end()) {
      // The status order reads this same place, so the change alters the search below and those
      // for the remaining entries.
      place.side = 1;
      at = status.findSegment(segment);
    }
    if (at == status.end()) at = status.findLinear(segment);
    // A segment found nowhere is passed over, so there may be fewer positions than entries.
    if (at != status.end()) positions.push_back(at);
  }
}
