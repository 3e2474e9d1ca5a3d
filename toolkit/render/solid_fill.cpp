#include "toolkit/render/detail/solid_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/clip/polygon_glue.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/ring_place.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/view_setup.h"

namespace {

// Squared sine below which two unit directions count as parallel.
constexpr double kParallel = 2e-12;

// The four corners of a solid in SOLID order (the ring is c[0], c[1], c[3], c[2]).
struct SolidCorners {
  HctPoint3d c[4];
};

bool finiteCorners(const SolidCorners& s) {
  for (const HctPoint3d& p : s.c) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

const HctEntityHeader* currentEntity() {
  const HctRenderState* state = hctRenderState();
  return state ? state->currentEntity : nullptr;
}

bool extruded(const HctEntityHeader* entity) {
  return entity && (entity->flags & kHctEntFlagExtruded);
}

bool isHatch(const HctDrawing* drawing, uint16_t type) {
  const uint16_t hatch = drawing->classNumbers.numbers[kHctClassHatch];
  return hatch != 0 && type == hatch;
}

// Entities whose solids are filled whatever the fill mode says.
bool alwaysFilled(const HctDrawing* drawing, const HctEntityHeader* entity) {
  if (!entity) return false;
  return entity->type == kHctEntMLine || entity->type == kHctEntText ||
         entity->type == kHctEntAttdef || entity->type == kHctEntAttrib ||
         isHatch(drawing, entity->type);
}

HctPoint4d unit(double x, double y, double z) {
  HctPoint4d v{x, y, z, 1.0};
  hctNormalize3d(&v);
  return v;
}

// The records a solid of the current entity is filled in: [first, last], each still to be
// checked with hctRecordDrawn.
void solidRange(const HctViewState* view, int32_t* first, int32_t* last) {
  const HctEntityHeader* entity = currentEntity();
  hctRecordRange(view, entity && (entity->flags & kHctEntFlagPaperSpace), first, last);
}

// Fills the solid in record slot, the extrusion frame (when given) before the record's
// matrix.
void fillInRecord(HctDrawing* drawing, const SolidCorners& s, const HctMatrix* transforms,
                  int32_t slot, const HctMatrix* frame) {
  HctMatrix device = transforms[slot];
  if (frame) hctMatrixMultiply(*frame, transforms[slot], &device);
  hctFillSolidInViewport(drawing, s.c[0], s.c[1], s.c[2], s.c[3], transforms, slot, device,
                         nullptr);
}

// Fills in every drawn record of the entity's range, or in record onlySlot alone (when it is
// in use) when onlySlot is not negative.
int32_t fillSolidInRecords(HctDrawing* drawing, const SolidCorners& s,
                           const HctMatrix* transforms, bool applyFrame, int32_t onlySlot) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !transforms || !finiteCorners(s)) return 1;
  if (hctKeepingFrame()) hctFrameSpoiled();  // fills widen by their own device corners
  HctMatrix frame;
  const HctEntityHeader* entity = currentEntity();
  const bool withFrame = applyFrame && extruded(entity);
  if (withFrame) hctArbitraryAxisMatrix(entity->extrusion, &frame);
  int32_t first = onlySlot, last = std::min<int32_t>(onlySlot, view->recordCount - 1);
  if (onlySlot < 0) solidRange(view, &first, &last);
  for (int32_t slot = first; slot <= last && slot < kHctMaxViewportRecords; ++slot) {
    if (!hctRecordDrawn(view, slot)) continue;
    fillInRecord(drawing, s, transforms, slot, withFrame ? &frame : nullptr);
  }
  return 1;
}

// Widens record 0's gathered output bounds by the finite points, while they are gathered.
void widenByVertices(const HctViewState* view, int32_t slot, const HctVertex* points,
                     int32_t count) {
  if (HctViewState* bounds = hctBoundsView(view, slot)) hctWidenBoundsByFinite(bounds, points, count);
}

// The solid's outline a-b, b-d, d-c, c-a in one record.
void outlineSolid(HctDrawing* drawing, const HctPoint3d& a, const HctPoint3d& b,
                  const HctPoint3d& c, const HctPoint3d& d, const HctMatrix* transforms,
                  int32_t slot) {
  hctDrawViewportSegment(drawing, a, b, transforms, slot);
  hctDrawViewportSegment(drawing, b, d, transforms, slot);
  hctDrawViewportSegment(drawing, d, c, transforms, slot);
  hctDrawViewportSegment(drawing, c, a, transforms, slot);
}

bool polygonClipInForce(const HctViewState* view, int32_t slot) {
  return (view->records[slot].clipBoundary || hctClipInForce(view)) && view->clipNodes &&
         slot < view->clipNodes->polygonCount;
}

// Twice the signed area of the ring.
double doubleArea(const HctVertex* ring, int32_t count) {
  double area = 0;
  for (int32_t i = 0, j = count - 1; i < count; j = i++) area += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
  return area;
}

void fillRingThroughClipPolygon(HctDrawing* drawing, HctViewState* view, int32_t slot,
                                HctVertex* ring, int32_t count, HctOleFrame* ole) {
  int32_t hole = 0;
  HctVertexList list{count, ring};
  HctPolygon subject{1, &hole, &list};
  HctPolygon& clip = view->clipNodes->polygons[slot];
  // The clipper only for a ring that crosses the boundary (or has no area to fill, which the
  // clipper drops).
  const HctRingPlace place = hctPlaceRing(ring, count, clip, hctClipNodeBounds(view, slot, clip));
  if (place == HctRingPlace::Outside) return;
  if (place == HctRingPlace::Inside && hctSignTol(std::fabs(doubleArea(ring, count))) != 0) {
    hctFillClippedPolygon(drawing, &subject, nullptr, ole);
    return;
  }
  HctPolygon result{};
  if (hctPolygonClip(hctClipIntersection, &subject, &view->clipNodes->polygons[slot], &result) ==
          1 &&
      result.contourCount > 0) {
    hctFillClippedPolygon(drawing, &result, nullptr, ole);
  }
  hctPolygonFree(&result);
}

void fillRingInWindow(HctDrawing* drawing, const HctViewState* view, int32_t slot,
                      const HctVertex* ring, int32_t count, HctOleFrame* ole) {
  HctDevicePoint out[kHctRingClipOutput];
  int32_t n = 0;
  if (!hctClipRingToViewport(hctSolidWindow(view, slot), count, ring, &n, out)) return;
  hctFillOrPlaceRing(drawing, n, out, nullptr, ole);
}

// A record's solid window as a one-contour polygon over corners of its own (nothing to free).
struct WindowPolygon {
  HctVertex corners[4];  // set where the polygon is used
  int32_t hole = 0;
  HctVertexList list{4, corners};
  HctPolygon polygon{1, &hole, &list};

  WindowPolygon() = default;
  WindowPolygon(const WindowPolygon&) = delete;
  WindowPolygon& operator=(const WindowPolygon&) = delete;
};

// The clip polygon fills of record slot are cut to: the top clip node's, else the solid
// window as a polygon set in scratch.
HctPolygon* areaClipPolygon(HctViewState* view, int32_t slot, WindowPolygon* scratch) {
  if (view->clipNodes && slot < view->clipNodes->polygonCount) {
    return &view->clipNodes->polygons[slot];
  }
  const HctDeviceBox w = hctSolidWindow(view, slot);
  scratch->corners[0] = {w.x0, w.y0};
  scratch->corners[1] = {w.x1, w.y0};
  scratch->corners[2] = {w.x1, w.y1};
  scratch->corners[3] = {w.x0, w.y1};
  return &scratch->polygon;
}

// All rings as one even-odd polygon (holes stay open), clipped and cut into triangle
// strips whose triangles go through the polygon procedure. 1; 0 when the strips cannot be
// made (error 2).
int32_t fillRingsAsTriangles(HctDrawing* drawing, const HctVertex* points, const int32_t* ringCounts,
                             int32_t ringCount, const HctPolygon* clip) {
  std::vector<int32_t> holes(static_cast<size_t>(ringCount), 0);
  std::vector<HctVertexList> contours;
  int64_t offset = 0;
  for (int32_t r = 0; r < ringCount; ++r) {
    if (ringCounts[r] >= 3) contours.push_back({ringCounts[r], const_cast<HctVertex*>(points + offset)});
    offset += ringCounts[r];
  }
  if (contours.empty()) return 1;
  const HctPolygon subject{static_cast<int32_t>(contours.size()), holes.data(), contours.data()};
  HctTristrip strips{};
  if (hctTristripClip(hctClipIntersection, &subject, clip, &strips) != 1) return 0;
  for (int32_t s = 0; s < strips.stripCount; ++s) {
    const HctVertexList& strip = strips.strips[s];
    for (int32_t i = 0; i + 2 < strip.count; ++i) {
      HctDevicePoint triangle[3];
      for (int k = 0; k < 3; ++k) {
        triangle[k] = {hctTruncateToDevice(strip.vertices[i + k].x),
                       hctTruncateToDevice(strip.vertices[i + k].y)};
      }
      hctFillDeviceRing(drawing, 3, triangle, nullptr);
    }
  }
  hctTristripFree(&strips);
  return 1;
}

// True when a glyph's rings may go to the glyphFill procedure: the host has one, and the
// polyPolygon slot hands rings straight to the host (not to the display-list cache, which
// records what it is handed).
bool glyphFillReachesHost(const HctRenderState& state) {
  return state.procs.glyphFill && state.procs.polyPolygon == hctPolyPolygonPassThrough;
}

// Fills the projected rings of one record; those of a glyph (glyph not null) go to the
// glyphFill procedure when it reaches the host, with the flags of the rings a clip cut.
// Either way the pen is no longer known afterwards, as after any filled area.
// clip is the record's clip polygon (areaClipPolygon), clipBounds its bounds.
int32_t fillAreaInRecord(HctDrawing* drawing, HctViewState* view, int32_t slot,
                         const HctVertex* projected, int32_t total, const HctRingBox& box,
                         const int32_t* ringCounts, int32_t ringCount, const HctGlyphInstance* glyph,
                         HctPolygon* clip, const HctClipBounds& clipBounds) {
  if (HctViewState* bounds = hctBoundsView(view, slot)) {
    if (hctRingBoxFinite(box))
      hctWidenBoundsByBox(bounds, box.x0, box.y0, box.x1, box.y1, total);
    else
      hctWidenBoundsByFinite(bounds, projected, total);
  }
  HctRenderState* state = hctRenderState();
  int32_t ok = 1;
  if (state->procs.polyPolygon) {
    HctDeviceRings rings{};
    const bool glyphFill = glyph && glyphFillReachesHost(*state);
    ok = hctClipRingsToPolygon(projected, ringCounts, ringCount, clip, &rings, &box, &clipBounds, glyphFill);
    if (ok && rings.ringCount > 0 && glyphFill) {
      HctGlyphInstance cut;
      if (!rings.allInside) {
        cut = *glyph;
        cut.reversedRings = rings.reversed;
      }
      state->procs.glyphFill(rings.allInside ? glyph : &cut, rings.points, rings.counts, rings.ringCount,
                             hctUserValue(drawing));
      state->penKnown = 0;
    } else if (ok && rings.ringCount > 0) {
      state->procs.polyPolygon(rings.points, rings.counts, rings.ringCount,
                               hctUserValue(drawing));
    }
  } else {
    ok = fillRingsAsTriangles(drawing, projected, ringCounts, ringCount, clip);
  }
  return ok;
}

}  // namespace

int32_t hctFillModeFor(HctDrawing* drawing, int32_t slot) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view || slot < 0 || slot >= kHctMaxViewportRecords) return 0;
  if (drawing->header && drawing->header->fillmode == 0) return 0;
  const HctEntityHeader* entity = currentEntity();
  if (entity && entity->type == kHctEntLeader) return 1;
  if (!extruded(entity)) return (view->planBits >> slot) & 1 ? 1 : 0;
  const HctPoint4d& d = view->records[slot].direction;
  const HctPoint4d direction = unit(d.x, d.y, d.z);
  const HctPoint4d normal = unit(entity->extrusion.x, entity->extrusion.y, entity->extrusion.z);
  HctPoint4d cross{};
  hctCross3(direction, normal, &cross);
  return cross.x * cross.x + cross.y * cross.y + cross.z * cross.z < kParallel ? 1 : 0;
}

int32_t hctFillSolid(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                     const HctPoint3d& c3, const HctPoint3d& c4, const HctMatrix* transforms) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return 1;
  hctCountTick(drawing, view);
  const HctEntityHeader* entity = currentEntity();
  const bool ownPoints =
      entity && (entity->type == kHctEntMLine || entity->type == kHctEntLeader);
  return fillSolidInRecords(drawing, SolidCorners{{c1, c2, c3, c4}}, transforms, !ownPoints, -1);
}

int32_t hctFillSolidInOneViewport(HctDrawing* drawing, const HctPoint3d& c1,
                                  const HctPoint3d& c2, const HctPoint3d& c3,
                                  const HctPoint3d& c4, const HctMatrix* transforms,
                                  int32_t slot) {
  if (slot < 0 || slot >= kHctMaxViewportRecords) return 1;
  return fillSolidInRecords(drawing, SolidCorners{{c1, c2, c3, c4}}, transforms, true, slot);
}

void hctFillSolidInViewport(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                            const HctPoint3d& c3, const HctPoint3d& c4,
                            const HctMatrix* transforms, int32_t slot, const HctMatrix& device,
                            HctOleFrame* ole) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !hctRenderState() || slot < 0 || slot >= kHctMaxViewportRecords) return;
  if (!alwaysFilled(drawing, currentEntity()) && !hctFillModeFor(drawing, slot)) {
    if (transforms) outlineSolid(drawing, c1, c2, c3, c4, transforms, slot);
    return;
  }
  HctVertex ring[4];
  hctSolidRing(c1, c2, c3, c4, device, ring);
  if (ole) {
    ole->x0 = hctTruncateToDevice(ring[0].x);
    ole->y0 = hctTruncateToDevice(ring[0].y);
    ole->x1 = hctTruncateToDevice(ring[2].x);
    ole->y1 = hctTruncateToDevice(ring[2].y);
  }
  int32_t count = 4;
  hctRemoveDuplicatePoints(ring, &count);
  widenByVertices(view, slot, ring, count);
  if (count == 2) {
    hctStrokeDeviceSegment(drawing, ring[0].x, ring[0].y, ring[1].x, ring[1].y, slot);
    return;
  }
  if (count < 3) return;
  if (polygonClipInForce(view, slot)) {
    fillRingThroughClipPolygon(drawing, view, slot, ring, count, ole);
  } else {
    fillRingInWindow(drawing, view, slot, ring, count, ole);
  }
}

namespace {

// The glyph's map onto the device of record matrix m (the points' z is 0).
HctGlyphInstance glyphInRecord(const HctGlyphOrigin& glyph, const HctMatrix& m) {
  const double* g = glyph.matrix;
  const double(*r)[4] = m.m;
  return HctGlyphInstance{glyph.code, glyph.font,
                          {g[0] * r[0][0] + g[1] * r[1][0], g[0] * r[0][1] + g[1] * r[1][1],
                           g[2] * r[0][0] + g[3] * r[1][0], g[2] * r[0][1] + g[3] * r[1][1],
                           g[4] * r[0][0] + g[5] * r[1][0] + r[3][0], g[4] * r[0][1] + g[5] * r[1][1] + r[3][1]}};
}

// Off, fills of a measuring pass are drawn as in any other (hctUseMeasuredRings).
bool gMeasuredRings = true;

// The rings of a measuring pass go to the host and no further: no cache records them, no
// procedure is handed the entities to draw or filter.
bool ringsMeasuredOnly(const HctRenderState& state) {
  return state.measuringPass != 0 && state.procs.polyPolygon == hctPolyPolygonPassThrough &&
         !state.procs.entityFilter && !state.procs.entityDraw;
}

// The points of a fill: world points, or x, y pairs whose z is 0.
struct RingPoints {
  const HctPoint3d* points;
  const double* pairs;
};

// The n points projected by m into projected, and the box of what they became.
HctRingBox projectRings(const RingPoints& from, int32_t n, const HctMatrix& m, HctVertex* projected) {
  const auto count = static_cast<size_t>(n);
  return from.pairs != nullptr ? hctProjectRingPairs(from.pairs, count, m, projected)
                               : hctProjectRingPoints(from.points, count, m, projected);
}

// True when record slot's fill would hand nothing on whatever the points are: the rings go
// to the polyPolygon procedure, nothing gathers output bounds, and the box that the flat
// points' box (their z is 0) maps to lies beyond the clip's bounds. Rounding keeps the order
// of each coordinate, so every projected point lies in the box of the projected corners.
bool setBeyondClip(HctViewState* view, int32_t slot, const HctRingBox& flat, const HctMatrix& m,
                   const HctClipBounds& clipBounds) {
  if (!hctRenderState()->procs.polyPolygon || hctBoundsView(view, slot) != nullptr) return false;
  if (!hctRingBoxFinite(flat) || flat.x0 > flat.x1) return false;
  // Each corner as hctProjectPoint projects it, the products shared between corners.
  const double(*r)[4] = m.m;
  const double x0[2] = {flat.x0 * r[0][0], flat.x0 * r[0][1]}, x1[2] = {flat.x1 * r[0][0], flat.x1 * r[0][1]};
  const double y0[2] = {flat.y0 * r[1][0], flat.y0 * r[1][1]}, y1[2] = {flat.y1 * r[1][0], flat.y1 * r[1][1]};
  const double z[2] = {0.0 * r[2][0], 0.0 * r[2][1]};
  const auto corner = [&](const double* x, const double* y) {
    return HctVertex{x[0] + y[0] + z[0] + r[3][0], x[1] + y[1] + z[1] + r[3][1]};
  };
  HctRingBox mapped;
  for (const HctVertex& v : {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)})
    hctWidenRingBox(&mapped, v);
  return hctRingBoxBeyond(mapped, clipBounds);
}

// A record's clip polygon (areaClipPolygon) and, where rings go to the polyPolygon procedure,
// its bounds: found once for the test whether a set lies beyond it and the clip itself.
struct RecordClip {
  WindowPolygon scratch;
  HctPolygon* polygon = nullptr;
  HctClipBounds bounds{};

  RecordClip(HctViewState* view, int32_t slot, const HctRenderState& state) {
    polygon = areaClipPolygon(view, slot, &scratch);
    if (state.procs.polyPolygon)
      bounds = polygon == &scratch.polygon ? hctClipBounds(*polygon) : hctClipNodeBounds(view, slot, *polygon);
  }
  RecordClip(const RecordClip&) = delete;
  RecordClip& operator=(const RecordClip&) = delete;
};

// The box of a measured fill's points in record 0, where record 0 is drawn in the range.
struct RecordZeroBox {
  HctRingBox box;
  bool drawn = false;
};

// The boxes project(slot) gives the points of a fill for each drawn record of the range:
// false where one is not finite (the fill's clip then reports the points it cannot take);
// else true, with record 0's in *zero.
template <typename Project>
bool finiteRecordBoxes(const HctViewState* view, Project project, RecordZeroBox* zero) {
  int32_t first = 0, last = -1;
  solidRange(view, &first, &last);
  for (int32_t slot = first; slot <= last && slot < kHctMaxViewportRecords; ++slot) {
    if (!hctRecordDrawn(view, slot)) continue;
    const HctRingBox box = project(slot);
    if (!hctRingBoxFinite(box)) return false;
    if (slot == 0) *zero = {box, true};
  }
  return true;
}

// Record 0's output bounds widened, while gathered, by the box of the count points its fill
// projects, as fillAreaInRecord widens them.
void widenByRecordZero(const HctViewState* view, const RecordZeroBox& zero, int32_t count) {
  HctViewState* bounds = zero.drawn ? hctBoundsView(view, 0) : nullptr;
  if (bounds) hctWidenBoundsByBox(bounds, zero.box.x0, zero.box.y0, zero.box.x1, zero.box.y1, count);
}

// In a measuring pass whose rings go no further than the host, what a fill leaves behind
// beyond its tick, without clipping the rings or handing them on: record 0's bounds widened
// by the n points projected. Taken where every drawn record of the range projects them to
// finite points (the clip then fails only for want of memory): true. False, with nothing
// done, elsewhere: the rings are then filled.
bool measuredAsFilled(HctViewState* view, const RingPoints& points, int32_t n, const HctMatrix* transforms,
                      HctVertex* projected) {
  RecordZeroBox zero;
  const auto project = [&](int32_t slot) { return projectRings(points, n, transforms[slot], projected); };
  if (!finiteRecordBoxes(view, project, &zero)) return false;
  widenByRecordZero(view, zero, n);
  return true;
}

// flatBox (may be null) holds the points' x and y where every z is 0.
int32_t fillAreaInRecords(HctDrawing* drawing, const RingPoints& points, const int32_t* ringCounts,
                          int32_t ringCount, const HctMatrix* transforms, const HctGlyphOrigin* glyph,
                          const HctRingBox* flatBox) {
  HctViewState* view = hctViewOf(drawing);
  HctRenderState* state = hctRenderState();
  if (!view || !state || (!points.points && !points.pairs) || !ringCounts || ringCount <= 0 || !transforms) return 0;
  int64_t total = 0;
  for (int32_t r = 0; r < ringCount; ++r) {
    if (ringCounts[r] < 0) return 0;
    total += ringCounts[r];
  }
  if (total == 0 || total > INT32_MAX / 64) return 0;
  const int32_t n = static_cast<int32_t>(total);
  uint8_t* bytes = hctBufferReserve(&state->buffers[2], sizeof(HctVertex) * n);
  if (!bytes) return 0;
  auto* projected = reinterpret_cast<HctVertex*>(bytes);
  hctCountTick(drawing, view);
  if (gMeasuredRings && ringsMeasuredOnly(*state) && measuredAsFilled(view, points, n, transforms, projected))
    return 1;
  int32_t first = 0, last = -1;
  solidRange(view, &first, &last);
  int32_t ok = 1;
  for (int32_t slot = first; slot <= last && slot < kHctMaxViewportRecords; ++slot) {
    if (!hctRecordDrawn(view, slot)) continue;
    const RecordClip clip(view, slot, *state);
    if (flatBox && setBeyondClip(view, slot, *flatBox, transforms[slot], clip.bounds)) continue;
    const HctRingBox box = projectRings(points, n, transforms[slot], projected);
    HctGlyphInstance instance{};
    if (glyph) instance = glyphInRecord(*glyph, transforms[slot]);
    if (!fillAreaInRecord(drawing, view, slot, projected, n, box, ringCounts, ringCount,
                          glyph ? &instance : nullptr, clip.polygon, clip.bounds))
      ok = 0;
  }
  return ok;
}

}  // namespace

int32_t hctFillArea(HctDrawing* drawing, const HctPoint3d* points, const int32_t* ringCounts,
                    int32_t ringCount, const HctMatrix* transforms) {
  return fillAreaInRecords(drawing, {points, nullptr}, ringCounts, ringCount, transforms, nullptr, nullptr);
}

int32_t hctFillGlyph(HctDrawing* drawing, const HctPoint3d* points, const int32_t* ringCounts,
                     int32_t ringCount, const HctMatrix* transforms, const HctGlyphOrigin& glyph,
                     const HctRingBox* flatBox) {
  return fillAreaInRecords(drawing, {points, nullptr}, ringCounts, ringCount, transforms, &glyph, flatBox);
}

int32_t hctFillGlyphPairs(HctDrawing* drawing, const double* xy, const int32_t* ringCounts, int32_t ringCount,
                          const HctMatrix* transforms, const HctGlyphOrigin& glyph, const HctRingBox& flatBox) {
  return fillAreaInRecords(drawing, {nullptr, xy}, ringCounts, ringCount, transforms, &glyph, &flatBox);
}

bool hctGlyphPassedOver(HctDrawing* drawing, const HctMatrix* transforms, const HctRingBox& flatBox) {
  HctViewState* view = hctViewOf(drawing);
  const HctRenderState* state = hctRenderState();
  if (!view || !state || !transforms) return false;
  int32_t first = 0, last = -1;
  solidRange(view, &first, &last);
  for (int32_t slot = first; slot <= last && slot < kHctMaxViewportRecords; ++slot) {
    if (!hctRecordDrawn(view, slot)) continue;
    const RecordClip clip(view, slot, *state);
    if (!setBeyondClip(view, slot, flatBox, transforms[slot], clip.bounds)) return false;
  }
  hctCountTick(drawing, view);
  return true;
}

namespace {

// No coordinate of the box is zero, and each is finite.
bool finiteWithoutZeros(const HctRingBox& box) {
  return hctRingBoxFinite(box) && box.x0 != 0.0 && box.y0 != 0.0 && box.x1 != 0.0 && box.y1 != 0.0;
}

// The drawing's view where a measured ring may stand in for its fill (the shortcut is on,
// the rings go no further than the host); else null.
HctViewState* measuringView(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  const HctRenderState* state = hctRenderState();
  return gMeasuredRings && view && state && ringsMeasuredOnly(*state) ? view : nullptr;
}

// The measuringView of the drawing, where a ring of count points may stand in for its fill
// (the fill keeps it whole); else null.
HctViewState* measuringView(HctDrawing* drawing, const HctMatrix* transforms, int32_t count) {
  HctViewState* view = transforms ? measuringView(drawing) : nullptr;
  return count < 3 || count > INT32_MAX / 64 ? nullptr : view;
}

// Record 0's gathered bounds where a measured ring of the current entity widens them: record
// 0 is in the entity's range and drawn and the bounds are gathered; else null.
HctViewState* recordZeroBounds(const HctViewState* view) {
  int32_t first = 0, last = -1;
  solidRange(view, &first, &last);
  return first <= 0 && last >= 0 && hctRecordDrawn(view, 0) ? hctBoundsView(view, 0) : nullptr;
}

// What hctMeasureRingAsFilled finds of the drawing and its view for every ring of a text,
// while a HctMeasuredRingScope is open for the drawing: found at its first ring.
struct MeasuredRingFacts {
  HctDrawing* drawing = nullptr;   // the scope's (null: none is open)
  bool found = false;
  HctViewState* view = nullptr;    // measuringView of the drawing
  HctViewState* bounds = nullptr;  // recordZeroBounds of the view
};

MeasuredRingFacts gRingFacts;

// The facts for the drawing's rings where a scope is open for it; else null.
const MeasuredRingFacts* ringFacts(HctDrawing* drawing) {
  MeasuredRingFacts& facts = gRingFacts;
  if (facts.drawing != drawing || drawing == nullptr) return nullptr;
  if (!facts.found) {
    facts.view = measuringView(drawing);
    facts.bounds = facts.view ? recordZeroBounds(facts.view) : nullptr;
    facts.found = true;
  }
  return &facts;
}

}  // namespace

HctMeasuredRingScope::HctMeasuredRingScope(HctDrawing* drawing)
    : savedDrawing_(gRingFacts.drawing), savedFound_(gRingFacts.found), savedView_(gRingFacts.view),
      savedBounds_(gRingFacts.bounds) {
  gRingFacts = MeasuredRingFacts{drawing};
}

HctMeasuredRingScope::~HctMeasuredRingScope() {
  gRingFacts = {savedDrawing_, savedFound_, savedView_, savedBounds_};
}

bool hctMatrixKeepsAxes(const HctMatrix& m) {
  return m.m[1][0] == 0.0 && m.m[0][1] == 0.0 && std::isfinite(m.m[2][0]) && std::isfinite(m.m[2][1]);
}

void hctUseMeasuredRings(bool on) { gMeasuredRings = on; }

bool hctFillsOnlyMeasured() {
  const HctRenderState* state = hctRenderState();
  return gMeasuredRings && state != nullptr && ringsMeasuredOnly(*state);
}

bool hctMeasureRingAsFilled(HctDrawing* drawing, const HctMatrix* transforms, const HctRingBox& flatBox,
                            int32_t count) {
  const MeasuredRingFacts* facts = ringFacts(drawing);
  HctViewState* view = facts ? facts->view : measuringView(drawing, transforms, count);
  if (!view || !transforms || count < 3 || count > INT32_MAX / 64 || !hctRingBoxFinite(flatBox) ||
      flatBox.x0 > flatBox.x1 || flatBox.y0 > flatBox.y1 || !hctMatrixKeepsAxes(transforms[0]))
    return false;
  const HctPoint3d corners[2] = {{flatBox.x0, flatBox.y0, 0}, {flatBox.x1, flatBox.y1, 0}};
  HctVertex projected[2];
  const HctRingBox box = hctProjectRingPoints(corners, 2, transforms[0], projected);
  if (!finiteWithoutZeros(box)) return false;
  hctCountTick(drawing, view);
  if (HctViewState* bounds = facts ? facts->bounds : recordZeroBounds(view))
    hctWidenBoundsByBox(bounds, box.x0, box.y0, box.x1, box.y1, count);
  return true;
}

bool hctMeasurePlacedRingAsFilled(HctDrawing* drawing, const HctMatrix* transforms, const double* xy, int32_t count,
                                  const double origin[2], const double scale[2]) {
  HctViewState* view = measuringView(drawing, transforms, count);
  if (!view || !xy) return false;
  RecordZeroBox zero;
  const auto project = [&](int32_t slot) {
    return hctProjectedPlacedPairsBox(xy, static_cast<size_t>(count), origin, scale, transforms[slot]);
  };
  if (!finiteRecordBoxes(view, project, &zero)) return false;
  hctCountTick(drawing, view);
  widenByRecordZero(view, zero, count);
  return true;
}
