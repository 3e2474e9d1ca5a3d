// Leader arrowheads: the built-in shapes drawn as strokes and fills, and arrowheads drawn
// from a block inserted at the tip.
#include <cmath>
#include <numbers>

#include "toolkit/core/names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/angles.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/leader_draw.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/solid_fill.h"

namespace {

// The open-90 arrowhead's proportion.
constexpr double kOpen90 = 2.777777;

HctPoint3d add(const HctPoint3d& p, const HctPoint3d& v, double k) {
  return {p.x + k * v.x, p.y + k * v.y, p.z + k * v.z};
}

HctPoint3d cross(const HctPoint3d& a, const HctPoint3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool finite(const HctPoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The unit vector of v; false for a zero or non-finite vector.
bool unit(const HctPoint3d& v, HctPoint3d* out) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The negated test also refuses a NaN length, and the second one a length that overflowed to
  // infinity. On false, out is left as it was.
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  *out = {v.x / length, v.y / length, v.z / length};
  return true;
}

double distance(const HctPoint3d& a, const HctPoint3d& b) {
  return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
}

HctPoint3d entityNormal(const HctWalk* walk) {
  if (walk->entity.flags & kHctEntFlagExtruded) return walk->entity.extrusion;
  return {0, 0, 1};
}

// Passes null where the leader's own segments pass their linetype, so arrowhead edges do not take
// it.
void stroke(HctWalk* walk, HctPoint3d a, HctPoint3d b, const HctMatrix* matrices) {
  hctEmitPrimitive(walk->drawing, a, b, &walk->transform, matrices, nullptr, nullptr, nullptr,
                   hctNextPatternSequence(walk->drawing), 0.0);
}

// The dot and origin circles: chords from angle 0, the dot also filled as a fan about the tip.
void drawArrowCircle(HctWalk* walk, const HctArrowGeometry& g, double radius, const HctMatrix* matrices) {
  const int32_t setting = hctArcSegments();
  // A setting of 8 gives 32 chords of 11.25 degrees; zero or less falls back to the fixed count.
  const int32_t chords = setting > 0 ? 4 * setting : kHctArrowCircleChords;
  const double step = 2.0 * std::numbers::pi / chords;
  auto at = [&](int32_t i) {
    const double t = i * step;
    // g.u and g.w are perpendicular unit vectors, so each point lies at radius from the tip. Angle
    // 0 is on g.w and a quarter turn on g.u, where the circle meets the leader.
    return add(add(g.tip, g.w, std::cos(t) * radius), g.u, std::sin(t) * radius);
  };
  HctPoint3d previous = at(0);
  for (int32_t i = 1; i <= chords; ++i) {
    const HctPoint3d next = at(i);
    stroke(walk, previous, next, matrices);
    if (g.shape == kHctArrowDot) hctFillSolid(walk->drawing, g.tip, previous, next, next, matrices);
    previous = next;
  }
}

// The block's placement: at the tip, turned along next -> tip (in the entity's own system
// when it has one), scaled by 2a.
HctMatrix arrowPlacement(const HctWalk* walk, const HctPoint3d& tip, const HctPoint3d& next, double a) {
  HctPoint3d d{tip.x - next.x, tip.y - next.y, tip.z - next.z};
  HctMatrix v = walk->transform;
  hctMatrixPreTranslate(tip, &v);
  if (walk->entity.flags & kHctEntFlagExtruded) {
    HctMatrix ocs;
    hctArbitraryAxisMatrix(walk->entity.extrusion, &ocs);
    const HctPoint3d along = d;
    // The rows of ocs are the system's axes, so these dot products give the direction in that
    // system. The copy is needed because d.x is overwritten before d.y is computed.
    d.x = along.x * ocs.m[0][0] + along.y * ocs.m[0][1] + along.z * ocs.m[0][2];
    d.y = along.x * ocs.m[1][0] + along.y * ocs.m[1][1] + along.z * ocs.m[1][2];
    HctMatrix placed;
    hctMatrixMultiply(ocs, v, &placed);
    v = placed;
  }
  hctMatrixCompose(hctVectorAngle(d.x, d.y), &v);
  hctMatrixScaleAbout(2 * a, 2 * a, 2 * a, &v);
  return v;
}

}  // namespace

// Works out the shape without drawing it. The result starts zeroed and drawn is set after the
// checks pass, so a caller must test it before using the points.
HctArrowGeometry hctBuiltinArrowGeometry(const HctPoint3d& tip, const HctPoint3d& next,
                                         const HctPoint3d& normal, double a, int16_t shape) {
  HctArrowGeometry g{};
  g.shape = shape;
  g.tip = tip;
  const double L = 2 * a;
  if (shape == kHctArrowNone || shape == kHctArrowUserBlock || shape < 0 || shape > kHctArrowUserBlock) return g;
  // The first segment must be at least two arrow lengths: with a = 0.09, L is 0.18 and anything
  // under 0.36 gets no arrowhead.
  if (!finite(tip) || !finite(next) || !std::isfinite(L) || distance(tip, next) < 2 * L) return g;
  const HctPoint3d d{next.x - tip.x, next.y - tip.y, next.z - tip.z};
  // g.u points from the tip back along the leader and must be filled before the cross product
  // reads it. The second test fails when the leader runs parallel to the normal, which leaves no
  // sideways direction for the wings.
  if (!unit(d, &g.u) || !unit(cross(normal, g.u), &g.w)) return g;
  g.drawn = true;
  g.hasBase = shape != kHctArrowOblique;
  switch (shape) {
    case kHctArrowOpen90:
      g.base = add(tip, g.u, L * kOpen90 / 3);
      g.wing1 = add(g.base, g.w, L * kOpen90 / 6);
      g.wing2 = add(g.base, g.w, -L * kOpen90 / 6);
      break;
    case kHctArrowOblique: {
      // A tick through the tip at 45 degrees: with L = 1, u along X and w along Y, it runs from
      // (-0.5, -0.5) to (0.5, 0.5) about the tip.
      const HctPoint3d uw{g.u.x + g.w.x, g.u.y + g.w.y, g.u.z + g.w.z};
      g.wing1 = add(tip, uw, 0.5 * L);
      g.wing2 = add(tip, uw, -0.5 * L);
      g.base = tip;
      break;
    }
    case kHctArrowDot:
    case kHctArrowOrigin: g.base = add(tip, g.u, L / 2); break;
    default:
      // Three times as long as wide: L = 3 puts the base 3 away and the wings 0.5 to each side.
      g.base = add(tip, g.u, L);
      g.wing1 = add(g.base, g.w, L / 6);
      g.wing2 = add(g.base, g.w, -L / 6);
      break;
  }
  return g;
}

// tip is both input and output: it may be moved to the arrowhead's base so that the leader path
// starts there instead of running through the shape.
void hctDrawBuiltinArrowhead(HctWalk* walk, HctPoint3d* tip, const HctPoint3d& next,
                             const HctMatrix* matrices, int16_t shape, double a, bool move) {
  const HctArrowGeometry g = hctBuiltinArrowGeometry(*tip, next, entityNormal(walk), a, shape);
  if (!g.drawn) return;
  if (shape == kHctArrowDot || shape == kHctArrowOrigin) {
    drawArrowCircle(walk, g, a, matrices);
  } else {
    stroke(walk, g.tip, g.wing1, matrices);
    if (shape != kHctArrowOpen && shape != kHctArrowOpen90) stroke(walk, g.wing1, g.wing2, matrices);
    stroke(walk, g.wing2, g.tip, matrices);
    if (shape == kHctArrowClosedFilled) hctFillSolid(walk->drawing, g.tip, g.wing1, g.wing2, g.wing2, matrices);
  }
  const bool movesAlways = shape == kHctArrowClosedFilled || shape == kHctArrowClosed ||
                           shape == kHctArrowDot || shape == kHctArrowOrigin;
  // The oblique tick has no base, so its tip stays even when move is set.
  if (g.hasBase && (move || movesAlways)) *tip = g.base;
}

// A block that is found and has entities is inserted; otherwise its name, empty when there is no
// block, picks a built-in shape. Returns 1 when nothing needs drawing or a built-in shape is used,
// else the block's result.
int32_t hctDrawLeaderArrowhead(HctWalk* walk, HctPoint3d* tip, const HctPoint3d& next,
                               const HctMatrix* matrices, const HctHandle& block, double a,
                               int16_t colour, bool move) {
  HctBlockRecord record{};
  const bool named = !hctHandleIsNull(block) && hctGetBlockByHandle(walk->drawing, block, &record);
  const char* name = named ? record.name : "";
  if (hctNameEqualsNoCase(name, "_NONE")) return 1;
  if (!std::isfinite(a) || !finite(*tip) || distance(*tip, next) < 4 * a) return 1;
  int16_t shape = 0;
  hctArrowNameToIndex(name, &shape);
  if (!named || !record.entities) {
    hctDrawBuiltinArrowhead(walk, tip, next, matrices, shape, a, move);
    return 1;
  }
  HctViewState* view = walk->view;
  const bool setLayoutFlag = !view->layoutBlockFlag && (walk->entity.flags & kHctEntFlagPaperSpace);
  // Cleared again below only if this call set it, so a flag already in force survives.
  if (setLayoutFlag) view->layoutBlockFlag = 1;
  const int32_t result = hctWalkDrawBlock(walk, record, arrowPlacement(walk, *tip, next, a));
  if (setLayoutFlag) view->layoutBlockFlag = 0;
  view->skipMask = walk->skipMask;
  if (move || !hctArrowheadKeepsTip(name, HctArrowTipRule::leader)) hctMovePointToward(tip, next, a);
  // The block's entities may have selected other colours, and the path drawn next needs the
  // leader's.
  hctSelectMappedColour(walk->drawing, colour);
  return result;
}
