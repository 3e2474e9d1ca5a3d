// LEADER: its path (straight with a hook point, or a fitted spline), arrowhead, underline
// and the frame request for its annotation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/leader_style.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/damaged_entities.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/leader_draw.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/spline_output.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/view_setup.h"

namespace {

// Slope above which the last spline segment gets an extra point before the last vertex.
constexpr double kSteepSlope = 0.75;

// What the leader is drawn with.
struct LeaderSizes {
  double a;          // half arrow size
  double underline;  // underline length, 0: none
  bool sound;        // the sizes are finite: arrowhead, hook and frame may be drawn
  int16_t colour;    // the colour in force
};

double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

HctPoint3d along(const HctPoint3d& p, const HctPoint3d& direction, double k) {
  return {p.x + k * direction.x, p.y + k * direction.y, p.z + k * direction.z};
}

// DIMSCALE 0: model units per paper unit of the paper viewport model space is drawn in,
// else 1.
double viewportScaleRatio(const HctWalk* walk) {
  const HctViewState* view = walk->view;
  if (!view->paperMode || view->layoutBlockFlag || hctWalkPaperSide(walk)) return 1.0;
  int32_t first = 0, last = -1;
  hctRecordRange(view, false, &first, &last);
  if (first < 1 || first > last) return 1.0;
  const HctViewportRecord& record = view->records[first];
  // A view 100 units high shown 5 high on paper gives 20. A zero paper height gives infinity or
  // NaN and falls back to 1.
  const double ratio = record.viewHeight / record.paperHeight;
  return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

// Also selects the style's colour for output, so it has to run before the arrowhead and path are
// drawn. Style colour 0 keeps the walk's colour.
LeaderSizes leaderSizes(HctWalk* walk, const HctLeaderStyle& style) {
  LeaderSizes sizes{};
  sizes.colour = walk->colour;
  if (style.colour != 0) {
    sizes.colour = style.colour == kHctColourByLayer ? walk->layer.colour : style.colour;
    hctSelectMappedColour(walk->drawing, sizes.colour);
  }
  const double scale = style.scale == 0.0 ? viewportScaleRatio(walk) : style.scale;
  sizes.a = style.arrowSize / 2 * scale;
  const HctLeaderData& leader = walk->data.leader;
  // The gap is scaled but the box width is not: gap 0.09, scale 2 and width 3 give 3.18.
  if (style.textAbove != 0 && leader.boxWidth != 0.0) sizes.underline = style.gap * scale + leader.boxWidth;
  // The gap is tested on its own because the frame request uses it even when there is no
  // underline.
  sizes.sound = std::isfinite(sizes.a) && std::isfinite(sizes.underline) && std::isfinite(style.gap);
  if (!sizes.sound) {
    // Zero sizes still let the path be drawn: the underline is skipped and the spline's extra
    // point falls on the last vertex.
    sizes.a = 0;
    sizes.underline = 0;
  }
  return sizes;
}

// The leader's points: no more than the blob holds, only while they are finite.
std::vector<HctPoint3d> leaderPoints(const HctLeaderData& leader) {
  std::vector<HctPoint3d> points;
  // A point takes 24 bytes, three doubles. A count of 5 over a 72-byte blob is noted as damage and
  // cut to 3; a negative count yields an empty list.
  const int32_t held = hctBlobSize(leader.points) / 24;
  const int32_t count = std::min<int32_t>(leader.pointCount, held);
  if (count < leader.pointCount) hctNoteDamagedEntity();
  HctStream* stream = count > 0 ? hctStreamOpenRead(leader.points) : nullptr;
  if (!stream) return points;
  points.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    double p[3];
    if (!hctStreamReadPoint3d(stream, p) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      hctNoteDamagedEntity();
      break;
    }
    points.push_back({p[0], p[1], p[2]});
  }
  hctStreamFree(stream);
  return points;
}

void segment(HctWalk* walk, HctPoint3d a, HctPoint3d b, const HctMatrix* matrices) {
  hctEmitPrimitive(walk->drawing, a, b, &walk->transform, matrices, walk->linetype, walk->linetypeDrawing,
                   nullptr, hctNextPatternSequence(walk->drawing), 0.0);
}

// Takes the path by value because the hook is inserted and the tip moved, while the caller still
// needs the original last vertex for the underline. Needs at least two points.
int32_t drawStraightPath(HctWalk* walk, std::vector<HctPoint3d> path, const LeaderSizes& sizes,
                         const HctLeaderStyle& style, const HctMatrix* matrices) {
  const HctLeaderData& leader = walk->data.leader;
  if (leader.steepLastSegment && sizes.sound) {
    const double s = leader.hookLineOnX ? 1.0 : -1.0;
    // With the last vertex at (10, 5), xDirection (1, 0, 0), a = 0.09 and hookLineOnX set, the
    // hook is (10.18, 5). It goes in before the arrowhead is drawn because on a two-point leader
    // it becomes path[1], which sets the arrowhead's direction.
    const HctPoint3d hook = along(path.back(), leader.xDirection, s * 2 * sizes.a);
    path.insert(path.end() - 1, hook);
  }
  int32_t result = 1;
  if (leader.arrowhead && sizes.sound)
    result = hctDrawLeaderArrowhead(walk, &path[0], path[1], matrices, style.arrowBlock, sizes.a, sizes.colour, false);
  for (size_t i = 0; i + 1 < path.size(); ++i) segment(walk, path[i], path[i + 1], matrices);
  return result;
}

// The arrowhead is drawn with move set, so the curve starts at the base of the open shapes too. A
// failed spline makes the result 0 whatever the arrowhead returned.
int32_t drawSplinePath(HctWalk* walk, std::vector<HctPoint3d> path, const LeaderSizes& sizes,
                       const HctLeaderStyle& style, const HctMatrix* matrices) {
  int32_t result = 1;
  if (walk->data.leader.arrowhead && sizes.sound)
    result = hctDrawLeaderArrowhead(walk, &path[0], path[1], matrices, style.arrowBlock, sizes.a, sizes.colour, true);
  const HctPoint3d last = path.back(), before = path[path.size() - 2];
  const double dx = last.x - before.x, dy = last.y - before.y;
  // A last segment from (8, 7) to (10, 10) has slope 1.5; with a = 0.5 the extra point is (9,
  // 9.5), so the curve is led in at the flatter slope of 0.5. Testing dx first avoids a division
  // by zero.
  if (dx != 0.0 && std::fabs(dy / dx) > kSteepSlope)
    path.insert(path.end() - 1, {last.x - 2 * sizes.a * sign(dx), last.y - sizes.a * sign(dy), last.z});
  if (!hctDrawSpline(walk->drawing, nullptr, &walk->transform, matrices, path.data(),
                     static_cast<int32_t>(path.size()), walk->linetype, walk->linetypeDrawing,
                     hctEntitySegmentSetting(&walk->entity), nullptr))
    result = 0;
  return result;
}

// The per-record matrices with the entity's own system in front, when it has one.
HctMatrix* entityMatrices(HctWalk* walk) {
  // Without an extrusion the walk's own matrices are returned, so the caller must free the result
  // only when it differs from them. Null means memory ran out and the error has been reported.
  if (!(walk->entity.flags & kHctEntFlagExtruded)) return walk->matrices;
  auto* matrices = static_cast<HctMatrix*>(hctSysMalloc(sizeof(HctMatrix) * kHctMaxViewportRecords));
  if (!matrices) {
    hctSetLastError(kHctErrLeaderMemory);
    hctReportFatal(2);
    return nullptr;
  }
  HctMatrix ocs, frame;
  hctArbitraryAxisMatrix(walk->entity.extrusion, &ocs);
  hctMatrixMultiply(ocs, walk->transform, &frame);
  hctRecordMatrices(walk->drawing, &frame, matrices);
  return matrices;
}

// The request is shared state, so it is cleared when no frame is wanted; otherwise one left by an
// earlier leader would still stand. A negative gap asks for the frame and is passed on as its
// absolute value: -0.09 gives 0.09.
void requestFrame(const HctWalk* walk, const HctLeaderStyle& style, bool sound) {
  const HctLeaderData& leader = walk->data.leader;
  HctMTextFrameRequest& request = hctMTextFrameRequest();
  if (sound && style.gap < 0 && leader.annotationType == 0 && !hctHandleIsNull(leader.annotation))
    request = {leader.annotation, std::fabs(style.gap)};
  else
    request = {};
}

}  // namespace

int32_t hctDrawLeader(HctWalk* walk) {
  const HctLeaderData& leader = walk->data.leader;
  HctLeaderStyle style;
  if (!hctReadDimStyleOverrides(walk->drawing, &walk->entity, &style, leader.dimStyle))
    hctSetLastError(kHctErrFindLeaderDimstyle);  // drawn with the default sizes
  const LeaderSizes sizes = leaderSizes(walk, style);
  HctMatrix* matrices = entityMatrices(walk);
  if (!matrices) return 0;
  const std::vector<HctPoint3d> points = leaderPoints(leader);
  int32_t result = 1;
  // With fewer than two points nothing is drawn, yet the frame request is still updated and 1
  // returned.
  if (points.size() >= 2) {
    // A spline leader with fewer than four points is drawn straight.
    if (leader.pathType == 1 && points.size() >= 4) result = drawSplinePath(walk, points, sizes, style, matrices);
    else result = drawStraightPath(walk, points, sizes, style, matrices);
    if (sizes.underline != 0.0 && leader.annotationType == 0) {
      // The opposite sign to the hook's, so the underline leaves the last vertex on the side away
      // from the hook.
      const double s = leader.hookLineOnX ? -1.0 : 1.0;
      segment(walk, points.back(), along(points.back(), leader.xDirection, s * sizes.underline), matrices);
    }
  }
  requestFrame(walk, style, sizes.sound);
  if (matrices != walk->matrices) hctSysFree(matrices);
  return result;
}
