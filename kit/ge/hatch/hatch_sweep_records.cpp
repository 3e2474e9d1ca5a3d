// The sweep's orders: event points, the payload of a point, the status order and the exact
// search for a segment in it.
#include "kit/ge/hatch/hatch_sweep_records.h"

#include <cmath>

double QvGeSwLnSegment::yAt(double x) const {
  if (x > x1) return y1;
  if (x >= x0) return y0 + (x - x0) * slope;
  return y0;
}

bool qvGeSwLnPointLess(const QvGePoint2d& p, const QvGePoint2d& q, double tol) {
  return q.x - p.x > tol || (std::fabs(p.x - q.x) < tol && q.y - p.y > tol);
}

void QvGeSwLnEventData::add(std::int32_t newKind, std::int32_t newSegment, std::int32_t newOther) {
  // A segment ending at the point it starts at (both ends within the tolerance of one point)
  // never enters the status: kept, its start would hold it there for the rest of the sweep.
  if (newKind == kQvGeSwLnEnd && !many && kind == kQvGeSwLnStart && segment == newSegment) {
    set = std::make_unique<QvGeSwLnEntrySet>();
    many = true;
    return;
  }
  if (newKind == kQvGeSwLnEnd && many) {
    const auto at = set->find(newSegment);
    if (at != set->end() && at->second == kQvGeSwLnStart) {
      set->erase(at);
      return;
    }
  }
  if (!many) {
    const auto present = [&](std::int32_t s) {
      return s == segment || (kind == kQvGeSwLnCrossing && s == otherSegment);
    };
    const bool otherPresent = newKind != kQvGeSwLnCrossing || present(newOther);
    if (present(newSegment) && otherPresent) return;
    set = std::make_unique<QvGeSwLnEntrySet>();
    set->emplace(segment, kind);
    if (kind == kQvGeSwLnCrossing) set->emplace(otherSegment, kQvGeSwLnCrossing);
    many = true;
  }
  set->emplace(newSegment, newKind);
  if (newKind == kQvGeSwLnCrossing) set->emplace(newOther, kQvGeSwLnCrossing);
}

bool QvGeSwLnStatusLess::below(std::int32_t a, std::int32_t b) const {
  const QvGeSwLnSegment& sa = segments_[static_cast<std::size_t>(a)];
  const QvGeSwLnSegment& sb = segments_[static_cast<std::size_t>(b)];
  const double x = place_->point.x, y = place_->point.y;
  const double ya = sa.yAt(x), yb = sb.yAt(x);
  if (yb - ya > tolP_) return true;
  if (ya - yb > tolP_) return false;
  // They meet at the sweep line: left of the meeting the steeper one is below, right of it
  // the flatter one.
  if (ya - y > tolP_ && yb - y > tolP_) return sa.slope - sb.slope > tolV_;
  if (y - ya > tolP_ && y - yb > tolP_) return sb.slope - sa.slope > tolV_;
  if (place_->side == 1) return sb.slope - sa.slope > tolV_;
  return sa.slope - sb.slope > tolV_;
}

QvGeSwLnStatus::Position QvGeSwLnStatus::findSegment(std::int32_t segment) const {
  const QvGeSwLnStatusEntry key{segment};
  Position at = lower_bound(key);
  if (at == end() || key_comp()(key, *at)) return end();
  for (; at != end(); ++at) {
    if (key_comp()(key, *at)) return end();
    if (at->segment == segment) return at;
  }
  return end();
}

QvGeSwLnStatus::Position QvGeSwLnStatus::findLinear(std::int32_t segment, Position from) const {
  for (; from != end(); ++from)
    if (from->segment == segment) return from;
  return end();
}

QvGeSwLnStatus::Position QvGeSwLnStatus::findRepairing(std::int32_t segment, bool* moved) {
  Position at = findSegment(segment);
  if (at != end() || empty()) return at;
  const bool repaired = qvGeSwLnRepairStatus(*this);
  if (moved != nullptr) *moved = repaired;
  return findKept(segment);
}

QvGeSwLnStatus::Position QvGeSwLnStatus::findKept(std::int32_t segment) const {
  const Position at = findSegment(segment);
  return at != end() ? at : findLinear(segment);
}
