#include "toolkit/render/detail/block_frames.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/list.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/entity_dispatch.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// What a reference hands its block's walk besides its placement: with all of it equal, the
// walk reads the same entities the same way.
struct Inherited {
  HctHandle layer, linetype, plotStyle;
  int16_t entityColour, entityLineWeight;
  double linetypeScale;
  int16_t colour, lineWeight;
  const HctPlotStyle* resolvedPlotStyle;
  uint64_t skipMask;

  bool operator==(const Inherited& o) const {
    return layer == o.layer && linetype == o.linetype && plotStyle == o.plotStyle &&
           entityColour == o.entityColour && entityLineWeight == o.entityLineWeight &&
           std::memcmp(&linetypeScale, &o.linetypeScale, sizeof linetypeScale) == 0 &&
           colour == o.colour && lineWeight == o.lineWeight &&
           resolvedPlotStyle == o.resolvedPlotStyle && skipMask == o.skipMask;
  }
};

// A kept frame: record 0's matrix of the block's walk for the first reference, and the box
// of the device points that reference's drawing widened the bounds by, before the matrix's
// translation (empty while low.x > high.x).
struct Frame {
  Inherited inherited;
  HctMatrix matrix;
  bool kept;  // false: references like this one are drawn
  uint64_t ticks = 0;  // primitives the reference counted for the tick procedure
  double lowX = 1.0, lowY = 0.0, highX = -1.0, highY = 0.0;

  bool empty() const { return lowX > highX; }
  void add(double x, double y) {
    if (empty()) {
      lowX = highX = x;
      lowY = highY = y;
      return;
    }
    lowX = std::fmin(lowX, x);
    lowY = std::fmin(lowY, y);
    highX = std::fmax(highX, x);
    highY = std::fmax(highY, y);
  }
};

// The frame being kept while its reference is drawn.
struct Keeping {
  Frame* frame = nullptr;
  int16_t depth = 0;         // the block's walk depth
  uint64_t widenedAtStart = 0;
  uint64_t widenedSeen = 0;  // widenings the segments seen account for
  uint64_t ticksAtStart = 0;
  bool spoiled = false;
};

// The frames of one block and its base point.
struct BlockFrames {
  HctPoint3d base;
  std::vector<Frame> frames;
};

// Process-wide, as the renderer's state: the frames of the measuring pass in progress by
// block list, and the one being kept.
std::unordered_map<const HctList*, BlockFrames> gFrames;
Keeping gKeeping;
bool gFramesOn = true;

// The matrices agree in everything but their translation (row 3's first three values).
bool sameLinearPart(const HctMatrix& a, const HctMatrix& b) {
  return std::memcmp(a.m, b.m, 3 * sizeof a.m[0]) == 0 &&
         std::memcmp(&a.m[3][3], &b.m[3][3], sizeof(double)) == 0;
}

bool sameMatrix(const HctMatrix& a, const HctMatrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Record 0's matrix of the block's walk for a cell placed by v: the BLOCK entity moves the
// base point to the origin, then the record's matrix follows (as the walk computes it).
HctMatrix walkMatrix(const HctViewState* view, const HctPoint3d& base, const HctMatrix& v) {
  HctMatrix transform = v;
  hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &transform);
  HctMatrix m;
  hctMatrixMultiply(transform, view->records[0].matrix, &m);
  return m;
}

// Whether a reference drawn by walk may use or keep a frame: an INSERT at the top of the
// root drawing's model or paper walk, in a measuring pass, with nothing that sees every
// entity. An external reference's block queues its drawing, and the walk of a block whose
// reference has attributes ends their turn at its first SEQEND: such blocks are drawn.
bool framesServe(const HctWalk* walk, const HctBlockRecord& block) {
  const HctRenderState* state = hctRenderState();
  const HctViewState* view = walk->view;
  return gFramesOn && state && state->measuringPass && !state->procs.entityFilter && !state->procs.entityDraw &&
         walk->call->depth == 0 && walk->call->xrefLevel == 0 && walk->outer == nullptr &&
         view->root == walk->drawing && view->recordCount >= 1 && !hctClipInForce(view) &&
         !state->dimensionBlock && walk->entity.type == kHctEntInsert && !walk->data.insert.hasAttributes &&
         !(block.flags & kHctBlockXref) && !view->xrefBlockFlag;
}

// Whether no other reference of the measuring pass can use a frame kept by this one: the
// block's list of references holds this one alone and it places a single cell.
bool onlyReference(const HctWalk* walk, const HctBlockRecord& block) {
  const HctInsertData& insert = walk->data.insert;
  return block.inserts && block.inserts->total == static_cast<int32_t>(sizeof(HctHandle)) &&
         insert.rowCount <= 1 && insert.columnCount <= 1;
}

Inherited inheritedBy(const HctWalk* walk) {
  const HctEntityHeader& e = walk->entity;
  return {e.layer,      e.linetype,       e.plotStyle,       e.colour, e.lineWeight, e.linetypeScale,
          walk->colour, walk->lineWeight, walk->plotStyle, walk->skipMask};
}

// Widens the bounds by the frame moved by m's translation and counts the reference's
// primitives for the tick procedure (so that the page's ticks fall where they would); false
// when a corner is not finite (drawing would have left such points out: the reference is
// drawn instead).
bool widenByFrame(HctWalk* walk, const Frame& frame, const HctMatrix& m) {
  const double x0 = frame.lowX + m.m[3][0], y0 = frame.lowY + m.m[3][1];
  const double x1 = frame.highX + m.m[3][0], y1 = frame.highY + m.m[3][1];
  if (!frame.empty()) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    if (HctViewState* bounds = hctBoundsView(walk->view, 0)) {
      hctWidenBounds(bounds, x0, y0);
      hctWidenBounds(bounds, x1, y1);
    }
  }
  hctCountTicks(walk->drawing, walk->view, frame.ticks);
  return true;
}

}  // namespace

namespace hct_detail {
bool keepingFrame = false;
}  // namespace hct_detail

namespace {

// The frame being kept is not kept: the rest of its reference is drawn as one that keeps no
// frame is, with the shortcuts a kept frame rules out.
void spoil() {
  gKeeping.spoiled = true;
  hct_detail::keepingFrame = false;
}

}  // namespace

void hctForgetBlockFrames() {
  gFrames.clear();
  gKeeping = Keeping{};
  hct_detail::keepingFrame = false;
}

void hctUseBlockFrames(bool on) { gFramesOn = on; }

int32_t hctMeasureBlockCell(HctWalk* walk, const HctBlockRecord& block, const HctMatrix& v,
                            int32_t (*drawCell)(HctWalk*, const HctBlockRecord&, const HctMatrix&)) {
  if (hct_detail::keepingFrame || !framesServe(walk, block) || onlyReference(walk, block))
    return drawCell(walk, block, v);
  BlockFrames* kept = nullptr;
  try {
    const auto [entry, added] = gFrames.try_emplace(block.entities);
    if (added) hctBlockBasePoint(block, &entry->second.base);  // the origin without one
    entry->second.frames.reserve(entry->second.frames.size() + 1);
    kept = &entry->second;
  } catch (const std::bad_alloc&) {
    return drawCell(walk, block, v);  // drawn without a frame
  }
  std::vector<Frame>& frames = kept->frames;
  const Inherited inherited = inheritedBy(walk);
  const HctMatrix m = walkMatrix(walk->view, kept->base, v);
  for (const Frame& frame : frames) {
    if (!(frame.inherited == inherited) || !sameLinearPart(frame.matrix, m)) continue;
    if (frame.kept && widenByFrame(walk, frame, m)) return 1;
    return drawCell(walk, block, v);
  }
  frames.push_back(Frame{inherited, m, false});
  const size_t index = frames.size() - 1;
  gKeeping = Keeping{&frames[index], static_cast<int16_t>(walk->call->depth + 1), hctBoundsWidenings(), 0,
                     hctTicksCounted(), false};
  hct_detail::keepingFrame = true;
  const int32_t result = drawCell(walk, block, v);
  hct_detail::keepingFrame = false;
  const HctRenderState* state = hctRenderState();
  const bool accounted = hctBoundsWidenings() - gKeeping.widenedAtStart == gKeeping.widenedSeen;
  frames[index].ticks = hctTicksCounted() - gKeeping.ticksAtStart;
  frames[index].kept = result == 1 && !gKeeping.spoiled && accounted && !state->drawStopped;
  gKeeping = Keeping{};
  return result;
}

void hctFrameSawSegment(const HctPoint3d& a, const HctPoint3d& b, const HctMatrix& m, int32_t slot,
                        uint64_t widenedBefore, bool boundsFromEnds) {
  if (!hct_detail::keepingFrame) return;
  const HctRenderState* state = hctRenderState();
  const HctWalk* walk = state->innermostWalk;
  const uint64_t widened = hctBoundsWidenings() - widenedBefore;
  if (!walk || walk->call->depth != gKeeping.depth || !boundsFromEnds) {
    spoil();
    return;
  }
  const bool gathers = slot == 0 && hctBoundsView(walk->view, 0) != nullptr;
  if (!gathers) {
    // Nothing of this record widens the bounds, wherever the reference lies.
    if (widened != 0) spoil();
    return;
  }
  // Both ends widen the bounds unclipped; ends that widen nothing were not finite, which
  // another placement may make them.
  if (widened != 2 || !sameMatrix(m, gKeeping.frame->matrix)) {
    spoil();
    return;
  }
  const HctDeviceOffset u = hctLinearDevicePoint(a, m), w = hctLinearDevicePoint(b, m);
  gKeeping.frame->add(u.x, u.y);
  gKeeping.frame->add(w.x, w.y);
  gKeeping.widenedSeen += 2;
}

void hctFrameSawEntity(uint16_t type, int16_t depth, uint16_t lwPolylineType) {
  if (!hct_detail::keepingFrame) return;
  switch (type) {
    case kHctEntBlock:
    case kHctEntEndBlk:
    case kHctEntLine:
    case kHctEnt3dLine:
    case kHctEntCircle:
    case kHctEntArc:
    case kHctEntPoint:
    case kHctEntPolyline:
    case kHctEntVertex:
    case kHctEntSeqEnd:
      if (depth == gKeeping.depth) return;
      break;
    default:
      if (type == lwPolylineType && depth == gKeeping.depth) return;
      break;
  }
  spoil();
}

void hctFrameSpoiled() {
  if (hct_detail::keepingFrame) spoil();
}
