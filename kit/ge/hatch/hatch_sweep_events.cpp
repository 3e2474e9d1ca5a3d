// The boundary sweep proper: events at every segment end and every crossing, handled from left
// to right, with the status order kept (and repaired) as the sweep line moves.
#include <algorithm>
#include <iterator>
#include <limits>

#include "kit/ge/hatch/hatch_sweep.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr std::size_t kCrowdedPoint = 10;

using Position = QvGeSwLnStatus::Position;

class EventSweep {
 public:
  EventSweep(std::span<const QvGeSwLnSegment> segments, const QvGeTolerance& tol, std::size_t mostSteps)
      : segments_(segments), tol_(tol), stepsLeft_(mostSteps), queue_(QvGeSwLnPointOrder{tol.equalPoint}),
        status_(QvGeSwLnStatusLess(place_, tol, segments)) {}

  bool run(QvGeSwLnEventCatcher& catcher);

 private:
  const QvGeSwLnSegment& segment(std::int32_t s) const { return segments_[static_cast<std::size_t>(s)]; }
  const QvGeSwLnSegment& segment(Position at) const { return segment(at->segment); }
  bool spend(std::size_t steps);
  void buildEvents();
  void addEvent(const QvGePoint2d& point, std::int32_t kind, std::int32_t s);
  void pruneDuplicateStarts(QvGeSwLnEntrySet& set);
  void handle(QvGeSwLnEventData& data);
  void start(std::int32_t s);
  void end(std::int32_t s);
  void cross(std::int32_t lower, std::int32_t upper);
  void many(const QvGeSwLnEntrySet& set);
  void crossRuns(Position upperStart, Position lowerStart);
  // Appends the crossing of the two positions' segments when it lies after the event point.
  void crossAfter(Position lower, Position upper);
  void registerCrossings();
  void extendCollinear(const QvGeSwLnCrossing& crossing, QvGeSwLnEventData& data);

  std::span<const QvGeSwLnSegment> segments_;
  QvGeTolerance tol_;
  std::size_t stepsLeft_;
  QvGeSwLnSweepPlace place_;
  QvGeSwLnEventQueue queue_;
  QvGeSwLnStatus status_;
  QvGePoint2d event_;
  std::vector<QvGeSwLnCrossing> crossings_;
};

bool EventSweep::spend(std::size_t steps) {
  if (stepsLeft_ < steps) {
    stepsLeft_ = 0;
    return false;
  }
  stepsLeft_ -= steps;
  return true;
}

void EventSweep::addEvent(const QvGePoint2d& point, std::int32_t kind, std::int32_t s) {
  const auto at = queue_.find(point);
  if (at == queue_.end()) {
    queue_.emplace(point, QvGeSwLnEventData{false, kind, s, -1, nullptr});
  } else {
    at->second.add(kind, s, -1);
  }
}

void EventSweep::buildEvents() {
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const QvGeSwLnSegment& s = segments_[i];
    if (s.slope == kLargest) continue;
    addEvent({s.x0, s.y0}, kQvGeSwLnStart, static_cast<std::int32_t>(i));
    addEvent({s.x1, s.y1}, kQvGeSwLnEnd, static_cast<std::int32_t>(i));
  }
  for (auto& [point, data] : queue_)
    if (data.many && data.set->size() > kCrowdedPoint) pruneDuplicateStarts(*data.set);
}

// Of the segments starting at a crowded point and ending at one same point, one is kept when
// their count is odd and two when it is even: the parity of the boundary stays.
void EventSweep::pruneDuplicateStarts(QvGeSwLnEntrySet& set) {
  std::multimap<QvGePoint2d, std::int32_t, QvGeSwLnPointOrder> starts(QvGeSwLnPointOrder{tol_.equalPoint});
  for (const auto& [s, kind] : set)
    if (kind == kQvGeSwLnStart) starts.emplace(QvGePoint2d(segment(s).x1, segment(s).y1), s);
  for (auto group = starts.begin(); group != starts.end();) {
    const auto groupEnd = starts.upper_bound(group->first);
    const auto size = static_cast<std::size_t>(std::distance(group, groupEnd));
    if (size > 2) {
      auto drop = std::next(group, size % 2 == 1 ? 1 : 2);
      for (; drop != groupEnd; ++drop) set.erase(drop->second);
    }
    group = groupEnd;
  }
}

bool EventSweep::run(QvGeSwLnEventCatcher& catcher) {
  buildEvents();
  while (!queue_.empty()) {
    crossings_.clear();
    const auto e = queue_.begin();
    event_ = e->first;
    if (!spend(status_.size() + 1)) return false;
    place_.point = QvGePoint2d(event_.x, -kLargest);
    if (!catcher.catchEvent(event_, status_, e->second)) return false;
    place_.point = event_;
    place_.side = 0;
    handle(e->second);
    registerCrossings();
    if (stepsLeft_ == 0) return false;
    queue_.erase(e);
  }
  return true;
}

void EventSweep::handle(QvGeSwLnEventData& data) {
  if (data.many) {
    many(*data.set);
  } else if (data.kind == kQvGeSwLnStart) {
    start(data.segment);
  } else if (data.kind == kQvGeSwLnEnd) {
    end(data.segment);
  } else {
    cross(data.segment, data.otherSegment);
  }
}

void EventSweep::crossAfter(Position lower, Position upper) {
  QvGePoint2d point;
  if (qvGeSwLnCrossSegments(segment(upper), segment(lower), point, tol_) &&
      qvGeSwLnPointLess(event_, point, tol_.equalPoint))
    crossings_.push_back({lower->segment, upper->segment, point.x, point.y});
}

void EventSweep::crossRuns(Position upperStart, Position lowerStart) {
  qvGeSwLnCrossRuns(upperStart, lowerStart, status_, event_, crossings_, tol_, &stepsLeft_);
}

// A new segment is tested against the chain of elements equivalent to it on either side; the
// crossings are kept wherever they lie.
void EventSweep::start(std::int32_t s) {
  place_.side = 1;
  const Position at = status_.insert({s});
  QvGePoint2d point;
  for (Position m = std::next(at); m != status_.end() && spend(1);) {
    if (qvGeSwLnCrossSegments(segment(m), segment(s), point, tol_)) crossings_.push_back({s, m->segment, point.x, point.y});
    const Position n = std::next(m);
    if (n == status_.end() || status_.less(m, n)) break;
    m = n;
  }
  if (at == status_.begin()) return;
  for (Position m = std::prev(at); spend(1); --m) {
    if (qvGeSwLnCrossSegments(segment(s), segment(m), point, tol_)) crossings_.push_back({m->segment, s, point.x, point.y});
    if (m == status_.begin() || status_.less(std::prev(m), m)) break;
  }
}

void EventSweep::end(std::int32_t s) {
  if (!spend(status_.size())) return;
  const Position found = status_.findRepairing(s);
  if (found == status_.end()) return;
  Position first = found;
  while (first != status_.begin() && !status_.less(std::prev(first), first)) --first;
  Position above = found;
  while (std::next(above) != status_.end() && !status_.less(above, std::next(above))) ++above;
  ++above;
  if (first != status_.begin() && above != status_.end()) crossRuns(above, std::prev(first));
  status_.erase(found);
}

void EventSweep::cross(std::int32_t lower, std::int32_t upper) {
  Position u = status_.findSegment(upper), w = status_.findSegment(lower);
  if ((u == status_.end() || w == status_.end()) && !status_.empty()) {
    if (!spend(status_.size())) return;
    qvGeSwLnRepairStatus(status_);
    u = status_.findSegment(upper);
    w = status_.findSegment(lower);
    if (u == status_.end()) u = status_.findLinear(upper);
    if (w == status_.end()) w = status_.findLinear(lower);
  }
  if (u == status_.end() || w == status_.end() || u == w) return;
  if (std::next(u) != status_.end()) crossAfter(w, std::next(u));
  if (w != status_.begin()) crossAfter(std::prev(w), u);
  u->segment = lower;
  w->segment = upper;
  place_.side = 1;
}

void EventSweep::many(const QvGeSwLnEntrySet& set) {
  if (!spend(status_.size() + set.size())) return;
  bool allEnds = true;
  for (const auto& entry : set) allEnds = allEnds && entry.second == kQvGeSwLnEnd;
  if (!status_.empty()) qvGeSwLnRepairStatus(status_);
  std::vector<Position> removals;
  qvGeSwLnCollectRemovals(set, status_, place_, removals);
  Position lowerNeighbour = status_.end(), upperNeighbour = status_.end();
  allEnds = allEnds && !removals.empty() &&
            qvGeSwLnRemovalNeighbours(status_, removals, lowerNeighbour, upperNeighbour);
  // A neighbour that is itself removed (an element out of order) cannot be used after the erase.
  std::vector<std::int32_t> removed;
  for (const Position at : removals) {
    allEnds = allEnds && at != lowerNeighbour && at != upperNeighbour;
    removed.push_back(at->segment);
    status_.erase(at);
  }
  place_.side = 1;
  std::int32_t lowest = -1, highest = -1;
  double lowestSlope = kLargest, highestSlope = -kLargest;
  for (const auto& [s, kind] : set) {
    // A crossing segment goes back only when it was taken out: one missing from the status
    // has ended, and inserting it again would keep it there for good.
    if (kind == kQvGeSwLnEnd) continue;
    if (kind == kQvGeSwLnCrossing && std::find(removed.begin(), removed.end(), s) == removed.end()) continue;
    status_.insert({s});
    if (segment(s).slope < lowestSlope) lowestSlope = segment(lowest = s).slope;
    if (segment(s).slope > highestSlope) highestSlope = segment(highest = s).slope;
  }
  if (lowest < 0) {
    if (allEnds) crossRuns(upperNeighbour, lowerNeighbour);
    return;
  }
  Position hp = status_.lower_bound({highest}), lp = status_.lower_bound({lowest});
  if ((hp == status_.end() || lp == status_.end()) && !status_.empty()) {
    qvGeSwLnRepairStatus(status_);
    hp = status_.lower_bound({highest});
    lp = status_.lower_bound({lowest});
  }
  if (hp != status_.end()) {
    Position top = hp;
    qvGeSwLnLastOfRun(top, status_);
    if (std::next(top) != status_.end()) crossRuns(std::next(top), hp);
  }
  if (lp != status_.end() && lp != status_.begin()) {
    Position below = std::prev(lp);
    qvGeSwLnFirstOfRun(below, status_);
    crossRuns(lp, below);
  }
}

// A crossing at a point already queued joins that event; either way the segments collinear
// with its two are added to the event, so that a run crosses as a whole.
void EventSweep::registerCrossings() {
  for (const QvGeSwLnCrossing& crossing : crossings_) {
    const QvGePoint2d point(crossing.x, crossing.y);
    auto at = queue_.find(point);
    if (at == queue_.end()) {
      at = queue_.emplace(point, QvGeSwLnEventData{false, kQvGeSwLnCrossing, crossing.lower, crossing.upper, nullptr})
               .first;
    } else {
      at->second.add(kQvGeSwLnCrossing, crossing.lower, crossing.upper);
    }
    extendCollinear(crossing, at->second);
  }
}

void EventSweep::extendCollinear(const QvGeSwLnCrossing& crossing, QvGeSwLnEventData& data) {
  if (!spend(status_.size())) return;
  const QvGeSwLnSegment& lower = segment(crossing.lower);
  const QvGeSwLnSegment& upper = segment(crossing.upper);
  Position la = status_.findRepairing(crossing.lower);
  bool moved = false;
  const Position ua = status_.findRepairing(crossing.upper, &moved);
  // A repair for the upper segment inserted the entries it moved anew, the lower one's among
  // them perhaps: it is found again, without a repair that could move the upper one.
  if (moved) la = status_.findKept(crossing.lower);
  if (la == status_.end() || ua == status_.end()) return;
  QvGePoint2d point;
  for (Position m = la; m != status_.begin() && spend(1);) {
    --m;
    if (!qvGeSwLnCollinear(segment(m), lower, tol_)) break;
    if (qvGeSwLnCrossSegments(upper, segment(m), point, tol_)) data.add(kQvGeSwLnCrossing, m->segment, crossing.upper);
  }
  for (Position k = std::next(ua); k != status_.end() && qvGeSwLnCollinear(segment(k), upper, tol_); ++k) {
    for (Position m = std::next(la); m != status_.begin() && spend(1);) {
      --m;
      if (!qvGeSwLnCollinear(segment(m), lower, tol_)) break;
      if (qvGeSwLnCrossSegments(segment(m), segment(k), point, tol_))
        data.add(kQvGeSwLnCrossing, m->segment, k->segment);
    }
    if (stepsLeft_ == 0) return;
  }
}

}  // namespace

bool qvGeSwLnSweep(QvGeSwLnEventCatcher& catcher, std::span<const QvGeSwLnSegment> segments,
                   const QvGeTolerance& tol, std::size_t mostSteps) {
  EventSweep sweep(segments, tol, mostSteps);
  return sweep.run(catcher);
}
