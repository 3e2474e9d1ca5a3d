// The plain geometric kinds of the walk: lines, 3D faces, circles, arcs, ellipses, solids
// and traces; dashed lines, circles and arcs that reach no record are left undrawn (none of
// them is wide, so each segment would only walk its pattern and move the pattern state on,
// which the next entity's first segment restarts).
#include <cmath>
#include <numbers>

#include "toolkit/core/header.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/solid_fill.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool sameCorner(const HctPoint3d& a, const HctPoint3d& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

int16_t headerValue(const HctWalk* walk, int16_t HctHeader::*field, int16_t fallback) {
  return walk->header ? walk->header->*field : fallback;
}

// Process-wide: the entities left undrawn.
uint64_t gLeftUndrawn = 0;

}  // namespace

bool hctLeaveUndrawn(HctWalk* walk, bool (*onlyStrokes)(HctWalk*)) {
  if (!hctWalkReachesNoRecord(walk) || (onlyStrokes && !onlyStrokes(walk))) return false;
  ++gLeftUndrawn;
  return true;
}

uint64_t hctUndrawnEntities() { return gLeftUndrawn; }

void hctDrawLineEntity(HctWalk* walk) {
  // Without dashes, a line that reaches no record goes to none already.
  if (hctWalkDashed(walk) && hctLeaveUndrawn(walk)) return;
  hctWalkSegment(walk, walk->data.line.start, walk->data.line.end, walk->matrices);
}

void hctDraw3dFaceEntity(HctWalk* walk) {
  const Hct3dFaceData& face = walk->data.face3d;
  const bool allEdges = headerValue(walk, &HctHeader::splframe, 0) != 0;
  for (int edge = 0; edge < 4; ++edge) {
    if (!allEdges && (face.invisibleEdges & (1 << edge))) continue;
    hctWalkSegment(walk, face.corners[edge], face.corners[(edge + 1) % 4], walk->matrices);
  }
}

void hctDrawCircleEntity(HctWalk* walk) {
  if (hctLeaveUndrawn(walk)) return;
  const HctCircleData& circle = walk->data.circle;
  hctResetDashStates();
  hctDrawArc(walk->drawing, circle.center, 0.0, kTwoPi, circle.radius, &walk->transform,
             walk->matrices, 1, walk->linetype, walk->linetypeDrawing, nullptr, nullptr);
}

void hctDrawArcEntity(HctWalk* walk) {
  if (hctLeaveUndrawn(walk)) return;
  const HctArcData& arc = walk->data.arc;
  hctResetDashStates();
  double end = arc.endAngle;
  if (end < arc.startAngle) end += kTwoPi;
  hctDrawArc(walk->drawing, arc.center, arc.startAngle, end, arc.radius, &walk->transform,
             walk->matrices, 1, walk->linetype, walk->linetypeDrawing, nullptr, nullptr);
}

void hctDrawEllipseEntity(HctWalk* walk) {
  hctDrawEllipse(walk->drawing, &walk->data.ellipse, &walk->transform, walk->matrices,
                 walk->linetype, walk->linetypeDrawing);
}

// SOLID and TRACE: the outline 1-2, 2-4, 4-3, 3-1 with FILLMODE 0, else a fill of the
// corners as stored. A SOLID whose fourth corner is its first is a triangle: edges 1-2 and
// 1-3 (FILLMODE 0), or the fill of corners 1, 2, 4, 3.
void hctDrawSolidEntity(HctWalk* walk) {
  const HctPoint3d* c = walk->data.trace.corners;
  const bool filled = headerValue(walk, &HctHeader::fillmode, 1) != 0;
  const bool triangle = walk->entity.type == kHctEntSolid && sameCorner(c[0], c[3]);
  if (filled) {
    if (triangle) hctFillSolid(walk->drawing, c[0], c[1], c[3], c[2], walk->matrices);
    else hctFillSolid(walk->drawing, c[0], c[1], c[2], c[3], walk->matrices);
    return;
  }
  if (triangle) {
    hctWalkSegment(walk, c[0], c[1], walk->matrices);
    hctWalkSegment(walk, c[0], c[2], walk->matrices);
    return;
  }
  static constexpr int kOutline[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
  for (const auto& edge : kOutline) hctWalkSegment(walk, c[edge[0]], c[edge[1]], walk->matrices);
}
