#include "toolkit/render/detail/measured_pattern_skip.h"

#include <algorithm>
#include <cmath>

#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/render_state.h"

namespace {

// Process-wide, as the renderer's state.
bool gSkipOn = true;
uint64_t gSkipped = 0;

bool finiteBox(const HctMeasuredBox& b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1) && b.x0 <= b.x1 &&
         b.y0 <= b.y1;
}

bool inBox(const HctMeasuredBox& b, const HctPoint2d& p) {
  return b.x0 <= p.x && p.x <= b.x1 && b.y0 <= p.y && p.y <= b.y1;
}

// Of the reach the pieces' ends are taken within around the loops' box: its share of the
// box's size and coordinates. A crossing placed on an edge may land a few units in the last
// place of its terms outside the box (1e-16 of them, times the line's slope).
constexpr double kReachOfBox = 1e-10;

// The loops' box widened by that reach (bounded by the padded check that follows it).
HctMeasuredBox withReach(const HctMeasuredBox& b) {
  const double reach = kReachOfBox * ((b.x1 - b.x0) + (b.y1 - b.y0) + std::fabs(b.x0) + std::fabs(b.x1) +
                                      std::fabs(b.y0) + std::fabs(b.y1));
  return {b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach};
}

// The piece from-to walked as hctWalkSegment walks it through the walk's dashed linetype,
// every dash lying between the piece's ends. Out of line: straight pieces keep their short path.
[[gnu::noinline]] void walkDashesWithin(const HctMeasuredPieces& pieces, const HctPoint2d& from,
                                        const HctPoint2d& to) {
  HctWalk* walk = pieces.dashedWalk;
  HctPoint3d a{from.x, from.y, pieces.z}, b{to.x, to.y, pieces.z};
  hctWalkDashedSegment(walk, a, b, walk->matrices, &pieces.measure, pieces.dashesMark);
}

}  // namespace

bool hctBeginMeasuredPieces(HctWalk* walk, const HctMeasuredBox& loopsBox, double z, HctMeasuredPieces* pieces) {
  const HctRenderState* state = hctRenderState();
  if (!gSkipOn || state == nullptr || state->measuringPass == 0) return false;
  if (!hctMeasuredDrawUnseen(walk->drawing, walk->view) || !hctMeasuredInRecordZeroAlone(walk->view, walk->entity))
    return false;
  HctEndsMeasure& measure = pieces->measure;
  if (!hctBeginEndsMeasure(walk->drawing, walk->matrices, &measure) || measure.useOcs || measure.bounds == nullptr)
    return false;
  // The device point of (x, y, z) is then that of (x, y, 0), bit for bit.
  const HctMatrix& m = *measure.device;
  if (z * m.m[2][0] != 0.0 || z * m.m[2][1] != 0.0) return false;
  pieces->box = withReach(loopsBox);
  pieces->dashedWalk = hctWalkDashed(walk) ? walk : nullptr;
  pieces->dashesMark = pieces->dashedWalk != nullptr && hctLinetypeMarksElements(walk->linetype);
  pieces->z = z;
  return finiteBox(pieces->box) && hctMeasuredBoxInside(pieces->box, m, *measure.bounds);
}

bool hctMeasuredPieceAddsNothing(const HctMeasuredPieces& pieces, const HctPoint2d& from, const HctPoint2d& to) {
  if (!inBox(pieces.box, from) || !inBox(pieces.box, to)) return false;
  if (pieces.dashedWalk != nullptr) {
    walkDashesWithin(pieces, from, to);
  } else {
    hctMeasureSegmentsWithin(pieces.measure, 1);
  }
  ++gSkipped;
  return true;
}

void hctUseMeasuredPatternSkip(bool on) { gSkipOn = on; }

uint64_t hctMeasuredPiecesSkipped() { return gSkipped; }
