// The records and orders of the hatch boundary sweep: segments in the sweep frame, event points
// with their payloads, the status of the segments the sweep line meets, the crossings found at
// an event, and the walks that keep the status in order. The status order depends on a sweep
// point and a side flag that change while the tree stands still; every copy of the order reads
// the same point and flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/tolerance.h"

// A boundary segment in the sweep frame, left end first.
struct QvGeSwLnSegment {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  double slope = 0.0;  // the largest finite double for a segment along the sweep line
  std::int32_t loop = 0;
  std::int32_t source = 0;  // index of the boundary segment it comes from

  // The height at x, held at the ends' heights outside [x0, x1].
  double yAt(double x) const;
};

// p before q: q lies more than tol to the right, or within tol in x and more than tol above.
bool qvGeSwLnPointLess(const QvGePoint2d& p, const QvGePoint2d& q, double tol);

enum QvGeSwLnEventKind : std::int32_t { kQvGeSwLnStart = 0, kQvGeSwLnEnd = 1, kQvGeSwLnCrossing = 2 };

// The segments met at one event point, by segment index; a segment's first kind stays.
using QvGeSwLnEntrySet = std::map<std::int32_t, std::int32_t>;

// The payload of an event point: one segment (or one crossing pair) inline, or a set once a
// further segment joins the point.
struct QvGeSwLnEventData {
  bool many = false;
  std::int32_t kind = kQvGeSwLnStart;
  std::int32_t segment = -1;       // for a crossing, the segment below before it
  std::int32_t otherSegment = -1;  // for a crossing, the segment above before it
  std::unique_ptr<QvGeSwLnEntrySet> set;

  // Records that segment (and, for a crossing, otherSegment) meets the point.
  void add(std::int32_t newKind, std::int32_t newSegment, std::int32_t newOther);
};

struct QvGeSwLnPointOrder {
  double tol = 0.0;
  bool operator()(const QvGePoint2d& p, const QvGePoint2d& q) const { return qvGeSwLnPointLess(p, q, tol); }
};

using QvGeSwLnEventQueue = std::map<QvGePoint2d, QvGeSwLnEventData, QvGeSwLnPointOrder>;

// Where the status order is evaluated: side 0 just before the point, 1 just after it.
struct QvGeSwLnSweepPlace {
  QvGePoint2d point{0.0, 0.0};
  std::int32_t side = 0;
};

// An element of the status. The segment may be exchanged in place at a crossing, which keeps
// the tree as it stands.
struct QvGeSwLnStatusEntry {
  mutable std::int32_t segment = -1;
};

// a below b at the sweep place.
class QvGeSwLnStatusLess {
 public:
  QvGeSwLnStatusLess(const QvGeSwLnSweepPlace& place, const QvGeTolerance& tol,
                     std::span<const QvGeSwLnSegment> segments)
      : place_(&place), tolV_(tol.equalVector), tolP_(tol.equalPoint), segments_(segments) {}
  bool operator()(const QvGeSwLnStatusEntry& a, const QvGeSwLnStatusEntry& b) const {
    return below(a.segment, b.segment);
  }
  bool below(std::int32_t a, std::int32_t b) const;
  std::span<const QvGeSwLnSegment> segments() const { return segments_; }
  double tolP() const { return tolP_; }

 private:
  const QvGeSwLnSweepPlace* place_;
  double tolV_, tolP_;
  std::span<const QvGeSwLnSegment> segments_;
};

// The segments the sweep line meets, bottom to top; equivalent elements (a run) keep their
// insertion order.
class QvGeSwLnStatus : public std::multiset<QvGeSwLnStatusEntry, QvGeSwLnStatusLess> {
 public:
  using std::multiset<QvGeSwLnStatusEntry, QvGeSwLnStatusLess>::multiset;
  using Position = const_iterator;

  // The element holding segment, found by the order; end() when the order does not lead to it.
  Position findSegment(std::int32_t segment) const;
  // The first element holding segment in [from, end()), searched one by one.
  Position findLinear(std::int32_t segment) const { return findLinear(segment, begin()); }
  Position findLinear(std::int32_t segment, Position from) const;
  // findSegment, then after a repair pass findSegment again, then the linear search. A repair
  // that moved elements (moved, when given, says so) leaves earlier positions invalid.
  Position findRepairing(std::int32_t segment, bool* moved = nullptr);
  // findSegment, then the linear search: findRepairing's answer in a status needing no repair.
  Position findKept(std::int32_t segment) const;
  bool less(Position a, Position b) const { return key_comp()(*a, *b); }
};

// A crossing found while handling an event: the segments below and above before it.
struct QvGeSwLnCrossing {
  std::int32_t lower = -1;
  std::int32_t upper = -1;
  double x = 0.0, y = 0.0;
};

// Crossings: A and B cross strictly inside both, at point (written even when refused).
bool qvGeSwLnCrossSegments(const QvGeSwLnSegment& a, const QvGeSwLnSegment& b, QvGePoint2d& point,
                           const QvGeTolerance& tol);
bool qvGeSwLnCollinear(const QvGeSwLnSegment& a, const QvGeSwLnSegment& b, const QvGeTolerance& tol);
// Every crossing of an element of the upper run with one of the lower run lying after the
// event point; pairs tested are taken from budget (when given), the search stopping at 0.
void qvGeSwLnCrossRuns(QvGeSwLnStatus::Position upperStart, QvGeSwLnStatus::Position lowerStart,
                       const QvGeSwLnStatus& status, const QvGePoint2d& event,
                       std::vector<QvGeSwLnCrossing>& crossings, const QvGeTolerance& tol,
                       std::size_t* budget = nullptr);

// Status maintenance: the repair pass moves every element below its predecessor back into
// order (true when any moved).
bool qvGeSwLnRepairStatus(QvGeSwLnStatus& status);
void qvGeSwLnLastOfRun(QvGeSwLnStatus::Position& position, const QvGeSwLnStatus& status);
void qvGeSwLnFirstOfRun(QvGeSwLnStatus::Position& position, const QvGeSwLnStatus& status);
// The neighbours below and above the elements about to be erased; false when one is missing.
bool qvGeSwLnRemovalNeighbours(const QvGeSwLnStatus& status, std::span<const QvGeSwLnStatus::Position> positions,
                               QvGeSwLnStatus::Position& lower, QvGeSwLnStatus::Position& upper);
// The positions of the entries that end or cross at a many-segment event; a search by order
// that fails at side 0 is repeated at side 1, which then stays.
void qvGeSwLnCollectRemovals(const QvGeSwLnEntrySet& set, const QvGeSwLnStatus& status, QvGeSwLnSweepPlace& place,
                             std::vector<QvGeSwLnStatus::Position>& positions);
