// Filled areas on the device: four-corner solids and rings with holes, once per viewport
// record the entity shows in, clipped to that record's window or clip polygon.
#pragma once

#include <cstdint>

#include "toolkit/clip/polygon.h"
#include "toolkit/clip/tristrip.h"
#include "toolkit/core/geometry.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/view_types.h"

struct HctClipBounds;
struct HctRingBox;

struct HctDrawing;

// Largest ring hctClipRingToViewport takes, and the room its output needs (each of the four
// edge passes at most doubles the points).
inline constexpr int32_t kHctRingClipInput = 20;
inline constexpr int32_t kHctRingClipOutput = 16 * kHctRingClipInput;

// Most points one ring handed to the polygon procedure may have (16-bit indexes).
inline constexpr int32_t kHctMaxDeviceRing = 65536;

// Contours with more vertices than this are filled as triangles.
inline constexpr int32_t kHctLargestFilledContour = 9;

// 1 when solids are filled in viewport record slot: 0 when the header's FILLMODE is 0; 1
// for a LEADER; for an entity without extrusion 1 exactly when the record is a plan view
// (HctViewState::planBits); otherwise 1 when the record's view direction is parallel to
// the extrusion (|direction x extrusion|^2 < 2e-12). 0 without a view.
int32_t hctFillModeFor(HctDrawing* drawing, int32_t slot);

// Fills a quadrilateral with corners in the SOLID order (the ring is c1, c2, c4, c3) in every
// drawn record. transforms are the plain per-record matrices; the current entity's
// extrusion frame is applied here (not for MLINE and LEADER). Counts a primitive for the
// tick procedure. Returns 1 (the per-record matrices are made one at a time, so no memory
// is needed); non-finite corners fill nothing.
int32_t hctFillSolid(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                     const HctPoint3d& c3, const HctPoint3d& c4, const HctMatrix* transforms);

// hctFillSolid for record slot alone (nothing when it is not in use: beyond the view's
// records, skipped or disabled), the extrusion frame applied whatever the entity's type.
// Returns 1.
int32_t hctFillSolidInOneViewport(HctDrawing* drawing, const HctPoint3d& c1,
                                  const HctPoint3d& c2, const HctPoint3d& c3,
                                  const HctPoint3d& c4, const HctMatrix* transforms,
                                  int32_t slot);

// One record's solid: when solids are not filled there (and the entity is no MLINE, TEXT or
// HATCH), the outline c1 c2 c4 c3 through hctDrawViewportSegment with transforms; else the
// corners projected by device (transforms[slot] with the extrusion frame), duplicates
// removed, record 0's output bounds widened while gathered; two points left draw a line,
// three or more are clipped to the record's clip polygon (when it has a boundary or a clip
// is in force) or its solid window and filled. With ole, its rectangle becomes (c1, c4)
// and the visible ring goes to the oleFrame procedure instead of the polygon procedure.
void hctFillSolidInViewport(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                            const HctPoint3d& c3, const HctPoint3d& c4,
                            const HctMatrix* transforms, int32_t slot, const HctMatrix& device,
                            HctOleFrame* ole);

// Fills polygon rings (world points, ringCounts[i] points each) in every drawn record,
// clipped to the record's clip polygon: all rings at once through the polyPolygon procedure
// when the host has one (holes stay separate rings), else all rings as one even-odd
// polygon cut into triangles through the polygon procedure (holes stay open). 1; 0 for no points, negative counts or a
// memory shortage (error 2). In a measuring pass whose rings would go straight to the host
// (nothing records them, no procedure sees every entity), where every drawn record projects
// the points to finite ones, the rings are neither clipped nor handed on: the tick is counted
// and record 0's output bounds widened by the projected points as the fill widens them,
// which is all the fill would leave behind.
int32_t hctFillArea(HctDrawing* drawing, const HctPoint3d* points, const int32_t* ringCounts,
                    int32_t ringCount, const HctMatrix* transforms);

// Where hctFillGlyph's rings come from: a TrueType glyph's outline at the origin, of code in
// font, placed into the space of the points by x' = a x + c y + e, y' = b x + d y + f
// (matrix = {a, b, c, d, e, f}).
struct HctGlyphOrigin {
  uint32_t code;
  const HctFontRequest* font;
  double matrix[6];
};

// hctFillArea for a glyph's rings: in a record where no ring is cut by the clip, the rings
// go to the glyphFill procedure with the glyph and its map onto the device (when the host
// has that procedure); elsewhere to the polyPolygon procedure as hctFillArea sends them.
// flatBox (may be null) holds the points, every z of which is then 0 (their box, or one
// around it): a record whose clip it maps wholly beyond is passed over without projecting the
// points.
int32_t hctFillGlyph(HctDrawing* drawing, const HctPoint3d* points, const int32_t* ringCounts,
                     int32_t ringCount, const HctMatrix* transforms, const HctGlyphOrigin& glyph,
                     const HctRingBox* flatBox = nullptr);
// hctFillGlyph for rings given as x, y pairs (each point's z is 0), flatBox their box: the
// same fill as of the points made of them.
int32_t hctFillGlyphPairs(HctDrawing* drawing, const double* xy, const int32_t* ringCounts, int32_t ringCount,
                          const HctMatrix* transforms, const HctGlyphOrigin& glyph, const HctRingBox& flatBox);
// True when hctFillGlyph of rings whose points flatBox holds (their z 0, the box finite) would
// pass over every record for that box alone, so that it would hand nothing on: the tick it
// counts is then counted. False, with nothing done, where some record would take its points.
bool hctGlyphPassedOver(HctDrawing* drawing, const HctMatrix* transforms, const HctRingBox& flatBox);

// True when the matrix maps x to x alone and y to y alone (no turn, no slant), and a z of 0
// adds a zero to each.
bool hctMatrixKeepsAxes(const HctMatrix& m);

// In a measuring pass, what hctFillArea of one ring of count points (all finite, their z 0,
// flatBox their box) would leave behind, without the fill: the tick it counts, and record 0's
// output bounds widened, while gathered, by the box its projected points would have, counted
// as count widenings. Record 0's matrix keeps the axes there, so each projected coordinate
// follows the point's own coordinate alone, in its order, and the box is that of the box's
// two corners projected; those come out with the same bits where no coordinate of them is
// zero (a zero's sign may hang on which point it came from). Taken only where the rings would
// go straight to the host (nothing records them) and no procedure sees every entity. False,
// with nothing done, elsewhere: the ring is then to be filled.
bool hctMeasureRingAsFilled(HctDrawing* drawing, const HctMatrix* transforms, const HctRingBox& flatBox,
                            int32_t count);
// hctMeasureRingAsFilled for a ring of count x, y pairs placed at origin + scale x the pair
// (as hctPlacedPairsRingBox places them; every placed point finite, their z 0) under any
// record matrix: what hctFillArea of the placed points would leave behind, without placing
// them into a list or filling them; the box of the points projected by each drawn record of
// the range, which is finite there (else the fill is left to report the points its clip
// cannot take: false, with nothing done), widens record 0's bounds as the fill widens them.
bool hctMeasurePlacedRingAsFilled(HctDrawing* drawing, const HctMatrix* transforms, const double* xy, int32_t count,
                                  const double origin[2], const double scale[2]);
// For the life of the scope (one text of the current entity drawn), what
// hctMeasureRingAsFilled finds of the drawing's view for each ring is found once, at the
// first ring of the drawing: whether the rings of a measuring pass go no further than the
// host, and record 0's gathered bounds for the current entity. Scopes may nest; the one
// before is put back at the end.
class HctMeasuredRingScope {
 public:
  explicit HctMeasuredRingScope(HctDrawing* drawing);
  ~HctMeasuredRingScope();
  HctMeasuredRingScope(const HctMeasuredRingScope&) = delete;
  HctMeasuredRingScope& operator=(const HctMeasuredRingScope&) = delete;

 private:
  HctDrawing* savedDrawing_;
  bool savedFound_;
  HctViewState* savedView_;
  HctViewState* savedBounds_;
};

// Whether hctMeasureRingAsFilled and hctMeasurePlacedRingAsFilled may stand in for the fill,
// and a measuring pass's fills only widen the bounds (on at start; off, rings are filled in a
// measuring pass as in any other).
void hctUseMeasuredRings(bool on);
// Whether the fills of the measuring pass in progress only widen the bounds: the shortcut is
// on and their rings go to the host and no further (no cache records them, no procedure is
// handed the entities to draw or filter).
bool hctFillsOnlyMeasured();

// --- Ring operations ------------------------------------------------------------------

// 1 when x > 1e-10, 0 when x >= -1e-10, else -1.
int32_t hctSignTol(double x);

// The device point of p under m: x' = x m0 + y m4 + z m8 + m12, y' likewise with column 1
// (inline: fills run it once a point).
inline HctVertex hctProjectPoint(const HctPoint3d& p, const HctMatrix& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]};
}

// The device ring of a solid's corners under device, as hctFillSolidInViewport fills it: c1,
// c2, c4, c3 (a solid's third and fourth corners lie crosswise).
inline void hctSolidRing(const HctPoint3d& c1, const HctPoint3d& c2, const HctPoint3d& c3, const HctPoint3d& c4,
                         const HctMatrix& device, HctVertex (&ring)[4]) {
  ring[0] = hctProjectPoint(c1, device);
  ring[1] = hctProjectPoint(c2, device);
  ring[2] = hctProjectPoint(c4, device);
  ring[3] = hctProjectPoint(c3, device);
}

// Each point's x and y truncated into to as hctTruncateToDevice truncates them.
void hctTruncatePoints(const HctVertex* from, int32_t count, HctDevicePoint* to);

// Drops every point whose x and y both lie within 1e-10 of the next point's, then the last
// point when it lies that close to the first. *count is updated.
void hctRemoveDuplicatePoints(HctVertex* points, int32_t* count);

// The window solids are clipped to in record slot: x from the clamped rectangle's x0 to
// x1 - 0.5, y from y0 to y1 - 0.5.
HctDeviceBox hctSolidWindow(const HctViewState* view, int32_t slot);

// Clips a ring of count points (3..kHctRingClipInput) to window, one window edge at a time
// (a ring whose first three points are collinear passes unclipped), and rounds the result
// as trunc(value + 0.1) into out (room for kHctRingClipOutput points). 1 with *countOut
// points; 0 with *countOut 0 when nothing (or fewer than 3 points) is left, for a ring of
// another size or a non-finite point.
int32_t hctClipRingToViewport(const HctDeviceBox& window, int32_t count, const HctVertex* points,
                              int32_t* countOut, HctDevicePoint* out);

// Hands one integer ring to the polygon procedure as the index pair {0, count - 1}; the
// bounds of extents (may be null) are widened by every point first. Rings whose x or whose
// y values are all equal, of fewer than 3 or more than kHctMaxDeviceRing points are not
// drawn.
void hctFillDeviceRing(HctDrawing* drawing, int32_t count, const HctDevicePoint* points,
                       HctViewState* extents);

// One ring to the oleFrame procedure with ole's point count and points set (when ole is
// given and the host has that procedure), else to hctFillDeviceRing with extents.
void hctFillOrPlaceRing(HctDrawing* drawing, int32_t count, HctDevicePoint* points,
                        HctViewState* extents, HctOleFrame* ole);

// Fills a clipped polygon: each contour as one ring, or, when a contour has more than
// kHctLargestFilledContour vertices or bounds a hole, the whole polygon as triangles.
// Coordinates are truncated. Each ring goes to the oleFrame procedure when ole is given,
// else to hctFillDeviceRing with extents. 1; 0 when the triangles cannot be made.
int32_t hctFillClippedPolygon(HctDrawing* drawing, const HctPolygon* polygon,
                              HctViewState* extents, HctOleFrame* ole);

// Integer rings of hctClipRingsToPolygon; the arrays live in a renderer work buffer and are
// valid until the next fill.
struct HctDeviceRings {
  HctDevicePoint* points;
  int32_t* counts;
  int32_t ringCount;
  int32_t total;
  uint8_t allInside;  // 1 when every ring lay wholly inside the clip (none was cut)
  // Where windings are flagged and not all rings lay inside, a flag a ring: 1 where the
  // clipper made a ring that winds the other way to the part of the ring it was cut from (the
  // clipper winds what it makes its own way); else null.
  uint8_t* reversed;
};

// Clips each of ringCount rings (counts[i] points each, consecutive in points) on its own
// to clip and truncates the resulting contours into out; setBox (may be null) is the box of
// all the points where the caller has it, clipBounds (may be null) hctClipBounds of clip
// likewise; flagWindings asks for out->reversed. 1 (out->ringCount may be 0); 0 on a memory
// shortage or a clipper failure (error 2).
int32_t hctClipRingsToPolygon(const HctVertex* points, const int32_t* counts, int32_t ringCount,
                              HctPolygon* clip, HctDeviceRings* out, const HctRingBox* setBox = nullptr,
                              const HctClipBounds* clipBounds = nullptr, bool flagWindings = false);

// Triangle strips covering one ring of count points clipped to clip; the caller frees them
// with hctTristripFree. 1; 0 (strips empty) when the clipper fails.
int32_t hctClipRingToStrips(const HctVertex* points, int32_t count, const HctPolygon* clip,
                            HctTristrip* strips);
