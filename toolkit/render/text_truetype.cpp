// The glyph stroker's TrueType routine: a glyph asked of the device's glyphOutline
// procedure once, its rings drawn as lines or filled as one set through the area fill, its
// hull widening the text box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/ring_place.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/detail/text_line.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

// Where a glyph's points go: each point p becomes origin + scale x p. The outline of a glyph
// drawn at its font's size comes placed at the pen (no placement); its hull always needs
// one, and so does every point of a glyph drawn at another size (a fallback font's glyphs in
// a shape font's text), asked for at the origin.
struct GlyphPlacement {
  double x, y, scaleX, scaleY;
};

HctPoint3d placed(const double* xy, const GlyphPlacement* placement) {
  if (placement == nullptr) return {xy[0], xy[1], 0};
  const GlyphPlacement& p = *placement;
  return {p.x + p.scaleX * xy[0], p.y + p.scaleY * xy[1], 0};
}

bool finitePoint(const HctPoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A glyph's rings as the renderer draws them: count rings of counts[i] points, x, y pairs;
// the box of all their points where the host gave it (HctGlyphShape::box), else null.
struct GlyphRings {
  const double* points;
  const int32_t* counts;
  int32_t count;
  const double* box = nullptr;
};

// hctPairsRingBox of the rings' all points: the host's box where it gave one.
HctRingBox ringsBox(const GlyphRings& rings, size_t all) {
  if (rings.box == nullptr) return hctPairsRingBox(rings.points, all);
  HctRingBox box;
  box.x0 = rings.box[0];
  box.y0 = rings.box[1];
  box.x1 = rings.box[2];
  box.y1 = rings.box[3];
  return box;
}

// The rings' finite points placed, rings of fewer than three left out: the points and the
// ring sizes, in lists kept from glyph to glyph (the toolkit draws on one thread at a time).
struct PlacedRings {
  std::vector<HctPoint3d> points;
  std::vector<int32_t> counts;
  HctRingBox box;  // of the points kept (their z is 0)
};

// Every point placed into to, and the box of what they became, widened in a local the
// stores into to cannot reach.
HctRingBox placeAll(const double* xy, size_t count, const GlyphPlacement* placement, HctPoint3d* to) {
  HctRingBox box;
  for (size_t i = 0; i < count; ++i, xy += 2) {
    const HctPoint3d point = placed(xy, placement);
    to[i] = point;
    hctWidenRingBox(&box, {point.x, point.y});
  }
  return HctRingBox{box};
}

// The rings with the points that are not finite and the rings left with fewer than three
// points left out.
void placeFiniteRings(const GlyphRings& rings, const GlyphPlacement* placement, PlacedRings* out) {
  out->counts.clear();
  HctPoint3d* to = out->points.data();
  size_t kept = 0;
  const double* xy = rings.points;
  for (int32_t r = 0; r < rings.count; ++r) {
    const size_t first = kept;
    for (int32_t i = 0; i < rings.counts[r]; ++i, xy += 2) {
      const HctPoint3d point = placed(xy, placement);
      if (finitePoint(point)) to[kept++] = point;
    }
    if (kept - first >= 3)
      out->counts.push_back(static_cast<int32_t>(kept - first));
    else
      kept = first;  // a ring needs three corners
  }
  out->points.resize(kept);
  out->box = HctRingBox{};
  for (const HctPoint3d& point : out->points) hctWidenRingBox(&out->box, {point.x, point.y});
}

// The number of the rings' points; whether every ring has three or more.
bool ringsOfThreeOrMore(const GlyphRings& rings, size_t* all) {
  *all = 0;
  bool threeOrMore = true;
  for (int32_t r = 0; r < rings.count; ++r) {
    *all += static_cast<size_t>(rings.counts[r]);
    threeOrMore = threeOrMore && rings.counts[r] >= 3;
  }
  return threeOrMore;
}

// A glyph's outline nearly always has rings of three points or more, all finite: then the
// points are placed in one pass, and only otherwise sorted out by placeFiniteRings.
const PlacedRings& placeRings(const GlyphRings& rings, const GlyphPlacement* placement) {
  static thread_local PlacedRings out;
  size_t all = 0;
  const bool threeOrMore = ringsOfThreeOrMore(rings, &all);
  out.points.resize(all);
  if (threeOrMore) {
    out.box = placeAll(rings.points, all, placement, out.points.data());
    if (hctRingBoxFinite(out.box)) {
      out.counts.assign(rings.counts, rings.counts + rings.count);
      return out;
    }
  }
  placeFiniteRings(rings, placement, &out);
  return out;
}

// Every ring as lines, each point to the next and the last back to the first.
void strokeRings(HctDrawing* drawing, const HctMatrix* transforms, const GlyphRings& rings,
                 const GlyphPlacement* placement) {
  const double* xy = rings.points;
  for (int32_t r = 0; r < rings.count; xy += 2 * rings.counts[r], ++r) {
    for (int32_t i = 0; i < rings.counts[r]; ++i) {
      HctPoint3d a = placed(xy + 2 * i, placement);
      HctPoint3d b = placed(xy + 2 * ((i + 1) % rings.counts[r]), placement);
      if (finitePoint(a) && finitePoint(b))
        hctEmitPrimitive(drawing, a, b, nullptr, transforms, nullptr, nullptr, nullptr, 0, 0.0);
    }
  }
}

// The rings filled as one set (see hctFillArea); a glyph's outline (glyph not null) through
// hctFillGlyph. Memory shortage: error 2, fatal 2.
void fillRings(HctDrawing* drawing, const HctMatrix* transforms, const GlyphRings& rings,
               const GlyphPlacement* placement, const HctGlyphOrigin* glyph) {
  try {
    // A glyph's outline that needs no placing, in rings of three points or more, all finite:
    // filled from the host's own pairs.
    size_t all = 0;
    if (glyph != nullptr && placement == nullptr && rings.count > 0 && ringsOfThreeOrMore(rings, &all)) {
      const HctRingBox box = ringsBox(rings, all);
      if (hctRingBoxFinite(box)) {
        hctFillGlyphPairs(drawing, rings.points, rings.counts, rings.count, transforms, *glyph, box);
        return;
      }
    }
    const PlacedRings& ready = placeRings(rings, placement);
    const int32_t ringCount = static_cast<int32_t>(ready.counts.size());
    if (ringCount > 0 && glyph != nullptr)
      hctFillGlyph(drawing, ready.points.data(), ready.counts.data(), ringCount, transforms, *glyph, &ready.box);
    else if (ringCount > 0)
      hctFillArea(drawing, ready.points.data(), ready.counts.data(), ringCount, transforms);
  } catch (const std::bad_alloc&) {
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
  }
}

void drawRings(HctDrawing* drawing, const HctMatrix* transforms, int32_t kind, const GlyphRings& rings,
               const GlyphPlacement* placement, const HctGlyphOrigin* glyph = nullptr) {
  if ((kind & kHctGlyphFill) != 0)
    fillRings(drawing, transforms, rings, placement, glyph);
  else if ((kind & kHctGlyphStroke) != 0)
    strokeRings(drawing, transforms, rings, placement);
}

// True when the matrix, if any, keeps the axes (hctMatrixKeepsAxes): then the box of mapped
// points is the box of the mapped corners of their own box.
bool axisAligned(const HctMatrix* m) { return m == nullptr || hctMatrixKeepsAxes(*m); }

// Whether the zero corners of a box placed at origin + scale x v have the bits of the first
// placed point of their value: equal values differ in bits only where they are zero; a placed
// zero is -0 only where both addends are, so every placed zero is +0 unless the origin is -0,
// and at scale 1 from -0 every point keeps its own bits (-0 + v is v), as the corner does.
inline bool placedZerosExact(double origin, double scale, double low, double high) {
  return !std::signbit(origin) || scale == 1.0 || (low != 0.0 && high != 0.0);
}

// hctPlacedPairsRingBox of the hull's points placed; from ownBox (may be null), the hull's
// box, where it can be. Placing a coordinate (origin + scale x v, scale above 0) keeps the
// order of values, so each corner of the placed box is its corner placed, and where both
// are finite so is every point between. Equal values keep the first one's bits: so the
// corners are taken where they are finite and placedZerosExact holds, and the points are
// placed one by one otherwise.
HctRingBox placedHullBox(const HctGlyphShape& shape, const GlyphPlacement& p, const HctRingBox* ownBox) {
  if (ownBox != nullptr && shape.hullCount > 0 && hctRingBoxFinite(*ownBox) && ownBox->x0 <= ownBox->x1 &&
      p.scaleX > 0 && p.scaleY > 0) {
    HctRingBox placed;
    placed.x0 = p.x + p.scaleX * ownBox->x0;
    placed.y0 = p.y + p.scaleY * ownBox->y0;
    placed.x1 = p.x + p.scaleX * ownBox->x1;
    placed.y1 = p.y + p.scaleY * ownBox->y1;
    // v - v is 0 for every finite v and NaN otherwise.
    const bool finite = (placed.x0 - placed.x0) + (placed.x1 - placed.x1) + (placed.y0 - placed.y0) +
                            (placed.y1 - placed.y1) ==
                        0;
    if (finite && placedZerosExact(p.x, p.scaleX, placed.x0, placed.x1) &&
        placedZerosExact(p.y, p.scaleY, placed.y0, placed.y1))
      return placed;
  }
  const double origin[2] = {p.x, p.y}, scale[2] = {p.scaleX, p.scaleY};
  return hctPlacedPairsRingBox(shape.hull, static_cast<size_t>(shape.hullCount), origin, scale);
}

// Widens the box by the hull's points placed; by the two far corners of their box where the
// box matrix keeps the axes (placing and mapping keep each coordinate's order, so the box
// comes out the same). hull is placedHullBox of the shape, read only where the axes are kept.
void widenBox(const HctGlyphShape& shape, HctTextBox* box, const HctMatrix* boxMatrix,
              const GlyphPlacement& placement, const HctRingBox& hull) {
  if (axisAligned(boxMatrix)) {
    // Where every placed point is finite, their box (it keeps the first of equal values, as
    // the widening below does).
    if (shape.hullCount > 0 && hctRingBoxFinite(hull)) {
      hctExtendTextBoxByPoint({hull.x0, hull.y0, 0}, box, boxMatrix);
      hctExtendTextBoxByPoint({hull.x1, hull.y1, 0}, box, boxMatrix);
      return;
    }
    bool any = false;
    HctPoint3d low{}, high{};
    for (int32_t i = 0; i < shape.hullCount; ++i) {
      const HctPoint3d point = placed(shape.hull + 2 * i, &placement);
      if (!finitePoint(point)) continue;
      if (!any) {
        low = high = point;
        any = true;
        continue;
      }
      low.x = std::min(low.x, point.x);
      low.y = std::min(low.y, point.y);
      high.x = std::max(high.x, point.x);
      high.y = std::max(high.y, point.y);
    }
    if (any) {
      hctExtendTextBoxByPoint(low, box, boxMatrix);
      hctExtendTextBoxByPoint(high, box, boxMatrix);
    }
    return;
  }
  for (int32_t i = 0; i < shape.hullCount; ++i) {
    const HctPoint3d point = placed(shape.hull + 2 * i, &placement);
    if (finitePoint(point)) hctExtendTextBoxByPoint(point, box, boxMatrix);
  }
}

// The scale the stroker asks a glyph to be drawn at (1 for a TrueType text's own glyphs).
bool scaledGlyph(const HctStrokeState& state) {
  return (state.scaleX != 1.0 || state.scaleY != 1.0) && std::isfinite(state.scaleX) && std::isfinite(state.scaleY) &&
         state.scaleX > 0 && state.scaleY > 0;
}

// The shape's lists as the procedure handed them, or none where they do not hold what they
// count.
void dropBrokenLists(HctGlyphShape* shape) {
  if (shape->ringCount < 0 || shape->pointCount < 0 ||
      (shape->ringCount > 0 && (shape->ringCounts == nullptr || shape->points == nullptr))) {
    shape->ringCount = 0;
  }
  int64_t points = 0;
  for (int32_t r = 0; r < shape->ringCount; ++r) {
    if (shape->ringCounts[r] < 0) shape->ringCount = 0;
    points += shape->ringCounts[r];
  }
  if (points > shape->pointCount) shape->ringCount = 0;
  if (shape->hullCount < 0 || (shape->hullCount > 0 && shape->hull == nullptr)) shape->hullCount = 0;
}

// The placed hull's box widened by a billionth of its size: the outline's points, placed by
// the host or here, lie within it whatever the rounding of their placing.
HctRingBox aroundOutline(const HctRingBox& hull) {
  const double slackX = 1e-9 * (std::fabs(hull.x0) + std::fabs(hull.x1));
  const double slackY = 1e-9 * (std::fabs(hull.y0) + std::fabs(hull.y1));
  HctRingBox around = hull;
  around.x0 -= slackX;
  around.x1 += slackX;
  around.y0 -= slackY;
  around.y1 += slackY;
  return around;
}

// A glyph to be filled whose answer for its hull is kept and whose placed hull (the outline's
// box under any map) lies beyond the clip of every record it would be filled in: then nothing
// of its outline would be drawn, so it is not asked for; the text box is widened and the pen
// moved as with the answer. True when the glyph was passed over so.
bool passedOver(const HctRenderState& render, HctDrawing* drawing, const HctMatrix* transforms, uint32_t code,
                HctFont* font, void* user, const GlyphPlacement& at, HctTextBox* box, const HctMatrix* boxMatrix,
                bool widens, bool ownScale, HctStrokeState* state) {
  HctGlyphShape kept{};
  const HctRingBox* keptBox = nullptr;
  if ((!hctTakeHeldHull(render.procs.glyphOutline, code, &font->trueTypeRequest, user, &kept, &keptBox) &&
       !hctKeptGlyphHull(render.procs.glyphOutline, code, &font->trueTypeRequest, user, &kept, &keptBox)) ||
      (kept.kind & kHctGlyphFill) == 0 || kept.hullCount <= 0)
    return false;
  const HctRingBox hull = placedHullBox(kept, at, keptBox);
  if (!hctRingBoxFinite(hull) || hull.x0 > hull.x1) return false;
  if (!hctGlyphPassedOver(drawing, transforms, aroundOutline(hull))) return false;
  if (widens) widenBox(kept, box, boxMatrix, at, hull);
  const double advance = ownScale ? kept.advance * state->scaleX : kept.advance;
  if (std::isfinite(advance)) state->penX += advance;
  return true;
}

// A measuring pass's filled hull taken by hctMeasureRingAsFilled, or where the record's matrix
// turns or slants it by hctMeasurePlacedRingAsFilled, instead of the fill, where it is filled
// as one ring of every point placed (three or more, all finite, so that the fill keeps them
// all); hull is placedHullBox of the shape, placed at. True when it was.
bool hullMeasured(HctDrawing* drawing, const HctMatrix* transforms, const HctGlyphShape& shape,
                  const HctRingBox& hull, const GlyphPlacement& at) {
  // Placing keeps each coordinate's order, so the box is finite only where every point is.
  if ((shape.kind & kHctGlyphFill) == 0 || shape.hullCount < 3 || !hctRingBoxFinite(hull)) return false;
  if (hctMeasureRingAsFilled(drawing, transforms, hull, shape.hullCount)) return true;
  const double origin[2] = {at.x, at.y}, scale[2] = {at.scaleX, at.scaleY};
  return hctMeasurePlacedRingAsFilled(drawing, transforms, shape.hull, shape.hullCount, origin, scale);
}

// The glyph as the procedure answers: any held answer dropped first (the procedure may change
// any request).
int32_t askOutline(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame, HctFontRequest* request,
                   int32_t wants, HctGlyphShape* shape, void* user) {
  hctDropHeldHull();
  return proc(code, frame, request, wants, shape, user);
}

// The glyph's hull as hctGlyphHull answers: the answer held for it where one is.
int32_t askHull(HctGlyphOutlineProc proc, uint32_t code, HctTextFrame* frame, HctFontRequest* request,
                HctGlyphShape* shape, void* user, const HctRingBox** hullBox) {
  if (hctTakeHeldHull(proc, code, request, user, shape, hullBox)) return 0;
  return hctGlyphHull(proc, code, frame, request, shape, user, hullBox);
}

}  // namespace

void hctDrawTrueTypeChar(HctStrokeState* state, uint32_t code, HctFont* font, HctDrawing* drawing,
                         const HctMatrix* transforms, uint8_t /*textFlags*/, HctTextBox* box,
                         const HctMatrix* boxMatrix, uint8_t /*lineFlags*/, uint8_t drawFlag) {
  const HctRenderState* render = hctRenderState();
  if (render == nullptr || render->procs.glyphOutline == nullptr || state == nullptr || font == nullptr) return;
  // The outline is placed only for a glyph drawn for real; measuring a text, or a layout,
  // needs the hull alone.
  const bool measuring = render->measuringPass != 0;
  const bool widens = box != nullptr && boxMatrix != nullptr;
  const int32_t wants = (drawFlag != 0 && !measuring ? kHctGlyphWantOutline : 0) |
                        (widens || (drawFlag != 0 && measuring) ? kHctGlyphWantHull : 0);
  // Where the glyph at the origin goes (its hull always, its outline at a scale of its own):
  // the pen, at the glyph's own scale when it has one.
  const bool ownScale = scaledGlyph(*state);
  const GlyphPlacement at{state->penX, state->penY, ownScale ? state->scaleX : 1.0, ownScale ? state->scaleY : 1.0};
  // The host places the outline at the frame's pen; a glyph at a scale of its own is asked
  // for at the origin and placed here.
  HctTextFrame frame{ownScale ? 0.0 : state->penX, ownScale ? 0.0 : state->penY};
  HctGlyphShape shape{};
  void* user = hctUserValue(drawing);
  if ((wants & kHctGlyphWantOutline) != 0 &&
      passedOver(*render, drawing, transforms, code, font, user, at, box, boxMatrix, widens, ownScale, state))
    return;
  const HctRingBox* hullBox = nullptr;
  const int32_t asked =
      wants == kHctGlyphWantHull
          ? askHull(render->procs.glyphOutline, code, &frame, &font->trueTypeRequest, &shape, user, &hullBox)
          : askOutline(render->procs.glyphOutline, code, &frame, &font->trueTypeRequest, wants, &shape, user);
  if (asked != 0) return;
  dropBrokenLists(&shape);
  // The placed hull's box, found once for the text box and the measured fill.
  const bool fillsHull = (wants & kHctGlyphWantOutline) == 0 && drawFlag != 0;
  const HctRingBox hull =
      fillsHull || (widens && axisAligned(boxMatrix)) ? placedHullBox(shape, at, hullBox) : HctRingBox{};
  if (widens) widenBox(shape, box, boxMatrix, at, hull);
  if ((wants & kHctGlyphWantOutline) != 0) {
    const HctGlyphOrigin glyph{code, &font->trueTypeRequest, {at.scaleX, 0, 0, at.scaleY, at.x, at.y}};
    drawRings(drawing, transforms, shape.kind, {shape.points, shape.ringCounts, shape.ringCount, shape.box},
              ownScale ? &at : nullptr, &glyph);
  } else if (fillsHull && !hullMeasured(drawing, transforms, shape, hull, at)) {
    const int32_t hullRing = shape.hullCount;
    drawRings(drawing, transforms, shape.kind, {shape.hull, &hullRing, hullRing > 0 ? 1 : 0}, &at);
  }
  const double advance = ownScale ? shape.advance * state->scaleX : shape.advance;
  if (std::isfinite(advance)) state->penX += advance;
}
