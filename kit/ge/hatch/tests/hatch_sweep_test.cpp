/*
 * Checks a left-to-right sweep over line segments from its smallest parts up to whole runs. The
 * first tests cover how points and events are ordered and merged, then how two segments meet, then
 * how the status, the bottom-to-top list of segments under the sweep, is searched and repaired.
 * The last tests run the full sweep through a recorder that copies the status and entries at every
 * event. Status order depends on a sweep place shared by reference, so several tests move that
 * place to change the order without touching the stored elements.
 */
#include "kit/ge/hatch/hatch_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

namespace {

// The first value bounds the sine below which two segments count as parallel, the second the
// distance within which points count as one.
constexpr QvGeTolerance kTol{1e-6, 1e-6};

// The slope is a division by x1 - x0, so the ends must differ in x; seg(0, 0, 10, 3) gets 0.3. A
// vertical segment needs its slope set by hand.
QvGeSwLnSegment seg(double x0, double y0, double x1, double y1) {
  return {x0, y0, x1, y1, (y1 - y0) / (x1 - x0), 0, 0};
}

// Brings both payload forms to one map so tests can compare them. The set may be null unless many
// is true, and otherSegment means something only for an inline crossing, which stands for two
// entries.
std::map<std::int32_t, std::int32_t> entriesOf(const QvGeSwLnEventData& data) {
  if (data.many) return *data.set;
  std::map<std::int32_t, std::int32_t> entries{{data.segment, data.kind}};
  if (data.kind == kQvGeSwLnCrossing) entries.emplace(data.otherSegment, kQvGeSwLnCrossing);
  return entries;
}

// Walks the status without searching it, so the result is the stored order even when the
// comparator would now order the elements differently.
std::vector<std::int32_t> orderOf(const QvGeSwLnStatus& status) {
  std::vector<std::int32_t> order;
  for (const QvGeSwLnStatusEntry& entry : status) order.push_back(entry.segment);
  return order;
}

TEST(SweepRecords, PointOrderAndEventPayloads) {
  struct PointCase {
    QvGePoint2d p, q;
    bool less;
  };
  // Points whose x differs by less than the tolerance are ordered by y. At a gap of exactly 1e-6,
  // x neither orders the points nor counts as equal, so the last two cases are false whichever y
  // is greater.
  const PointCase points[] = {
      {{0, 0}, {1, 0}, true},         {{1, 0}, {0, 0}, false},       {{0, 0}, {0.5e-6, 1}, true},
      {{0, 0}, {0.5e-6, 0.5e-6}, false}, {{0, 5}, {1e-6, 0}, false}, {{0, 0}, {1e-6, 5}, false},
  };
  for (const PointCase& c : points) EXPECT_EQ(qvGeSwLnPointLess(c.p, c.q, 1e-6), c.less) << c.q.x << "," << c.q.y;

  using Entries = std::map<std::int32_t, std::int32_t>;
  constexpr std::int32_t S = kQvGeSwLnStart, E = kQvGeSwLnEnd, X = kQvGeSwLnCrossing;
  struct Case {
    std::int32_t kind, segment, other;  // the payload held inline
    std::int32_t addKind, addSegment, addOther;
    bool many;
    Entries entries;
  };
  // Adding the same crossing with its segments swapped changes nothing and stays inline; a new
  // segment moves the payload to the set. A start and end of one segment cancel, leaving a set
  // that is empty while many stays true.
  const Case cases[] = {
      {S, 5, -1, S, 5, -1, false, {{5, S}}},
      {S, 5, -1, E, 7, -1, true, {{5, S}, {7, E}}},
      {X, 3, 4, X, 4, 3, false, {{3, X}, {4, X}}},
      {X, 3, 4, X, 4, 9, true, {{3, X}, {4, X}, {9, X}}},
      // A segment ending where it starts within the tolerance never enters the status.
      {S, 5, -1, E, 5, -1, true, {}},
  };
  for (const Case& c : cases) {
    QvGeSwLnEventData data{false, c.kind, c.segment, c.other, nullptr};
    data.add(c.addKind, c.addSegment, c.addOther);
    EXPECT_EQ(data.many, c.many) << c.addSegment;
    if (data.many) EXPECT_EQ(*data.set, c.entries) << c.addSegment;
    else EXPECT_EQ(entriesOf(data), c.entries);
  }
}

TEST(SweepRecords, StatusOrderAtTheSweepPlace) {
  // 0 rises and 1 falls through (5, 5).
  const std::vector<QvGeSwLnSegment> segments{seg(0, 0, 10, 10), seg(0, 10, 10, 0)};
  constexpr double big = std::numeric_limits<double>::max();
  struct Case {
    QvGePoint2d point;
    std::int32_t side;
    bool zeroBelowOne;
  };
  // At x = 2 the heights are 2 and 8, at x = 8 they are swapped. At x = 5 both are 5, so the
  // place's y decides: below the meeting the old order holds, above it the new one, whatever the
  // side. Only at (5, 5) itself does side choose, 0 for before and 1 for after.
  const Case cases[] = {
      {{2, 0}, 0, true},   {{8, 0}, 0, false},  {{5, -big}, 0, true}, {{5, -big}, 1, true},
      {{5, big}, 0, false}, {{5, 5}, 0, true},  {{5, 5}, 1, false},
  };
  QvGeSwLnSweepPlace place;
  const QvGeSwLnStatusLess less(place, kTol, segments);
  for (const Case& c : cases) {
    // The comparator was built once and reads this variable at each call, so assigning here is
    // enough to move it.
    place = {c.point, c.side};
    EXPECT_EQ(less.below(0, 1), c.zeroBelowOne) << c.point.x << "," << c.point.y << " side " << c.side;
    EXPECT_EQ(less.below(1, 0), !c.zeroBelowOne) << c.point.x << "," << c.point.y << " side " << c.side;
  }
}

TEST(SweepCrossings, SegmentPairs) {
  struct Case {
    QvGeSwLnSegment a, b;
    double tolV;
    bool crosses;
    QvGePoint2d at;
    bool collinear;
  };
  // A shared end is no crossing, since ends are events of their own. For the parallel pair, 1/101
  // is about 0.0099, just under 0.1 squared (0.01) but well over 0.05 squared (0.0025). With a
  // tolerance of 0 even a slope of 1e-10 crosses. In the last case the lines meet at (5, 5), past
  // a's end at (4, 4).
  const Case cases[] = {
      {seg(0, 0, 10, 10), seg(0, 10, 10, 0), 1e-6, true, {5, 5}, false},
      {seg(0, 0, 10, 10), seg(10, 10, 20, 0), 1e-6, false, {}, false},  // a shared end
      {seg(0, 0, 10, 10), seg(5, 5, 15, 15), 1e-6, false, {}, true},    // overlapping
      // Squared sine 1/101 against tolV squared: parallel at 0.1, crossing at 0.05.
      {seg(0, 0, 10, 0), seg(0, -0.5, 10, 0.5), 0.1, false, {}, false},
      {seg(0, 0, 10, 0), seg(0, -0.5, 10, 0.5), 0.05, true, {5, 0}, false},
      {seg(0, 0, 10, 0), seg(0, -1e-9, 10, 1e-9), 0.0, true, {5, 0}, false},
      {seg(0, 0, 4, 4), seg(0, 10, 10, 0), 1e-6, false, {}, false},  // the lines cross beyond a's end
  };
  for (const Case& c : cases) {
    const QvGeTolerance tol{c.tolV, 1e-6};
    QvGePoint2d point;
    EXPECT_EQ(qvGeSwLnCrossSegments(c.a, c.b, point, tol), c.crosses) << c.b.y0 << " tolV " << c.tolV;
    if (c.crosses) {
      EXPECT_NEAR(point.x, c.at.x, 1e-12);
      EXPECT_NEAR(point.y, c.at.y, 1e-12);
    }
    EXPECT_EQ(qvGeSwLnCollinear(c.a, c.b, tol), c.collinear) << c.b.y0;
  }
}

TEST(SweepCrossings, RunsRecordOnlyCrossingsAfterTheEvent) {
  const std::vector<QvGeSwLnSegment> segments{seg(0, 0, 10, 10), seg(0, 10, 10, 0)};
  // At x = 4 the heights are 4 and 6, so segment 0 lies below segment 1 although it is inserted
  // second.
  QvGeSwLnSweepPlace place{{4, 0}, 0};
  QvGeSwLnStatus status(QvGeSwLnStatusLess(place, kTol, segments));
  status.insert({1});
  status.insert({0});
  ASSERT_EQ(orderOf(status), (std::vector<std::int32_t>{0, 1}));
  struct Case {
    QvGePoint2d event;
    std::size_t found;
  };
  // The segments meet at (5, 5). From (4, 0) and (5, 4) that is still ahead, the latter by y
  // alone. The event at the meeting, one within the tolerance of it and one past it must record
  // nothing, or the same crossing would be queued again.
  for (const Case& c : {Case{{4, 0}, 1}, Case{{5, 5}, 0}, Case{{5, 5 - 5e-7}, 0}, Case{{5, 4}, 1}, Case{{6, 0}, 0}}) {
    std::vector<QvGeSwLnCrossing> crossings;
    qvGeSwLnCrossRuns(std::next(status.begin()), status.begin(), status, c.event, crossings, kTol);
    ASSERT_EQ(crossings.size(), c.found) << c.event.x << "," << c.event.y;
    if (c.found == 1) {
      EXPECT_EQ(crossings[0].lower, 0);
      EXPECT_EQ(crossings[0].upper, 1);
    }
  }
}

// A status holding b, a, c: stored at x = 10 where b lies below a, read at x = 0 where a does.
struct OutOfOrder {
  // Heights at x = 10 are 10, 1 and 20; at x = 0 they are 0, 1 and 20. Only the first two change
  // places.
  std::vector<QvGeSwLnSegment> segments{seg(0, 0, 10, 10), seg(0, 1, 10, 1), seg(0, 20, 10, 20)};
  QvGeSwLnSweepPlace place{{10, 0}, 0};
  // Built from the two members above, so it must stay declared after them.
  QvGeSwLnStatus status{QvGeSwLnStatusLess(place, kTol, segments)};
  OutOfOrder() {
    for (std::int32_t s : {0, 1, 2}) status.insert({s});
    // Moves the place only after the inserts: the elements stay where they were while the
    // comparator now disagrees with them.
    place.point = {0, 0};
  }
};

TEST(SweepStatus, RepairAndTheSearchForASegment) {
  OutOfOrder out;
  ASSERT_EQ(orderOf(out.status), (std::vector<std::int32_t>{1, 0, 2}));
  // b stands strictly above a between a's lower bound and a itself.
  EXPECT_EQ(out.status.findSegment(0), out.status.end());
  EXPECT_EQ(out.status.findLinear(0)->segment, 0);
  // Segment 2 lies above the others at both places, so the ordered search still reaches it.
  EXPECT_EQ(out.status.findSegment(2)->segment, 2);
  // Finding the segment this way also sorts the status, which is why the repair below has nothing
  // left to do and returns false.
  EXPECT_EQ(out.status.findRepairing(0)->segment, 0);
  EXPECT_EQ(orderOf(out.status), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_FALSE(qvGeSwLnRepairStatus(out.status));

  OutOfOrder again;
  EXPECT_TRUE(qvGeSwLnRepairStatus(again.status));
  EXPECT_EQ(orderOf(again.status), (std::vector<std::int32_t>{0, 1, 2}));

  // A run of equivalent elements is left as it stands.
  const std::vector<QvGeSwLnSegment> same(3, seg(0, 0, 10, 10));
  QvGeSwLnSweepPlace place{{5, 0}, 0};
  QvGeSwLnStatus run(QvGeSwLnStatusLess(place, kTol, same));
  // Equivalent elements keep their order of insertion, and a repair that swapped them would never
  // settle on one order.
  for (std::int32_t s : {2, 0, 1}) run.insert({s});
  EXPECT_FALSE(qvGeSwLnRepairStatus(run));
  EXPECT_EQ(orderOf(run), (std::vector<std::int32_t>{2, 0, 1}));
  auto at = std::next(run.begin());
  qvGeSwLnLastOfRun(at, run);
  EXPECT_EQ(at->segment, 1);
  qvGeSwLnFirstOfRun(at, run);
  EXPECT_EQ(at, run.begin());
}

TEST(SweepStatus, RemovalNeighboursAndCollectedRemovals) {
  OutOfOrder out;
  // The ordered search used below needs a sorted status; before the repair it misses segment 0.
  qvGeSwLnRepairStatus(out.status);
  QvGeSwLnStatus& status = out.status;
  struct Case {
    std::vector<std::int32_t> removed;
    bool both;
    std::int32_t lower, upper;  // -1: none
  };
  // Neighbours are the nearest elements outside the removed group: taking 0 and 1 from 0, 1, 2
  // leaves no lower one and 2 above. The result is true only when both exist. Nothing is erased,
  // so the cases share one status.
  const Case cases[] = {{{1}, true, 0, 2}, {{0}, false, -1, 1}, {{2}, false, 1, -1}, {{0, 1}, false, -1, 2}};
  for (const Case& c : cases) {
    std::vector<QvGeSwLnStatus::Position> positions;
    for (std::int32_t s : c.removed) positions.push_back(status.findSegment(s));
    QvGeSwLnStatus::Position lower, upper;
    EXPECT_EQ(qvGeSwLnRemovalNeighbours(status, positions, lower, upper), c.both) << c.removed[0];
    EXPECT_EQ(lower == status.end() ? -1 : lower->segment, c.lower) << c.removed[0];
    EXPECT_EQ(upper == status.end() ? -1 : upper->segment, c.upper) << c.removed[0];
  }

  // Stored just after the meeting at (5, 5), searched just before it: found only at side 1.
  const std::vector<QvGeSwLnSegment> segments{seg(0, 0, 10, 10), seg(0, 10, 10, 0)};
  QvGeSwLnSweepPlace place{{5, 5}, 1};
  QvGeSwLnStatus met(QvGeSwLnStatusLess(place, kTol, segments));
  met.insert({0});
  met.insert({1});
  ASSERT_EQ(orderOf(met), (std::vector<std::int32_t>{1, 0}));
  place.side = 0;
  std::vector<QvGeSwLnStatus::Position> positions;
  // The start entry adds no position, so its number 5 needs no segment behind it. The side is left
  // at 1, where the search succeeded.
  qvGeSwLnCollectRemovals({{0, kQvGeSwLnEnd}, {5, kQvGeSwLnStart}}, met, place, positions);
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0]->segment, 0);
  EXPECT_EQ(place.side, 1);
}

// Every catcher call: the event point, the status bottom to top, the event's entries.
struct Call {
  QvGePoint2d point;
  std::vector<std::int32_t> order;
  std::map<std::int32_t, std::int32_t> entries;
};

class Recorder : public QvGeSwLnEventCatcher {
 public:
  bool catchEvent(const QvGePoint2d& point, const QvGeSwLnStatus& status, const QvGeSwLnEventData& data) override {
    // Copies segment numbers, since the status changes as the sweep goes on. The order recorded is
    // the one before the event takes effect.
    calls.push_back({point, orderOf(status), entriesOf(data)});
    return true;
  }
  std::vector<Call> calls;
};

std::vector<Call> sweep(const std::vector<QvGeSwLnSegment>& segments) {
  Recorder recorder;
  EXPECT_TRUE(qvGeSwLnSweep(recorder, segments, kTol));
  return recorder.calls;
}

TEST(SweepEvents, StartsEndsAndCrossingsInOrder) {
  constexpr std::int32_t S = kQvGeSwLnStart, E = kQvGeSwLnEnd, X = kQvGeSwLnCrossing;
  EXPECT_TRUE(sweep({}).empty());
  QvGeSwLnSegment vertical = seg(0, 0, 1, 5);
  // The slope alone marks a segment as vertical here: the ends still differ in x, yet the sweep
  // makes no event for it.
  vertical.slope = std::numeric_limits<double>::max();
  EXPECT_TRUE(sweep({vertical}).empty());

  const std::vector<Call> one = sweep({seg(0, 0, 10, 3)});
  ASSERT_EQ(one.size(), 2u);
  EXPECT_TRUE(one[0].order.empty());
  EXPECT_EQ(one[1].order, (std::vector<std::int32_t>{0}));

  // Two starts, the crossing and two ends make five events. The swap caused by the crossing shows
  // only in the call after it.
  const std::vector<Call> crossed = sweep({seg(0, 0, 10, 10), seg(0, 10, 10, 0)});
  ASSERT_EQ(crossed.size(), 5u);
  EXPECT_EQ(crossed[2].entries, (std::map<std::int32_t, std::int32_t>{{0, X}, {1, X}}));
  EXPECT_DOUBLE_EQ(crossed[2].point.x, 5);
  EXPECT_EQ(crossed[2].order, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(crossed[3].order, (std::vector<std::int32_t>{1, 0}));

  // Three starts at one point go in by slope; a closed corner is one event of two entries.
  const std::vector<Call> fan = sweep({seg(0, 0, 10, 5), seg(0, 0, 10, -5), seg(0, 0, 10, 0)});
  EXPECT_EQ(fan[0].entries, (std::map<std::int32_t, std::int32_t>{{0, S}, {1, S}, {2, S}}));
  EXPECT_EQ(fan[1].order, (std::vector<std::int32_t>{1, 2, 0}));
  const std::vector<Call> corner = sweep({seg(0, 0, 5, 5), seg(5, 5, 10, 0)});
  ASSERT_EQ(corner.size(), 3u);
  EXPECT_EQ(corner[1].entries, (std::map<std::int32_t, std::int32_t>{{0, E}, {1, S}}));
  EXPECT_EQ(corner[2].order, (std::vector<std::int32_t>{1}));
}

TEST(SweepEvents, RunsOfIdenticalEdges) {
  constexpr std::int32_t X = kQvGeSwLnCrossing;
  // Two identical edges cross a third as a run: one event holds all three.
  const std::vector<Call> run = sweep({seg(0, 0, 10, 10), seg(0, 0, 10, 10), seg(2, 0, 10, 20)});
  const auto crossing = std::find_if(run.begin(), run.end(), [](const Call& c) { return std::fabs(c.point.x - 10.0 / 3) < 1e-9; });
  ASSERT_NE(crossing, run.end());
  EXPECT_EQ(crossing->entries, (std::map<std::int32_t, std::int32_t>{{0, X}, {1, X}, {2, X}}));
  EXPECT_EQ(crossing->order, (std::vector<std::int32_t>{2, 0, 1}));
  ASSERT_NE(crossing + 1, run.end());
  EXPECT_EQ((crossing + 1)->order, (std::vector<std::int32_t>{0, 1, 2}));

  // A crowded start point keeps one of an odd number of repeated edges and two of an even one.
  for (const auto& [repeats, kept] : {std::pair{4, 2u}, std::pair{5, 1u}}) {
    std::vector<QvGeSwLnSegment> segments(static_cast<std::size_t>(repeats), seg(0, 0, 10, 10));
    // Fills up to 11 segments with distinct slopes 0, -0.1, -0.2 and so on, all below the repeated
    // edges, so none of them counts as a repeat.
    for (int k = 0; segments.size() < 11; ++k) segments.push_back(seg(0, 0, 10, -k));
    const std::vector<Call> calls = sweep(segments);
    ASSERT_GE(calls.size(), 2u);
    std::size_t repeated = 0;
    // Repeated edges hold the numbers below repeats. The second call shows what the start left in
    // the status: 11 - 4 + 2 = 9 segments, or 11 - 5 + 1 = 7.
    for (std::int32_t s : calls[1].order) repeated += s < repeats ? 1 : 0;
    EXPECT_EQ(repeated, kept) << repeats;
    EXPECT_EQ(calls[1].order.size(), 11 - repeats + kept) << repeats;
  }
}

TEST(SweepEvents, AStepLimitOrTheCatchersWordStopsTheSweep) {
  const std::vector<QvGeSwLnSegment> crossed{seg(0, 0, 10, 10), seg(0, 10, 10, 0)};
  Recorder recorder;
  // The full sweep of this pair takes five events, so a limit of 3 ends it early and the result is
  // false.
  EXPECT_FALSE(qvGeSwLnSweep(recorder, crossed, kTol, 3));
  EXPECT_LT(recorder.calls.size(), 5u);
  std::size_t strips = 0;
  // This form calls back once per strip between events. The second call returns false, which ends
  // the sweep with exactly two strips seen.
  EXPECT_FALSE(qvGeSwLnSweep(crossed, kTol, [&](double, double, std::span<const std::int32_t>) { return ++strips < 2; }));
  EXPECT_EQ(strips, 2u);
}

}  // namespace
