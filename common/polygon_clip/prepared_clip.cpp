#include "common/polygon_clip/prepared_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>

#include "common/polygon_clip/detail/sweep.h"
#include "common/polygon_clip/detail/sweep_steps.h"

using hct_clip::BoundStart;
using hct_clip::ClipVector;
using hct_clip::ContourBox;
using hct_clip::HctClipEdge;

namespace {

// The state of one active edge at a kept boundary.
struct EdgeState {
  int32_t index;
  int8_t present[2][2];
  int8_t side[2];
  int8_t bundleState[2];
  double xBottom;
};

// The state of the clip polygon's sweep (the clip alone, as an intersection) at the start of
// one of its boundaries, before the minima there enter.
struct Checkpoint {
  size_t boundary;    // index into the boundaries
  size_t nextBound;   // minima inserted before it
  size_t firstState;  // its active edges, left to right, in the states table
  size_t stateCount;
  int32_t parity[2];
};

// Kept states are spaced so that the sweep from one to the next passes about this many edge
// steps (an edge step for each active edge at a boundary, and four for the boundary), and at
// least four times the active edges a state holds: the states take a quarter of the room of
// the steps they spare.
constexpr size_t kCheckpointSteps = 24;
constexpr size_t kCheckpointRatio = 4;

class NoOutput final : public hct_clip::SweepOutput {
 public:
  void atBoundary(int, HctClipEdge*, double, double) override {}
  void atCrossing(int, HctClipEdge*, HctClipEdge*, double, double) override {}
};

// Which signs of zero a set of boundaries holds: sorting cannot tell -0 from +0, so which
// one stands for both depends on the order the whole set was sorted in.
struct ZeroSigns {
  bool negative = false;
  bool positive = false;
  void note(const ClipVector<double>& ys) {
    for (double y : ys) {
      if (y != 0) continue;
      if (std::signbit(y)) negative = true; else positive = true;
    }
  }
};

size_t activeCount(const HctClipEdge* e) {
  size_t count = 0;
  for (; e; e = e->next) ++count;
  return count;
}

}  // namespace

struct HctPreparedClip {
  // The polygon's copy.
  ClipVector<HctVertex> vertices;
  ClipVector<HctVertexList> contours;
  ClipVector<int32_t> holes;
  HctPolygon polygon{0, nullptr, nullptr};
  ClipVector<ContourBox> boxes;   // per contour
  ClipVector<uint8_t> hasEdges;   // per contour: it has a vertex that takes part
  // The working edges the sweeps run on (never reallocated: the tables point into them),
  // and their state as built, which every edge a sweep touched is given back.
  ClipVector<HctClipEdge> edges;
  ClipVector<HctClipEdge> pristine;
  ClipVector<BoundStart> bounds;  // sorted minima table
  ClipVector<double> ys;          // sorted boundaries
  ClipVector<Checkpoint> checkpoints;
  ClipVector<EdgeState> states;
  ClipVector<HctClipEdge*> entered;  // working edges the last sweep touched
  int8_t clipSide = 0;               // the clip side the working edges start from
  ZeroSigns zeros;

  void copyPolygon(const HctPolygon& clip);
  void build();
  void recordCheckpoints();
  void capture(size_t boundary, const hct_clip::Sweep& sweep);
  void resetEdges(int8_t side);
  void restore(const Checkpoint& checkpoint, hct_clip::Sweep& sweep);
  size_t startBand(double bottom, hct_clip::Sweep& sweep);
};

void HctPreparedClip::copyPolygon(const HctPolygon& clip) {
  size_t total = 0;
  for (int32_t c = 0; c < clip.contourCount; ++c) total += static_cast<size_t>(clip.contours[c].count);
  vertices.reserve(total);
  contours.resize(static_cast<size_t>(clip.contourCount));
  holes.assign(static_cast<size_t>(clip.contourCount), 0);
  for (int32_t c = 0; c < clip.contourCount; ++c) {
    const HctVertexList& contour = clip.contours[c];
    vertices.insert(vertices.end(), contour.vertices, contour.vertices + contour.count);
  }
  size_t at = 0;
  for (int32_t c = 0; c < clip.contourCount; ++c) {
    const int32_t count = clip.contours[c].count;
    contours[static_cast<size_t>(c)] = {count, count > 0 ? vertices.data() + at : nullptr};
    at += static_cast<size_t>(count);
  }
  polygon = {clip.contourCount, holes.empty() ? nullptr : holes.data(),
             contours.empty() ? nullptr : contours.data()};
}

void HctPreparedClip::build() {
  hct_clip::contourBoxes(polygon, boxes);
  for (int32_t c = 0; c < polygon.contourCount; ++c)
    hasEdges.push_back(hct_clip::EdgeBuilder::usefulCount(polygon.contours[c]) > 0 ? 1 : 0);
  const ClipVector<uint8_t> none(static_cast<size_t>(polygon.contourCount), 0);
  hct_clip::EdgeBuilder(hctClipIntersection, ys, bounds).build(polygon, none, hct_clip::kClip, edges);
  zeros.note(ys);
  hct_clip::sortBounds(bounds);
  hct_clip::sortBoundaries(ys);
  pristine = edges;
  entered.reserve(edges.size());
  recordCheckpoints();
  std::copy(pristine.begin(), pristine.end(), edges.begin());
  entered.clear();
}

// Sweeps the clip polygon alone, keeping its state at the start of boundaries spaced by the
// work between them.
void HctPreparedClip::recordCheckpoints() {
  NoOutput none;
  hct_clip::Sweep sweep(hctClipIntersection, none, &entered);
  sweep.useBounds(bounds.data(), bounds.size());
  size_t steps = 0;
  for (size_t k = 0; k < ys.size(); ++k) {
    const size_t active = activeCount(sweep.active());
    if (k > 0 && steps >= std::max(kCheckpointSteps, kCheckpointRatio * active)) {
      capture(k, sweep);
      steps = 0;
    }
    steps += active + 4;
    const bool hasNext = k + 1 < ys.size();
    sweep.boundary(ys[k], hasNext, hasNext ? ys[k + 1] : ys[k]);
  }
}

void HctPreparedClip::capture(size_t boundary, const hct_clip::Sweep& sweep) {
  Checkpoint checkpoint{boundary, sweep.nextBound(), states.size(), 0, {sweep.parity()[0], sweep.parity()[1]}};
  for (const HctClipEdge* e = sweep.active(); e; e = e->next) {
    EdgeState state{static_cast<int32_t>(e - edges.data()), {}, {}, {}, e->xBottom};
    std::memcpy(state.present, e->present, sizeof state.present);
    std::memcpy(state.side, e->side, sizeof state.side);
    std::memcpy(state.bundleState, e->bundleState, sizeof state.bundleState);
    states.push_back(state);
    ++checkpoint.stateCount;
  }
  checkpoints.push_back(checkpoint);
}

// Gives the edges the last sweep touched their state as built, with side as the clip side
// (1 for a difference: the sweep starts outside the clip polygon's complement).
void HctPreparedClip::resetEdges(int8_t side) {
  if (side != clipSide) {
    std::copy(pristine.begin(), pristine.end(), edges.begin());
    for (HctClipEdge& e : edges) e.side[hct_clip::kClip] = side;
    clipSide = side;
  } else {
    for (HctClipEdge* e : entered) {
      *e = pristine[static_cast<size_t>(e - edges.data())];
      e->side[hct_clip::kClip] = side;
    }
  }
  entered.clear();
}

// Puts the sweep in the state checkpoint holds (a difference's clip sides and parity are the
// intersection's the other way round).
void HctPreparedClip::restore(const Checkpoint& checkpoint, hct_clip::Sweep& sweep) {
  HctClipEdge* first = nullptr;
  HctClipEdge* previous = nullptr;
  for (size_t i = 0; i < checkpoint.stateCount; ++i) {
    const EdgeState& state = states[checkpoint.firstState + i];
    HctClipEdge* e = &edges[static_cast<size_t>(state.index)];
    sweep.noteEntered(e);
    std::memcpy(e->present, state.present, sizeof e->present);
    std::memcpy(e->side, state.side, sizeof e->side);
    std::memcpy(e->bundleState, state.bundleState, sizeof e->bundleState);
    e->side[hct_clip::kClip] ^= clipSide;
    e->xBottom = state.xBottom;
    e->output[hct_clip::kAbove] = e->output[hct_clip::kBelow] = nullptr;
    e->previous = previous;
    e->next = nullptr;
    if (previous) previous->next = e; else first = e;
    previous = e;
  }
  const int32_t parity[2] = {checkpoint.parity[0] ^ clipSide, checkpoint.parity[1]};
  sweep.setActive(first, parity);
  sweep.useBounds(bounds.data(), bounds.size(), checkpoint.nextBound);
}

// Brings the sweep to the start of the highest boundary of the clip polygon at or below
// bottom (from the nearest kept state under it) and returns that boundary's index; 0 with the
// sweep at its start when every boundary lies above bottom. Below bottom the clip is swept
// alone, as the whole sweep sweeps it.
size_t HctPreparedClip::startBand(double bottom, hct_clip::Sweep& sweep) {
  const size_t below = static_cast<size_t>(std::upper_bound(ys.begin(), ys.end(), bottom) - ys.begin());
  sweep.useBounds(bounds.data(), bounds.size());
  if (below == 0) return 0;
  const size_t start = below - 1;
  auto kept = std::upper_bound(checkpoints.begin(), checkpoints.end(), start,
                               [](size_t k, const Checkpoint& c) { return k < c.boundary; });
  size_t from = 0;
  if (kept != checkpoints.begin()) {
    const Checkpoint& checkpoint = *std::prev(kept);
    restore(checkpoint, sweep);
    from = checkpoint.boundary;
  }
  for (size_t b = from; b < start; ++b) sweep.boundary(ys[b], true, ys[b + 1]);
  return start;
}

namespace hct_clip {

void runPreparedSweep(int32_t op, const HctPolygon& subject, HctPreparedClip& prepared,
                      SweepOutput& out) {
  const HctPolygon& clip = prepared.polygon;
  if (emptyByEarlyOut(op, subject, clip)) return;
  // A difference or an intersection lies within the subject's band of scanbeams.
  const bool banded = op == hctClipDifference || op == hctClipIntersection;
  ClipVector<uint8_t> subjectDropped(static_cast<size_t>(subject.contourCount), 0);
  if (banded && subject.contourCount > 0 && clip.contourCount > 0) {
    ClipVector<ContourBox> subjectBoxes;
    contourBoxes(subject, subjectBoxes);
    ClipVector<uint8_t> clipDropped(static_cast<size_t>(clip.contourCount), 0);
    markIsolated(prepared.boxes, subjectBoxes, clipDropped);
    for (size_t c = 0; c < clipDropped.size(); ++c) {
      // The kept tables hold every contour: a sweep without one is another sweep.
      if (clipDropped[c] && prepared.hasEdges[c]) return runSweep(op, subject, clip, out);
    }
    if (op == hctClipIntersection) markIsolated(subjectBoxes, prepared.boxes, subjectDropped);
  }
  ClipVector<double> subjectYs;
  ClipVector<BoundStart> subjectBounds;
  ClipVector<HctClipEdge> subjectEdges;
  EdgeBuilder(op, subjectYs, subjectBounds).build(subject, subjectDropped, kSubject, subjectEdges);
  ZeroSigns zeros = prepared.zeros;
  zeros.note(subjectYs);
  if (zeros.negative && zeros.positive) return runSweep(op, subject, clip, out);
  if (subjectBounds.empty() && (banded || prepared.bounds.empty())) return;
  sortBounds(subjectBounds);
  sortBoundaries(subjectYs);

  prepared.resetEdges(op == hctClipDifference ? 1 : 0);
  Sweep sweep(op, out, &prepared.entered);
  const ClipVector<double>& clipYs = prepared.ys;
  size_t yFrom = 0, yTo = clipYs.size(), boundTo = prepared.bounds.size();
  if (banded) {
    const double top = subjectYs.back();
    yFrom = prepared.startBand(subjectYs.front(), sweep);
    yTo = static_cast<size_t>(std::upper_bound(clipYs.begin(), clipYs.end(), top) - clipYs.begin());
    boundTo = static_cast<size_t>(
        std::partition_point(prepared.bounds.begin(), prepared.bounds.end(),
                             [top](const BoundStart& b) { return b.y <= top; }) -
        prepared.bounds.begin());
  } else {
    sweep.useBounds(prepared.bounds.data(), prepared.bounds.size());
  }
  // The boundaries and minima of the run: the clip's from where the sweep stands, and the
  // subject's (first among equal minima, as the whole sweep files them first).
  ClipVector<double> ys;
  ys.reserve(yTo - std::min(yFrom, yTo) + subjectYs.size());
  std::set_union(clipYs.begin() + static_cast<std::ptrdiff_t>(std::min(yFrom, yTo)),
                 clipYs.begin() + static_cast<std::ptrdiff_t>(yTo), subjectYs.begin(),
                 subjectYs.end(), std::back_inserter(ys));
  ClipVector<BoundStart> minima;
  const size_t boundFrom = std::min(sweep.nextBound(), boundTo);
  minima.reserve(boundTo - boundFrom + subjectBounds.size());
  std::merge(subjectBounds.begin(), subjectBounds.end(),
             prepared.bounds.begin() + static_cast<std::ptrdiff_t>(boundFrom),
             prepared.bounds.begin() + static_cast<std::ptrdiff_t>(boundTo),
             std::back_inserter(minima), boundBefore);
  sweep.useBounds(minima.data(), minima.size());
  for (size_t s = 0; s < ys.size(); ++s) {
    const bool hasNext = s + 1 < ys.size();
    // Above the subject's top nothing of a difference or an intersection is left to find.
    if (banded && !hasNext) {
      sweep.classifyOnly(ys[s]);
      break;
    }
    sweep.boundary(ys[s], hasNext, hasNext ? ys[s + 1] : ys[s]);
  }
}

}  // namespace hct_clip

HctPreparedClip* hctPreparedClipNew(const HctPolygon* clip) {
  if (!hct_clip::isWellFormed(clip)) return nullptr;
  HctPreparedClip* prepared = nullptr;
  try {
    prepared = new HctPreparedClip;
    prepared->copyPolygon(*clip);
    prepared->build();
  } catch (const std::exception&) {
    delete prepared;
    return nullptr;
  }
  return prepared;
}

void hctPreparedClipFree(HctPreparedClip* prepared) { delete prepared; }

int32_t hctPreparedClipMatches(const HctPreparedClip* prepared, const HctPolygon* clip) {
  if (!prepared || !clip || clip->contourCount != prepared->polygon.contourCount) return 0;
  if (clip->contourCount > 0 && !clip->contours) return 0;
  for (int32_t c = 0; c < clip->contourCount; ++c) {
    const HctVertexList& mine = prepared->polygon.contours[c];
    const HctVertexList& theirs = clip->contours[c];
    if (mine.count != theirs.count || (mine.count > 0 && !theirs.vertices)) return 0;
    if (mine.count > 0 &&
        std::memcmp(mine.vertices, theirs.vertices, sizeof(HctVertex) * static_cast<size_t>(mine.count)) != 0)
      return 0;
  }
  return 1;
}

HctPreparedClip* HctPreparedClipCache::find(const HctPolygon& clip) {
  size_t at = 0;
  while (at < kKept && kept_[at] && !hctPreparedClipMatches(kept_[at].get(), &clip)) ++at;
  if (at == kKept || !kept_[at]) {
    HctPreparedClip* made = hctPreparedClipNew(&clip);
    if (!made) return nullptr;
    at = std::min(at, kKept - 1);
    kept_[at].reset(made);
  }
  std::rotate(kept_, kept_ + at, kept_ + at + 1);
  return kept_[0].get();
}
