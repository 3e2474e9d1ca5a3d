#include "toolkit/render/detail/polyline_output.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/render/detail/wide_segment_fill.h"

namespace {

// Smallest joint angle that is mitred between segments of constant width.
constexpr double kBaseMitreLimit = 0.50536052;
// Joint angle above which a width change at the joint gives a bevel (nearly straight on).
constexpr double kStraightOn = 3.014240230182893;
// Chords one bulged segment may become.
constexpr int32_t kMaxArcChords = 1024;
// Bulges smaller than this are straight.
constexpr double kMinBulge = 5e-05;
// Pattern pieces the chords of one wide bulged segment may walk together: as many as the
// pattern walk lets one straight segment take. A width far wider than the page makes every
// chord show along its whole length, so without this bound each of up to 200 chords would
// walk its own full share. Chords past the bound are drawn continuous, as the arc looks at
// that scale.
constexpr double kMostArcPatternPieces = kHctMostPatternPieces;

enum Slot { kPrevious = 0, kCurrent = 1, kNext = 2 };
enum IntakeState : int16_t { kNewPolyline = 0, kStraightPending = 1, kBulgePending = 2 };

// The arguments every drawing step passes on.
struct Call {
  HctDrawing* drawing;
  HctViewState* view;
  const HctMatrix* blockMatrix;
  const HctMatrix* transforms;
  HctLinetypeRecord* linetype;
  HctDrawing* styleDrawing;
};

bool finite3(const HctPoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// Widths and bulge as drawn: not finite counts as 0, widths are magnitudes.
void sanitise(HctPolylineVertex* v) {
  v->startWidth = std::fabs(finiteOrZero(v->startWidth));
  v->endWidth = std::fabs(finiteOrZero(v->endWidth));
  v->bulge = finiteOrZero(v->bulge);
  if (std::fabs(v->bulge) < kMinBulge) v->bulge = 0.0;
  v->fitLength = finiteOrZero(v->fitLength);
}

bool samePoint(const HctPoint3d& a, const HctPoint3d& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool isWide(const HctPolylineVertex& v) { return v.startWidth != 0.0 || v.endWidth != 0.0; }

bool nearlyEqual(double u, double v) {
  return std::fabs(u - v) < 1e-9 * (std::fabs(u) + std::fabs(v)) + 1e-10;
}

bool nearlySamePoint(const HctPoint3d& a, const HctPoint3d& b) {
  return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y);
}

// Start left, start right, end left, end right (the SOLID order).
struct Quad {
  HctPoint3d start[2];
  HctPoint3d end[2];
};

void uncross(Quad* q) {
  if (hctSegmentsIntersect2d(q->start[0], q->end[0], q->start[1], q->end[1])) {
    std::swap(q->end[0], q->end[1]);
  }
}

HctPolylineWork& workOf(HctViewState* view) { return view->polyline; }

HctHeader* headerOf(const Call& c) { return hctHeaderOf(c.drawing); }

bool isContinuous(const Call& c) {
  return !c.linetype || c.linetype->handle == c.view->firstLinetype ||
         std::clamp<int>(c.linetype->dashCount, 0, kHctMaxDashes) == 0;
}

// --- Wide linetype adjustments --------------------------------------------------------

struct WideLinetypeSave {
  bool active;
  uint8_t hidden;
  double ltscale;
};

WideLinetypeSave beginWideLinetype(const Call& c, const HctPolylineVertex& v) {
  WideLinetypeSave save{};
  HctHeader* header = headerOf(c);
  if (!header || header->psltscale == 1) return save;
  save = {true, c.view->linetypesHidden, header->ltscale};
  const double ltscale = header->ltscale;
  double minimum = 0.0;
  if (v.startWidth != 0.0 && v.endWidth != 0.0 && ltscale != 0.0) minimum = v.minWidth / ltscale;
  if (!std::isfinite(minimum) || minimum < 0.0) minimum = 0.0;
  c.view->minimumDash = minimum;
  const double r = v.arcRadius;
  if (v.fitLength != 0.0 && r > 0.0) {
    header->ltscale *= (r - (minimum / 2.0 - minimum * minimum / (8.0 * r))) / r;
  }
  // Device units (the view's rectangle is finer while the display-list cache records).
  double size = c.view->records[0].workingScale * c.view->precisionFactor * header->ltscale;
  if (minimum != 0.0) size *= 2.0 * minimum;
  const bool visible = c.view->paperMode == 1 || size > 4.0;
  c.view->linetypesHidden = visible ? 0 : 1;
  return save;
}

void endWideLinetype(const Call& c, const WideLinetypeSave& save) {
  if (!save.active) return;
  HctHeader* header = headerOf(c);
  header->ltscale = save.ltscale;
  c.view->linetypesHidden = save.hidden;
  c.view->minimumDash = 0.0;
}

// --- The pattern walk of wide arc chords --------------------------------------------------

// The device length of one pattern as the walk lays it along the wide segment from-to; 0
// when the walk draws the segment continuous.
double walkedPatternLength(const Call& c, const HctPolylineVertex& from,
                           const HctPolylineVertex& to) {
  const double scale = hctPatternScale(c.drawing, c.view, hctRenderState()->currentEntity);
  const double minimum = hctMinimumDash(c.view);
  if (!hctLinetypeApplies(c.view, c.linetype, from.point, to.point, scale) ||
      !hctPatternShows(c.view, c.linetype, minimum, scale)) {
    return 0.0;
  }
  return hctWalkedPatternLength(c.linetype, minimum, scale);
}

// Whether the chord a-b, as wide as wide, may show in record slot: its device box grown by
// the margin its pieces may show within reaches the record's rectangle.
bool chordMayShow(const Call& c, const HctPoint3d& a, const HctPoint3d& b,
                  const HctWideSegment& wide, int32_t slot) {
  const HctMatrix& m = c.transforms[slot];
  const HctDeviceOffset da = hctLinearDevicePoint(a, m), db = hctLinearDevicePoint(b, m);
  const HctDeviceOffset p{da.x + m.m[3][0], da.y + m.m[3][1]};
  const HctDeviceOffset q{db.x + m.m[3][0], db.y + m.m[3][1]};
  const double margin = hctPieceMargin(m, &wide);
  const HctDeviceBox& r = c.view->records[slot].clampedRect;
  // Not finite: the walk takes the whole segment.
  return !(std::min(p.x, q.x) - margin > r.x1 || std::max(p.x, q.x) + margin < r.x0 ||
           std::min(p.y, q.y) - margin > r.y1 || std::max(p.y, q.y) + margin < r.y0);
}

// At most the pieces the pattern walk takes along the wide chord from-to: its device length
// over the pattern's, one piece per element, in every record it may show in (one walk for
// all of them when the records share the pattern).
double chordPatternPieces(const Call& c, const HctPolylineVertex& from,
                          const HctPolylineVertex& to) {
  const double pattern = walkedPatternLength(c, from, to);
  if (!(pattern > 0.0)) return 0.0;
  int32_t first = 0, last = 0;
  hctPrimitiveRecords(c.view, hctRenderState()->currentEntity, &first, &last);
  const bool shared = hctPatternShared(c.drawing, first);
  const HctWideSegment wide{from.startWidth, from.endWidth, kHctNoMitre, kHctNoMitre};
  double pieces = 0.0;
  for (int32_t slot = std::max(first, 0); slot <= last; ++slot) {
    if (!hctRecordDrawn(c.view, slot) || !chordMayShow(c, from.point, to.point, wide, slot)) {
      continue;
    }
    const int32_t walked = shared ? 0 : slot;
    const double length = hctViewportLength(from.point, to.point, c.transforms, walked);
    pieces += hctPatternPieces(c.linetype, length / pattern);
    if (shared) break;
  }
  return pieces;
}

// Whether the pattern is walked along the wide segment from-to: always for a straight one;
// for an arc chord while the arc's chords stay within their bound of pieces together (a
// chord that would pass it is drawn continuous, the arc counted once in the warnings).
bool arcWalkFits(const Call& c, const HctPolylineVertex& from, const HctPolylineVertex& to) {
  if (from.arcRadius == 0.0) return true;
  HctPolylineWork& w = workOf(c.view);
  const double pieces = chordPatternPieces(c, from, to);
  if (pieces <= w.arcPiecesLeft) {
    w.arcPiecesLeft -= pieces;
    return true;
  }
  if (w.arcPiecesLeft >= 0.0) {
    hctCountArcsDrawnContinuous(static_cast<int64_t>(kMostArcPatternPieces));
  }
  w.arcPiecesLeft = -1.0;
  return false;
}

// --- Segments --------------------------------------------------------------------------

// A wide piece by the three ways: as a linetyped wide primitive, filled, or outlined.
void drawWideQuad(const Call& c, const Quad& q, HctPolylineVertex& from, HctPolylineVertex& to) {
  const WideLinetypeSave save = beginWideLinetype(c, from);
  const HctHeader* header = headerOf(c);
  const bool fill = header ? header->fillmode != 0 : true;
  if (!c.view->linetypesHidden && !isContinuous(c) && arcWalkFits(c, from, to)) {
    const HctWideSegment wide{from.startWidth, from.endWidth, from.startAngle, from.endAngle};
    HctPoint3d a = from.point, b = to.point;
    hctEmitPrimitive(c.drawing, a, b, c.blockMatrix, c.transforms, c.linetype, c.styleDrawing,
                     &wide, from.sequence, from.fitLength);
  } else if (fill) {
    hctFillSolid(c.drawing, q.start[0], q.start[1], q.end[0], q.end[1], c.transforms);
  } else {
    const HctPoint3d ring[4] = {q.start[0], q.start[1], q.end[1], q.end[0]};
    hctDrawQuadEdges(c.drawing, ring, c.blockMatrix, c.transforms, c.linetype, c.styleDrawing,
                     from.sequence, nullptr);
  }
  endWideLinetype(c, save);
}

// thinMeasured within a measuring pass.
[[gnu::noinline]] bool thinMeasuredWhileMeasuring(const Call& c) {
  HctPolylineWork& w = workOf(c.view);
  const HctRenderState* state = hctRenderState();
  const HctEntityHeader* entity = state ? state->currentEntity : nullptr;
  if (w.thinMeasured == kThinUnjudged || w.thinTransforms != c.transforms ||
      w.thinLinetype != c.linetype || w.thinMeasure.entity != entity) {
    w.thinMeasured = hctBeginThinMeasure(c.drawing, c.transforms, c.linetype, &w.thinMeasure) ? 1 : 0;
    w.thinTransforms = c.transforms;
    w.thinLinetype = c.linetype;
    if (!w.thinMeasured) w.thinMeasure.entity = entity;
  }
  return w.thinMeasured == 1;
}

// Whether the polyline's thin segments drawn with c go to hctEmitThinMeasured, judged once
// for the polyline while c and the current entity stay the same.
bool thinMeasured(const Call& c) {
  return workOf(c.view).thinMeasured != kThinNever && thinMeasuredWhileMeasuring(c);
}

void drawThin(const Call& c, HctPolylineVertex& from, HctPolylineVertex& to) {
  HctPolylineWork& w = workOf(c.view);
  if (thinMeasured(c)) {
    hctEmitThinMeasured(w.thinMeasure, from.point, to.point, from.sequence);
  } else {
    HctPoint3d a = from.point, b = to.point;
    hctEmitPrimitive(c.drawing, a, b, c.blockMatrix, c.transforms, c.linetype, c.styleDrawing,
                     nullptr, from.sequence, from.fitLength);
  }
  w.previousThin = 1;
  w.startCorners[0] = w.startCorners[1] = to.point;
}

// Whether the wide segments a-b and b-next are mitred at b.
bool mitred(const HctPolylineVertex& a, const HctPolylineVertex& b, const HctPolylineVertex& n) {
  const double h = hctLineAngle(a.point, b.point, n.point);
  if (h < hctMitreLimitAngle(a, b, n)) return false;
  if (a.endWidth != 0.0 && b.startWidth == 0.0) return false;
  if ((a.arcRadius != 0.0) != (b.arcRadius != 0.0)) return false;
  return !(h > kStraightOn && a.endWidth != b.startWidth);
}

bool inOneAxisLine(const HctPolylineVertex& a, const HctPolylineVertex& b,
                   const HctPolylineVertex& n) {
  if (a.endWidth != b.startWidth) return false;
  const bool vertical = a.point.x == b.point.x && b.point.x == n.point.x;
  const bool horizontal = a.point.y == b.point.y && b.point.y == n.point.y;
  return vertical || horizontal;
}

// The end corners of this segment and the start corners of the next, joined at the current
// vertex when the two are mitred.
void joinAtCurrent(const Call& c, Quad* q, HctPoint3d* nextStart) {
  HctPolylineWork& w = workOf(c.view);
  const HctPolylineVertex& a = w.window[kPrevious];
  const HctPolylineVertex& b = w.window[kCurrent];
  const HctPolylineVertex& n = w.window[kNext];
  Quad next{};
  hctWideSegmentCorners(b, n, next.start, next.end);
  nextStart[0] = next.start[0];
  nextStart[1] = next.start[1];
  if (nearlySamePoint(b.point, n.point)) return;
  if (inOneAxisLine(a, b, n)) return;
  if (mitred(a, b, n)) {
    for (int side = 0; side < 2; ++side) {
      if (nearlySamePoint(q->end[side], next.start[side])) continue;
      HctPoint3d x{};
      if (hctLinesIntersect2d(q->start[side], q->end[side], next.start[side], next.end[side], &x)) {
        x.z = b.point.z;
        q->end[side] = x;
        nextStart[side] = x;
      }
    }
    return;
  }
  if (w.closing) {
    nextStart[0] = q->end[0];
    nextStart[1] = q->end[1];
  }
}

void drawWideSegment(const Call& c) {
  HctPolylineWork& w = workOf(c.view);
  HctPolylineVertex& a = w.window[kPrevious];
  HctPolylineVertex& b = w.window[kCurrent];
  if (a.point.x == b.point.x && a.point.y == b.point.y) return;
  Quad q{};
  hctWideSegmentCorners(a, b, q.start, q.end);
  if (w.firstSegmentDone && !w.previousThin) {
    q.start[0] = w.startCorners[0];
    q.start[1] = w.startCorners[1];
  }
  HctPoint3d nextStart[2] = {q.end[0], q.end[1]};
  if (w.present[kNext]) joinAtCurrent(c, &q, nextStart);
  uncross(&q);
  const bool holdFirst = w.closed && !w.firstSegmentDone && !w.closing;
  w.firstSegmentDone = 1;
  w.previousThin = 0;
  w.startCorners[0] = nextStart[0];
  w.startCorners[1] = nextStart[1];
  if (holdFirst) {
    w.firstSegment = a;
    w.firstSegmentEnd = b;
    w.firstCorners[0] = q.start[0];
    w.firstCorners[1] = q.start[1];
    w.firstEndCorners[0] = q.end[0];
    w.firstEndCorners[1] = q.end[1];
    w.closingNeeded = 1;
    return;
  }
  drawWideQuad(c, q, a, b);
}

// Draws the segment from the window's previous to its current vertex.
void drawPolylineSegment(const Call& c) {
  HctPolylineWork& w = workOf(c.view);
  if (!w.present[kPrevious] || !w.present[kCurrent]) return;
  HctPolylineVertex& a = w.window[kPrevious];
  if (isWide(a)) {
    drawWideSegment(c);
  } else {
    drawThin(c, a, w.window[kCurrent]);
    w.firstSegmentDone = 1;
  }
}

// A vertex as pushed: no mitres, no fit length, a sequence number, its minimum width.
void prepareVertex(HctViewState* view, HctPolylineVertex* v) {
  v->startAngle = kHctNoMitre;
  v->endAngle = kHctNoMitre;
  v->fitLength = 0.0;
  v->arcRadius = 0.0;
  view->primitiveCounter += view->restartPatternPerVertex;
  v->sequence = view->primitiveCounter;
  v->minWidth = std::min(v->startWidth, v->endWidth);
}

// Pushes a record and draws the segment it completes. A record at the newest vertex's
// place only replaces that vertex's widths (no zero-length segment).
void pushAndDraw(const Call& c, const HctPolylineVertex& v) {
  HctPolylineWork& w = workOf(c.view);
  if (w.present[kNext] && samePoint(w.window[kNext].point, v.point)) {
    w.window[kNext].startWidth = v.startWidth;
    w.window[kNext].endWidth = v.endWidth;
    w.window[kNext].minWidth = std::min(v.startWidth, v.endWidth);
    return;
  }
  hctPushVertex(c.drawing, v);
  drawPolylineSegment(c);
}

void pushPlain(const Call& c, HctPolylineVertex v) {
  prepareVertex(c.view, &v);
  pushAndDraw(c, v);
}

// Chord vertices measureChords holds before it measures the chords between them.
constexpr int32_t kChordChain = 64;

// Chord vertices measureChordsWithin leaves uncomputed, at the fewest.
constexpr int32_t kFewestUnseenChords = 4;

// The chord vertex at angle a of an arc about (cx, cy) at height z.
HctPoint3d chordPoint(double a, double cx, double cy, double radius, double z) {
  return {cx + radius * std::cos(a), cy + radius * std::sin(a), z};
}

// measureChords from chord i on for an arc whose whole circle lies inside the bounds
// (hctCircleWithinBounds), as do the window's current and newest vertices, and whose chords
// are long beside the rounding of their vertices, so that no two vertices in a row meet:
// the chords measured change nothing but the ticks and the pattern bookkeeping, and only the
// last three vertices, which the window keeps, are computed. False, having done nothing,
// when the arc is not such a one.
bool measureChordsWithin(const Call& c, const HctPolylineVertex& record, int32_t i, int32_t chords,
                         double a0, double step, double cx, double cy, double radius) {
  const int32_t last = chords - 3;  // the first of the three vertices the window keeps
  if (last - i < kFewestUnseenChords) return false;
  HctPolylineWork& w = workOf(c.view);
  const double z = record.point.z;
  // Vertices in a row differ by far more than their rounding.
  const double size = std::max(std::fabs(cx), std::fabs(cy)) + radius;
  if (!(radius * std::fabs(step) >= 1e-8 * size)) return false;
  if (!hctCircleWithinBounds(w.thinMeasure, cx, cy, z, radius)) return false;
  const HctPoint3d held[2] = {w.window[kCurrent].point, w.window[kNext].point};
  if (!hctPointsWithinBounds(w.thinMeasure, held, 2)) return false;
  HctPoint3d tail[3];
  for (int32_t k = 0; k < 3; ++k) tail[k] = chordPoint(a0 + step * (last + k), cx, cy, radius, z);
  if (samePoint(tail[0], tail[1]) || samePoint(tail[1], tail[2])) return false;
  // The chords from the window's current vertex to the newest but one of the arc.
  hctEmitThinMeasuredWithin(w.thinMeasure, tail[0], chords - i, record.sequence);
  for (int32_t k = kPrevious; k <= kNext; ++k) {
    const double a = a0 + step * (last + k - kPrevious);
    w.window[k] = record;
    w.window[k].point = tail[k - kPrevious];
    w.window[k].startAngle = a;
    w.window[k].endAngle = a + step;
  }
  w.previousThin = 1;
  w.startCorners[0] = w.startCorners[1] = tail[1];
  w.firstSegmentDone = 1;
  return true;
}

// What the chord loop of polylineArc does from chord i on where the window's current and
// newest vertices are chords of the arc, the arc is thin and the polyline's thin segments
// are measured (thinMeasured): each chord pushed measures the thin chord before it. The
// chords' records differ in their points and angles alone (record holds the rest): the
// window is kept as a chain of points and angles, measured a stretch at a time, and written
// back once, at the end.
void measureChords(const Call& c, const HctPolylineVertex& record, int32_t i, int32_t chords,
                   double a0, double step, double cx, double cy, double radius) {
  HctPolylineWork& w = workOf(c.view);
  if (measureChordsWithin(c, record, i, chords, a0, step, cx, cy, radius)) return;
  HctPoint3d points[kChordChain];
  double angles[kChordChain];
  // points[0] is the window's previous vertex once a chord was pushed; the chain starts at
  // its current one.
  points[1] = w.window[kCurrent].point;
  angles[1] = w.window[kCurrent].startAngle;
  points[2] = w.window[kNext].point;
  angles[2] = w.window[kNext].startAngle;
  int32_t count = 3;
  for (; i < chords; ++i) {
    const double a = a0 + step * i;
    const HctPoint3d p = chordPoint(a, cx, cy, radius, record.point.z);
    if (samePoint(points[count - 1], p)) {
      points[count - 1] = p;
      angles[count - 1] = a;
      continue;
    }
    if (count == kChordChain) {
      // The chords up to the newest but one are measured; the last three vertices go on.
      hctEmitThinMeasuredRun(w.thinMeasure, points + 1, count - 2, record.sequence);
      for (int32_t k = 0; k < 3; ++k) {
        points[k] = points[count - 3 + k];
        angles[k] = angles[count - 3 + k];
      }
      count = 3;
    }
    points[count] = p;
    angles[count] = a;
    ++count;
  }
  const bool pushed = count > 3;
  hctEmitThinMeasuredRun(w.thinMeasure, points + 1, count - 2, record.sequence);
  // Without a chord pushed, only the newest vertex can have changed.
  for (int32_t k = pushed ? kPrevious : kNext; k <= kNext; ++k) {
    w.window[k] = record;
    w.window[k].point = points[count - 3 + k];
    w.window[k].startAngle = angles[count - 3 + k];
    w.window[k].endAngle = angles[count - 3 + k] + step;
  }
  if (!pushed) return;
  w.previousThin = 1;
  w.startCorners[0] = w.startCorners[1] = points[count - 2];
  w.firstSegmentDone = 1;
}

// Pushes the chord vertices of the bulged segment from -> to (from's point first; to is
// pushed by the caller).
void polylineArc(const Call& c, const HctPolylineVertex& from, const HctPolylineVertex& to) {
  if (std::fabs(from.point.x - to.point.x) < 1e-6 && std::fabs(from.point.y - to.point.y) < 1e-6) {
    return;  // no arc between coincident points
  }
  const double included = 4.0 * std::atan(from.bulge);
  double cx = 0.0, cy = 0.0, radius = 0.0;
  if (!hctBulgeArcCenter(from.point, to.point, included, &cx, &cy, &radius) || !(radius > 0.0)) {
    pushPlain(c, from);
    return;
  }
  const HctRenderState* state = hctRenderState();
  const int32_t setting = hctEntitySegmentSetting(state ? state->currentEntity : nullptr);
  const int32_t chords =
      std::clamp(hctArcSegmentCount(c.view, std::fabs(included), radius, setting), 1,
                 kMaxArcChords);
  const double step = included / chords;
  const double a0 = std::atan2(from.point.y - cy, from.point.x - cx);
  const double cap = 2.0 * radius;
  const double dw = (from.endWidth - from.startWidth) / chords;
  workOf(c.view).arcPiecesLeft = kMostArcPatternPieces;
  HctPolylineVertex record = from;
  record.bulge = 0.0;
  record.arcRadius = radius;
  record.fitLength = radius * std::fabs(included);
  c.view->primitiveCounter += c.view->restartPatternPerVertex;
  record.sequence = c.view->primitiveCounter;
  // Chords this call pushed: from the second on, the window's current and newest vertices
  // are chords of this arc.
  int32_t pushed = 0;
  const bool measured = !isWide(from) && thinMeasured(c);
  for (int32_t i = 0; i < chords; ++i) {
    if (pushed >= 2 && measured) {
      measureChords(c, record, i, chords, a0, step, cx, cy, radius);
      return;
    }
    const double a = a0 + step * i;
    record.point = i == 0 ? from.point : chordPoint(a, cx, cy, radius, from.point.z);
    record.startWidth = std::min(from.startWidth + dw * i, cap);
    record.endWidth = std::min(from.startWidth + dw * (i + 1), cap);
    record.minWidth = std::min(record.startWidth, record.endWidth);
    record.startAngle = a;
    record.endAngle = a + step;
    HctPolylineWork& w = workOf(c.view);
    if (w.present[kNext] && samePoint(w.window[kNext].point, record.point)) {
      w.window[kNext] = record;  // the arc starts at the vertex before: it takes its record
      continue;
    }
    hctPushVertex(c.drawing, record);
    drawPolylineSegment(c);
    ++pushed;
  }
}

// The intake state machine for one vertex.
void takeIn(const Call& c, HctPolylineVertex v) {
  HctPolylineWork& w = workOf(c.view);
  if (w.intakeState == kNewPolyline) {
    w.present[0] = w.present[1] = w.present[2] = 0;
    w.firstSegmentDone = 0;
    w.closingNeeded = 0;
    w.previousThin = 0;
    w.first = v;
    w.intakeState = kStraightPending;
  }
  if (w.intakeState == kBulgePending) {
    polylineArc(c, w.pending, v);
    if (v.bulge != 0.0) {
      w.pending = v;
    } else {
      w.intakeState = kStraightPending;
      pushPlain(c, v);
    }
  } else if (v.bulge != 0.0) {
    w.pending = v;
    w.intakeState = kBulgePending;
  } else {
    pushPlain(c, v);
  }
  if (w.vertexCount < INT16_MAX) ++w.vertexCount;
}

// Moves the window on without a new vertex and draws the segment that completes.
void advanceAndDraw(const Call& c) {
  HctPolylineWork& w = workOf(c.view);
  w.window[kPrevious] = w.window[kCurrent];
  w.present[kPrevious] = w.present[kCurrent];
  w.window[kCurrent] = w.window[kNext];
  w.present[kCurrent] = w.present[kNext];
  w.present[kNext] = 0;
  drawPolylineSegment(c);
}

// Draws the held first wide segment of a closed polyline from the corners joined at the
// first vertex.
void drawHeldFirstSegment(const Call& c) {
  HctPolylineWork& w = workOf(c.view);
  Quad q{};
  const HctPoint3d* start = w.previousThin ? w.firstCorners : w.startCorners;
  q.start[0] = start[0];
  q.start[1] = start[1];
  q.end[0] = w.firstEndCorners[0];
  q.end[1] = w.firstEndCorners[1];
  uncross(&q);
  drawWideQuad(c, q, w.firstSegment, w.firstSegmentEnd);
}

void closePolyline(const Call& c) {
  HctPolylineWork& w = workOf(c.view);
  w.closing = 1;
  HctPolylineVertex first = w.first;
  first.bulge = 0.0;
  takeIn(c, first);
  if (w.closingNeeded) {
    // The first vertex again with the held segment's record, then its far end: the last
    // segment is drawn joined at the first vertex.
    if (w.present[kNext]) w.window[kNext] = w.firstSegment;
    hctPushVertex(c.drawing, w.firstSegmentEnd);
    drawPolylineSegment(c);
    drawHeldFirstSegment(c);
  } else {
    advanceAndDraw(c);
  }
  w.closing = 0;
}

void finishPolyline(HctViewState* view) {
  HctPolylineWork& w = workOf(view);
  w.present[0] = w.present[1] = w.present[2] = 0;
  w.intakeState = kNewPolyline;
  w.vertexCount = 0;
  w.active = 0;
  w.closing = 0;
  w.closingNeeded = 0;
}

}  // namespace

void hctPolylineBegin(HctDrawing* drawing, int32_t closed, int32_t continuousPattern) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return;
  finishPolyline(view);
  HctPolylineWork& w = workOf(view);
  const HctRenderState* state = hctRenderState();
  w.thinMeasured = state && state->measuringPass ? kThinUnjudged : kThinNever;
  w.active = 1;
  w.closed = closed ? 1 : 0;
  view->restartPatternPerVertex = continuousPattern ? 0 : 1;
  hctNextPatternSequence(drawing);  // a polyline never continues the pattern before it
  hctResetDashStates();
  hctClearHeldWidePieces();
}

HctPolylineVertex* hctPolylineIntakeRecord(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  return view ? &view->polyline.intake : nullptr;
}

void hctPolylineClosing(HctDrawing* drawing, int32_t on) {
  HctViewState* view = hctViewOf(drawing);
  if (view) view->polyline.closing = on ? 1 : 0;
}

void hctPushVertex(HctDrawing* drawing, const HctPolylineVertex& record) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return;
  HctPolylineWork& w = workOf(view);
  w.window[kPrevious] = w.window[kCurrent];
  w.present[kPrevious] = w.present[kCurrent];
  w.window[kCurrent] = w.window[kNext];
  w.present[kCurrent] = w.present[kNext];
  w.window[kNext] = record;
  w.present[kNext] = 1;
}

void hctPolylineVertex(HctDrawing* drawing, const HctMatrix* blockMatrix,
                       const HctMatrix* transforms, HctLinetypeRecord* linetype,
                       HctDrawing* styleDrawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !view->polyline.active) return;
  HctPolylineVertex v = view->polyline.intake;
  if (!finite3(v.point)) return;  // a damaged vertex is left out
  sanitise(&v);
  takeIn({drawing, view, blockMatrix, transforms, linetype, styleDrawing}, v);
}

void hctPolylineEnd(HctDrawing* drawing, const HctMatrix* blockMatrix,
                    const HctMatrix* transforms, HctLinetypeRecord* linetype,
                    HctDrawing* styleDrawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !view->polyline.active) return;
  const Call c{drawing, view, blockMatrix, transforms, linetype, styleDrawing};
  HctPolylineWork& w = workOf(view);
  if (w.vertexCount > 1) {
    if (w.intakeState == kBulgePending && !w.closed) {
      w.intakeState = kStraightPending;
      pushPlain(c, w.pending);
    }
    if (w.closed) {
      closePolyline(c);
    } else {
      advanceAndDraw(c);
    }
    hctFlushWidePieces(drawing, transforms);  // the last wide dash of a linetyped path
  }
  hctClearHeldWidePieces();
  finishPolyline(view);
}

void hctWideSegmentCorners(const HctPolylineVertex& from, const HctPolylineVertex& to,
                           HctPoint3d* startCorners, HctPoint3d* endCorners) {
  hctWidePieceCorners(from.point, to.point, from.startWidth, from.endWidth, from.startAngle,
                      from.endAngle, startCorners, endCorners);
}

double hctMitreLimitAngle(const HctPolylineVertex& previous, const HctPolylineVertex& current,
                          const HctPolylineVertex& next) {
  const double a = (std::fabs(previous.startWidth - previous.endWidth) +
                    std::fabs(current.startWidth - current.endWidth)) / 2.0;
  if (a == 0.0) return kBaseMitreLimit;
  const double b = hctDistance3d(previous.point, current.point);
  const double c = hctDistance3d(current.point, next.point);
  if (b < 1e-13 || c < 1e-13) return kBaseMitreLimit;
  const double longer = std::max(b, c), shorter = std::min(b, c);
  return a / longer * std::sqrt(shorter / longer) + kBaseMitreLimit;
}

void hctDrawQuadEdges(HctDrawing* drawing, const HctPoint3d* corners,
                      const HctMatrix* blockTransform, const HctMatrix* transforms,
                      HctLinetypeRecord* linetype, HctDrawing* linetypeDrawing,
                      int32_t chainBase, const int32_t* chainOffsets) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !corners) return;
  for (int k = 0; k < 4; ++k) {
    int32_t sequence = chainBase;
    if (chainOffsets) {
      sequence = chainBase + chainOffsets[k];
    } else if (view->restartPatternPerVertex) {
      sequence = hctNextPatternSequence(drawing);
    }
    HctPoint3d a = corners[k], b = corners[(k + 1) % 4];
    hctEmitPrimitive(drawing, a, b, blockTransform, transforms, linetype, linetypeDrawing,
                     nullptr, sequence, 0.0);
  }
}
