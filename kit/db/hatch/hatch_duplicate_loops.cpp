// Solid fills of files before the 2004 format may hold a loop twice (the same outline, perhaps
// run the other way from another vertex). After such a file is read, every repeat is marked
// as a duplicate, which a solid fill then draws as nothing. Loops compare as chains of line
// segments: a line edge is one, a curved edge or a polyline the chords of its samples.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_loop_segments.h"

namespace {

constexpr double kSameCoordinate = 1e-10;

using Segment = QvGeHatchSegment;
using Segments = std::vector<Segment>;

Segments segmentsOf(const QvDbHatchImpl::Loop& loop) { return qvHatchLoopSegments(loop); }

bool samePoint(const QvGePoint2d& a, const QvGePoint2d& b) {
  return std::fabs(a.x - b.x) <= kSameCoordinate && std::fabs(a.y - b.y) <= kSameCoordinate;
}

bool sameSegment(const Segment& a, const Segment& b) {
  return (samePoint(a.start, b.start) && samePoint(a.end, b.end)) ||
         (samePoint(a.start, b.end) && samePoint(a.end, b.start));
}

// Whether loop `other`, entered at its segment `at`, runs along `loop` segment by segment in
// the direction step (+1 or -1).
bool runsAlong(const Segments& loop, const Segments& other, std::size_t at, int step) {
  const std::size_t n = loop.size();
  for (std::size_t j = 1; j < n; ++j) {
    const std::size_t k = (at + n + (step > 0 ? j : n - j)) % n;
    if (!sameSegment(loop[j], other[k])) return false;
  }
  return true;
}

// One end of one segment of one loop.
struct EndRecord {
  QvGePoint2d point;
  std::size_t loop;
  std::size_t segment;
};

bool pointBefore(const QvGePoint2d& a, const QvGePoint2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

}  // namespace

void QvDbHatchImpl::markDuplicateLoops() {
  std::vector<Segments> loops;
  std::vector<EndRecord> ends;
  for (const Loop& loop : boundaryLoops) {
    loops.push_back(segmentsOf(loop));
    for (std::size_t s = 0; s < loops.back().size(); ++s) {
      ends.push_back({loops.back()[s].start, loops.size() - 1, s});
      ends.push_back({loops.back()[s].end, loops.size() - 1, s});
    }
  }
  std::stable_sort(ends.begin(), ends.end(), [](const EndRecord& a, const EndRecord& b) { return pointBefore(a.point, b.point); });
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if ((boundaryLoops[std::uint32_t(i)].loopFlags & kDuplicate) != 0 || loops[i].empty()) continue;
    const QvGePoint2d first = loops[i][0].start;
    auto it = std::lower_bound(ends.begin(), ends.end(), first,
                               [](const EndRecord& record, const QvGePoint2d& p) { return pointBefore(record.point, p); });
    for (; it != ends.end() && it->point.x == first.x && it->point.y == first.y; ++it) {
      const std::size_t other = it->loop;
      if (other == i || loops[other].size() != loops[i].size()) continue;
      if (loops[i].size() == 1 || runsAlong(loops[i], loops[other], it->segment, 1) ||
          runsAlong(loops[i], loops[other], it->segment, -1))
        boundaryLoops.at(std::uint32_t(other)).loopFlags |= kDuplicate;
    }
  }
}
