#include "toolkit/render/detail/primitive_output.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/linetype_element.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/render/detail/wide_segment_fill.h"

static_assert(kHctPatternSlots == kHctMaxViewportRecords, "one pattern state per record");

namespace {

// Patterns shorter than this (drawing units) are continuous.
constexpr double kTinyPattern = 1e-12;
// A segment this many pattern lengths long is drawn solid (the dashes would not show).
constexpr double kSolidRatio = 1000.0;
// Device length below which nothing is left to walk.
constexpr double kWalkEpsilon = 1e-10;
// Whole patterns of a pattern that never ends on a tail (splines, leaders, polylines).
constexpr int32_t kEndlessPatterns = 2000000000;
// Whole patterns walked beyond the visible span: the one the walk starts in, the one it
// ends in, and those held back before the tail.
constexpr double kPatternsAroundSpan = 4.0;
// Smallest average element (device units) that is walked.
constexpr double kVisibleElement = 2.0;
// Smallest walked pattern (device units): below it the dots and dashes run together.
constexpr double kVisiblePattern = 1.0;

// The linetype used in place of one that does not apply: no elements.
const HctLinetypeRecord kContinuous{};

bool finite3(const HctPoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

int elementCount(const HctLinetypeRecord* linetype) {
  return std::clamp<int>(linetype->dashCount, 0, kHctMaxDashes);
}

double elementLength(const HctLinetypeRecord* linetype, int k) {
  const double e = linetype->dashes[k].length;
  return std::isfinite(e) ? e : 0.0;
}

// Whether the element draws a shape or a text at its end.
bool marksAtEnd(const HctDashEntry& dash) { return (dash.elementFlags & kHctDashText) || dash.shapeNumber != 0; }

bool carriesText(const HctLinetypeRecord* linetype) {
  for (int k = 0; k < elementCount(linetype); ++k) {
    if (linetype->dashes[k].elementFlags & kHctDashText) return true;
  }
  return false;
}

// A dash followed by a zero element is drawn solid.
bool dashAndZero(const HctLinetypeRecord* linetype) {
  return elementCount(linetype) == 2 && elementLength(linetype, 0) > 0.0 &&
         elementLength(linetype, 1) == 0.0;
}

HctPoint3d along(const HctPoint3d& p, const HctPoint3d& u, double t) {
  return {p.x + u.x * t, p.y + u.y * t, p.z + u.z * t};
}

// The state of one call.
struct Primitive {
  HctDrawing* drawing;
  HctViewState* view;
  HctPatternWork* work;
  const HctMatrix* transforms;
  const HctMatrix* blockMatrix;       // places complex elements (may be null)
  HctDrawing* styleDrawing;           // text styles of complex elements
  const HctLinetypeRecord* linetype;  // the linetype drawn (the continuous one when off)
  int32_t first, last;                // record range
  double scale;                       // S
  double minimumDash;                 // pattern units
  double fitLength;
  bool shared;                        // one pattern state measured in record 0
  bool endless;                       // the pattern never ends on a tail
  bool applies;                       // the linetype applies to this segment
  const HctWideSegment* wide;         // null for a thin segment
  HctPoint3d p0, p1;                  // the segment
  HctPoint3d previousStart;           // start of the primitive before
  const HctEndsMeasure* within;       // counts the pieces drawn in record 0 (may be null)
  int32_t* heldTicks;                 // with within, for record 0 alone: the pieces counted after the walk
};

// a-b in every drawn record from first to last.
void drawInRecords(HctDrawing* drawing, const HctViewState* view, const HctMatrix* transforms,
                   int32_t first, int32_t last, const HctPoint3d& a, const HctPoint3d& b) {
  for (int32_t slot = first; slot <= last; ++slot) {
    if (hctRecordDrawn(view, slot)) hctDrawViewportSegment(drawing, a, b, transforms, slot);
  }
}

// A piece of a run whose every point lies inside the bounds (hctEmitPrimitiveWithin), whose
// caller draws record 0 alone: counted there, now or, where heldTicks is given, after the
// walk. Out of line: the pieces of other runs keep their short path.
[[gnu::noinline]] void countInRecordZero(const HctEndsMeasure& within, int32_t* heldTicks) {
  if (heldTicks != nullptr) {
    ++*heldTicks;
  } else {
    hctMeasureSegmentsWithin(within, 1);
  }
}

void drawInRecord(const Primitive& g, const HctPoint3d& a, const HctPoint3d& b, int32_t slot) {
  if (g.within != nullptr) {
    countInRecordZero(*g.within, g.heldTicks);
  } else if (hctRecordDrawn(g.view, slot)) {
    hctDrawViewportSegment(g.drawing, a, b, g.transforms, slot);
  }
}

void drawInRange(const Primitive& g, const HctPoint3d& a, const HctPoint3d& b) {
  if (g.within != nullptr) {
    countInRecordZero(*g.within, g.heldTicks);
  } else {
    drawInRecords(g.drawing, g.view, g.transforms, g.first, g.last, a, b);
  }
}

// A piece in its record, or in every record of the range when the pattern is shared.
[[gnu::always_inline]] inline void drawPiece(const Primitive& g, const HctPoint3d& a, const HctPoint3d& b, int32_t slot) {
  if (g.shared) {
    drawInRange(g, a, b);
  } else {
    drawInRecord(g, a, b, slot);
  }
}

// --- Wide pieces -------------------------------------------------------------------------

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
// Joint angles below this are too sharp to mitre.
constexpr double kSharpJoint = 0.5;
// Joint angles above this are nearly straight on.
constexpr double kStraightOn = 3.014240230182893;

bool hasMitre(double angle) { return angle != kHctNoMitre && std::isfinite(angle); }

double into0To2Pi(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

// Width and mitre angle at device distance t from p0 along a segment of device length d.
struct WideAt {
  double width;
  double angle;
};

WideAt wideAt(const HctWideSegment& w, double t, double d) {
  const double f = d > 0.0 ? std::clamp(t / d, 0.0, 1.0) : 0.0;
  WideAt out{w.startWidth + (w.endWidth - w.startWidth) * f, kHctNoMitre};
  if (hasMitre(w.startAngle) && hasMitre(w.endAngle)) {
    double a0 = into0To2Pi(w.startAngle), a1 = into0To2Pi(w.endAngle);
    if (std::fabs(a0 - a1) > kPi) (a0 < a1 ? a0 : a1) += kTwoPi;
    out.angle = a0 + (a1 - a0) * f;
  } else if (f == 0.0) {
    out.angle = w.startAngle;
  } else if (f == 1.0) {
    out.angle = w.endAngle;
  }
  return out;
}

// Whether the held piece and the first piece of a new segment are left unjoined.
bool unjoinedAtVertex(const Primitive& g, double previousEndWidth, double startWidth) {
  if (g.fitLength != 0.0) return false;
  if (g.applies) return true;
  if (previousEndWidth != 0.0 && startWidth == 0.0) return true;
  const double h = hctLineAngle(g.previousStart, g.p0, g.p1);
  return h < kSharpJoint || (h > kStraightOn && previousEndWidth != startWidth);
}

// Joins the held piece to the next one with a mitre (both long edges met as lines).
void joinPieces(HctWidePiece* held, HctWidePiece* next) {
  HctPoint3d left{}, right{};
  if (!hctLinesIntersect2d(held->start[0], held->end[0], next->start[0], next->end[0], &left) ||
      !hctLinesIntersect2d(held->start[1], held->end[1], next->start[1], next->end[1], &right)) {
    return;
  }
  left.z = held->end[0].z;
  right.z = held->end[1].z;
  held->end[0] = next->start[0] = left;
  held->end[1] = next->start[1] = right;
  if (hctSegmentsIntersect2d(held->start[0], held->end[0], held->start[1], held->end[1])) {
    std::swap(held->end[0], held->end[1]);
  }
}

// One drawn wide piece a-b lying between device distances t0 and t1 from p0.
void widePiece(const Primitive& g, const HctPoint3d& a, const HctPoint3d& b, double t0,
               double t1, double deviceLength, int32_t slot) {
  if (a.x == b.x && a.y == b.y) return;  // no direction to offset along
  const int32_t h = g.shared ? 0 : slot;
  const WideAt s = wideAt(*g.wide, t0, deviceLength), e = wideAt(*g.wide, t1, deviceLength);
  HctWidePiece piece{};
  hctWidePieceCorners(a, b, s.width, e.width, s.angle, e.angle, piece.start, piece.end);
  piece.held = 1;
  piece.shared = g.shared ? 1 : 0;
  HctWidePiece& held = g.work->held[h];
  HctDashState& state = g.work->slots[h];
  if (held.held) {
    const bool unjoined =
        state.firstWidePiece && unjoinedAtVertex(g, g.work->previousEndWidth[h], s.width);
    if (!unjoined) joinPieces(&held, &piece);
    hctFillWidePiece(g.drawing, held, g.transforms, h);
  }
  held = piece;
  g.work->previousEndWidth[h] = e.width;
  state.firstWidePiece = 0;
}

// A walked piece: thin pieces are drawn, wide ones held and joined; a gap fills the held
// wide piece unjoined.
void outputPiece(const Primitive& g, const HctPoint3d& a, const HctPoint3d& b, double t0,
                 double t1, double deviceLength, bool gap, int32_t slot) {
  if (!g.wide) {
    if (!gap) drawPiece(g, a, b, slot);
  } else if (gap) {
    hctFlushWidePiece(g.drawing, g.transforms, g.shared ? 0 : slot);
  } else {
    widePiece(g, a, b, t0, t1, deviceLength, slot);
  }
}

double recordScale(const HctViewState* view, int32_t slot) {
  return view->records[slot].workingScale;
}

// True when the linetype applies to no segment, whatever its length: none, the first
// linetype or a pattern too short to walk.
bool linetypeIgnored(const HctViewState* view, const HctLinetypeRecord* linetype) {
  return !linetype || linetype->handle == view->firstLinetype || !(linetype->patternLength > kTinyPattern);
}

// Entity kinds whose segments walk the pattern.
bool patternedKind(uint16_t type) {
  switch (type) {
    case kHctEntLine: case kHctEntCircle: case kHctEntArc: case kHctEntRay: case kHctEntXLine:
    case kHctEntEllipse: case kHctEntMLine: case kHctEntTolerance: case kHctEntLeader:
    case kHctEntSpline:
      return true;
    default:
      return type >= 498;
  }
}

void resetState(HctDashState* s) {
  s->startDash = 0.0;
  s->patternsLeft = 0;
  s->startPending = 1;
  s->needsInit = 1;
  s->firstWidePiece = 1;
  s->dotsOnly = 0;
  s->element = 0;
  s->carried = 0.0;
  std::memset(s->drawnMarks, 0, sizeof s->drawnMarks);
}

constexpr uint64_t kEverySlot = (uint64_t{1} << kHctPatternSlots) - 1;

// Puts every slot not known to hold its reset state back to it.
void resetUsedSlots(HctPatternWork* work) {
  for (uint64_t used = ~work->resetSlots & kEverySlot; used != 0; used &= used - 1) {
    resetState(&work->slots[std::countr_zero(used)]);
  }
  work->resetSlots = kEverySlot;
}

// The slots a walk of the records first to last may change: slot 0 alone for a shared
// pattern.
uint64_t walkedSlots(bool shared, int32_t first, int32_t last) {
  if (shared) return 1;
  if (first > last) return 0;
  // first and last lie in 0..kHctPatternSlots - 1 (hctPrimitiveRecords).
  return ((uint64_t{1} << (last + 1)) - 1) & ~((uint64_t{1} << first) - 1);
}

// Resets every record's state and recomputes P for the new sequence.
void restartPattern(HctPatternWork* work, const HctLinetypeRecord* linetype, double scale,
                    bool wide, double minimumDash) {
  resetUsedSlots(work);
  double length = linetype->patternLength;
  if (wide) {
    length = 0.0;
    for (int k = 0; k < elementCount(linetype); ++k) {
      const double e = elementLength(linetype, k);
      if (e != 0.0) length += std::max(std::fabs(e), minimumDash);
    }
  }
  work->patternDevice = length * scale;
  work->restartPending = 0;
}

int32_t wholePatterns(double length, double pattern, double threshold) {
  if (!(pattern > threshold)) return 0;
  const double n = std::floor(length / pattern + 1e-12);
  if (!(n > 0.0)) return 0;  // also for a length that is not a number
  return n >= kEndlessPatterns ? kEndlessPatterns : static_cast<int32_t>(n);
}

// Sets up a record's state for the pattern centred over the segment (or the fit length).
void initialiseState(const Primitive& g, HctDashState* s, int32_t slot, double deviceLength) {
  const int count = elementCount(g.linetype);
  const double pattern = g.work->patternDevice;
  const double length = g.fitLength != 0.0 ? g.fitLength * recordScale(g.view, slot)
                                           : deviceLength;
  s->patternsLeft = wholePatterns(length, pattern, g.shared ? 1e-7 : 0.0);
  if (g.endless) s->patternsLeft = kEndlessPatterns;
  if (count == 0) {
    s->startDash = -1.0;
    s->patternsLeft = 0;
  } else if (s->patternsLeft > 0) {
    double leftover = pattern > 0.0 ? std::fmod(length, pattern) : 0.0;
    if (!(leftover + 1e-12 <= pattern)) leftover = 0.0;
    double d0 = elementLength(g.linetype, 0);
    if (d0 != 0.0 && d0 <= g.minimumDash) d0 = g.minimumDash;
    s->startDash = (d0 * g.scale + leftover) / 2.0 / g.scale;
  } else {
    bool anyDash = false;
    for (int k = 0; k < count; ++k) anyDash = anyDash || elementLength(g.linetype, k) > 0.0;
    s->dotsOnly = anyDash ? 0 : 1;
  }
  s->needsInit = 0;
}

// The pattern length the elements really walk, in device units (minimum dash applied).
double walkedPatternLength(const Primitive& g) {
  return hctWalkedPatternLength(g.linetype, g.minimumDash, g.scale);
}

// The pattern is walked when it shows and a whole pattern is left.
bool walkable(const Primitive& g, const HctDashState& s) {
  return s.patternsLeft != 0 && hctPatternShows(g.view, g.linetype, g.minimumDash, g.scale);
}

void drawSolid(const Primitive& g, const HctDashState& s, const HctPoint3d& p0,
               const HctPoint3d& p1, int32_t slot) {
  if (g.wide) {
    if (!g.shared) hctFlushWidePiece(g.drawing, g.transforms, slot);
    const double d = hctViewportLength(p0, p1, g.transforms, g.shared ? 0 : slot);
    widePiece(g, p0, p1, 0.0, d, d, slot);
  } else if (s.dotsOnly) {
    drawPiece(g, p0, p0, slot);
    drawPiece(g, p1, p1, slot);
  } else {
    drawPiece(g, p0, p1, slot);
  }
}

// Walk distances between which the segment can show in a drawn record: lo > hi when it
// shows nowhere. The whole segment for entities with their own coordinate system or a
// thickness (their device image is not the segment's).
struct Span {
  double lo, hi;
};

// Liang-Barsky step: narrows [*u0, *u1] by the half plane p * u <= q.
bool narrow(double p, double q, double* u0, double* u1) {
  if (p == 0.0) return q >= 0.0;
  const double r = q / p;
  if (p < 0.0) {
    if (r > *u1) return false;
    *u0 = std::max(*u0, r);
  } else {
    if (r < *u0) return false;
    *u1 = std::min(*u1, r);
  }
  return true;
}

// Widens [*lo, *hi] (segment parameters) by the part of a-b inside record slot's window.
bool widenByRecord(const Primitive& g, const HctPoint3d& a, const HctPoint3d& b, int32_t slot,
                   double* lo, double* hi) {
  const HctMatrix& m = g.transforms[slot];
  const double ax = a.x * m.m[0][0] + a.y * m.m[1][0] + a.z * m.m[2][0] + m.m[3][0];
  const double ay = a.x * m.m[0][1] + a.y * m.m[1][1] + a.z * m.m[2][1] + m.m[3][1];
  const double bx = b.x * m.m[0][0] + b.y * m.m[1][0] + b.z * m.m[2][0] + m.m[3][0];
  const double by = b.x * m.m[0][1] + b.y * m.m[1][1] + b.z * m.m[2][1] + m.m[3][1];
  const double margin = hctPieceMargin(m, g.wide);
  const HctDeviceBox& r = g.view->records[slot].clampedRect;
  if (!std::isfinite(ax + ay + bx + by + margin + r.x0 + r.x1 + r.y0 + r.y1)) return false;
  double u0 = 0.0, u1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  if (narrow(-dx, ax - (r.x0 - margin), &u0, &u1) && narrow(dx, (r.x1 + margin) - ax, &u0, &u1) &&
      narrow(-dy, ay - (r.y0 - margin), &u0, &u1) && narrow(dy, (r.y1 + margin) - ay, &u0, &u1)) {
    *lo = std::min(*lo, u0);
    *hi = std::max(*hi, u1);
  }
  return true;
}

Span visibleSpan(const Primitive& g, const HctPoint3d& a, const HctPoint3d& b, int32_t slot,
                 double deviceLength) {
  const HctEntityHeader* entity = hctRenderState()->currentEntity;
  const Span all{0.0, deviceLength};
  if (entity && ((entity->flags & kHctEntFlagExtruded) || entity->thickness != 0.0)) return all;
  double lo = 2.0, hi = -1.0;
  const int32_t first = g.shared ? g.first : slot, last = g.shared ? g.last : slot;
  for (int32_t i = first; i <= last; ++i) {
    if (hctRecordDrawn(g.view, i) && !widenByRecord(g, a, b, i, &lo, &hi)) return all;
  }
  if (lo > hi) return {deviceLength + 1.0, -1.0};
  return {lo * deviceLength, hi * deviceLength};
}

// At a pattern boundary, passes over the whole patterns that lie before the visible span
// (or after it) without walking their pieces. Returns the device length passed over.
double skipHiddenPatterns(const Primitive& g, HctDashState* s, const Span& span,
                          double deviceLength, double remaining, int32_t slot) {
  if (s->element < elementCount(g.linetype) || s->carried != 0.0 ||
      (s->startPending && s->startDash > 0.0)) {
    return 0.0;
  }
  const double t = deviceLength - remaining;
  const double target = std::min(t < span.lo ? span.lo : (t > span.hi ? deviceLength : t),
                                 deviceLength);
  const double pattern = walkedPatternLength(g);
  if (!(pattern > 0.0) || !(target > t)) return 0.0;
  double k = std::floor((target - t) / pattern);
  if (s->patternsLeft > 0) k = std::min(k, static_cast<double>(s->patternsLeft) - 1.0);
  k = std::min(k, std::floor(remaining / pattern));
  if (remaining - k * pattern <= kWalkEpsilon) k -= 1.0;
  if (!(k >= 1.0)) return 0.0;
  if (g.wide) hctFlushWidePiece(g.drawing, g.transforms, g.shared ? 0 : slot);
  if (s->patternsLeft > 0) s->patternsLeft -= static_cast<int32_t>(k);
  std::memset(s->drawnMarks, 0, sizeof s->drawnMarks);
  return k * pattern;
}

// Whether walking the visible span stays within kHctMostPatternPieces pieces.
bool walkFitsCeiling(const Primitive& g, const Span& span) {
  const double patterns =
      std::max(span.hi - span.lo, 0.0) / walkedPatternLength(g) + kPatternsAroundSpan;
  return hctPatternPieces(g.linetype, patterns) <= kHctMostPatternPieces;
}

// The text of a text element: its place in the record's text area, when it lies there and
// ends there.
const char* elementText(const HctLinetypeRecord* linetype, const HctDashEntry& dash) {
  const int16_t offset = dash.textOffset;
  if (offset < 0 || static_cast<size_t>(offset) >= kHctLinetypeTextAreaSize) return nullptr;
  const char* text = linetype->textArea + offset;
  return std::memchr(text, '\0', kHctLinetypeTextAreaSize - offset) ? text : nullptr;
}

// The element the walk has just completed draws its shape or text at the piece's end, once
// per pattern repetition: for this record, or for every record of the range when the
// pattern is shared.
void drawCompletedElement(const Primitive& g, HctDashState* s, int16_t element,
                          const HctPoint3d& at, int32_t slot) {
  if (element < 0 || element >= elementCount(g.linetype) || s->drawnMarks[element]) return;
  const HctDashEntry& dash = g.linetype->dashes[element];
  if (!marksAtEnd(dash)) return;
  const bool text = (dash.elementFlags & kHctDashText) != 0;
  const char* string = text ? elementText(g.linetype, dash) : nullptr;
  if (text && string == nullptr) return;
  const double angle = std::atan2(g.p1.y - g.p0.y, g.p1.x - g.p0.x);
  const int32_t first = g.shared ? g.first : slot, last = g.shared ? g.last : slot;
  for (int32_t k = first; k <= last; ++k) {
    if (!hctRecordDrawn(g.view, k)) continue;
    const double elementScale = g.scale / recordScale(g.view, g.shared ? 0 : k);
    hctDrawLinetypeElement(g.drawing, k, at, g.blockMatrix, elementScale, angle, dash, string,
                           g.styleDrawing);
  }
  s->drawnMarks[element] = 1;
}

// Walks the pattern along the segment. The guard on the piece count only matters should
// the estimate of walkFitsCeiling ever fall short: the rest of the segment is then solid.
void walkSegment(const Primitive& g, HctDashState* s, const HctPoint3d& p0, const HctPoint3d& p1,
                 double deviceLength, const Span& span, int32_t slot) {
  HctDashStep step{};
  step.linetype = g.linetype;
  step.scale = g.scale;
  step.minimumDash = g.minimumDash;
  step.unit = {(p1.x - p0.x) / deviceLength, (p1.y - p0.y) / deviceLength,
               (p1.z - p0.z) / deviceLength};
  step.end = p1;
  double remaining = deviceLength;
  HctPoint3d start = p0;
  for (int pieces = 0; remaining > kWalkEpsilon; ++pieces) {
    const double skipped = skipHiddenPatterns(g, s, span, deviceLength, remaining, slot);
    if (skipped > 0.0) {
      remaining -= skipped;
      start = along(p0, step.unit, deviceLength - remaining);
    }
    const double t0 = deviceLength - remaining;
    if (pieces == kHctMostPatternPieces) {
      outputPiece(g, start, p1, t0, deviceLength, deviceLength, false, slot);
      return;
    }
    HctPoint3d end{};
    // The element this piece walks: past the last one, the walk wraps to the first.
    const int16_t element = s->element >= 0 && s->element < elementCount(g.linetype) ? s->element : 0;
    const double walked = hctNextDashPiece(s, step, remaining, start, &end);
    remaining -= std::fabs(walked);
    outputPiece(g, start, end, t0, t0 + std::fabs(walked), deviceLength, walked < 0.0, slot);
    if (remaining > kWalkEpsilon && s->element != element) {
      drawCompletedElement(g, s, element, end, slot);
    }
    start = end;
  }
}

// One record's share of a patterned segment (every record's in shared mode).
void drawPatterned(const Primitive& g, const HctPoint3d& p0, const HctPoint3d& p1,
                   int32_t slot) {
  HctDashState* s = &g.work->slots[slot];
  const double deviceLength = hctViewportLength(p0, p1, g.transforms, slot);
  if (s->needsInit) initialiseState(g, s, slot, deviceLength);
  s->firstWidePiece = 1;
  if (walkable(g, *s) && deviceLength > kWalkEpsilon && std::isfinite(deviceLength)) {
    const Span span = visibleSpan(g, p0, p1, slot, deviceLength);
    if (walkFitsCeiling(g, span)) {
      walkSegment(g, s, p0, p1, deviceLength, span, slot);
      return;
    }
  }
  drawSolid(g, *s, p0, p1, slot);
}

// A segment drawn solid: thin in every record, or one wide piece (shared or per record).
void drawSolidInRecords(const Primitive& g) {
  if (!g.wide) {
    drawInRange(g, g.p0, g.p1);
    return;
  }
  if (g.shared) {
    g.work->slots[0].firstWidePiece = 1;
    drawSolid(g, g.work->slots[0], g.p0, g.p1, 0);
    return;
  }
  for (int32_t slot = g.first; slot <= g.last; ++slot) {
    if (!hctRecordDrawn(g.view, slot)) continue;
    g.work->slots[slot].firstWidePiece = 1;
    drawSolid(g, g.work->slots[slot], g.p0, g.p1, slot);
  }
}

// A new sequence fills the held pieces of records whose start dash is still pending.
void flushPendingStarts(const Primitive& g) {
  for (int32_t slot = 0; slot < kHctPatternSlots; ++slot) {
    if (g.work->slots[slot].startPending) hctFlushWidePiece(g.drawing, g.transforms, slot);
  }
}

// The segment of g (its linetype applying, or wide) in its records: patterned or solid.
void drawPrimitive(Primitive* g, const HctRenderState* state, uint16_t type) {
  const HctViewState* view = g->view;
  const bool inPolyline = view->polyline.active && !state->drawing3dPolyline;
  const bool patternOn = g->applies && !view->linetypesHidden && (patternedKind(type) || inPolyline) &&
                         g->scale > 0.0 && std::isfinite(g->scale);
  if (!patternOn) {
    drawSolidInRecords(*g);
    return;
  }
  g->endless = (type == kHctEntSpline || type == kHctEntLeader || view->polyline.active) &&
               !view->restartPatternPerVertex;
  if (g->shared) {
    drawPatterned(*g, g->p0, g->p1, 0);
    return;
  }
  for (int32_t slot = g->first; slot <= g->last; ++slot) {
    if (hctRecordDrawn(view, slot)) drawPatterned(*g, g->p0, g->p1, slot);
  }
}

}  // namespace

bool hctLinetypeMarksElements(const HctLinetypeRecord* linetype) {
  for (int k = 0; k < elementCount(linetype); ++k) {
    if (marksAtEnd(linetype->dashes[k])) return true;
  }
  return false;
}

void hctPrimitiveRecords(const HctViewState* view, const HctEntityHeader* entity, int32_t* first,
                         int32_t* last) {
  hctRecordRange(view, entity && (entity->flags & kHctEntFlagPaperSpace), first, last);
  *last = std::min<int32_t>(*last, kHctMaxViewportRecords - 1);
}

bool hctPatternShared(const HctDrawing* drawing, int32_t first) {
  const HctHeader* header = hctHeaderOf(drawing);
  const int16_t psltscale = header ? header->psltscale : 1;
  return !(psltscale != 0 && first >= 1);
}

double hctPatternScale(const HctDrawing* drawing, const HctViewState* view,
                       const HctEntityHeader* entity) {
  const HctHeader* header = hctHeaderOf(drawing);
  const double ltscale = header ? header->ltscale : 1.0;
  const double entityScale = entity ? entity->linetypeScale : 1.0;
  return ltscale * recordScale(view, 0) * entityScale;
}

double hctMinimumDash(const HctViewState* view) {
  return view->minimumDash > 0.0 ? view->minimumDash : 0.0;
}

bool hctLinetypeApplies(const HctViewState* view, const HctLinetypeRecord* linetype,
                        const HctPoint3d& p0, const HctPoint3d& p1, double scale) {
  if (linetypeIgnored(view, linetype)) return false;
  if (carriesText(linetype)) return true;
  const double ratio = hctDistance3d(p0, p1) / (linetype->patternLength * scale);
  return ratio < kSolidRatio && !dashAndZero(linetype);
}

double hctWalkedPatternLength(const HctLinetypeRecord* linetype, double minimumDash,
                              double scale) {
  double sum = 0.0;
  for (int k = 0; k < elementCount(linetype); ++k) {
    const double e = std::fabs(elementLength(linetype, k));
    if (e != 0.0) sum += std::max(e, minimumDash);
  }
  return sum * scale;
}

bool hctPatternShows(const HctViewState* view, const HctLinetypeRecord* linetype,
                     double minimumDash, double scale) {
  const int count = elementCount(linetype);
  const double walked = hctWalkedPatternLength(linetype, minimumDash, scale);
  double d = 2.0 * minimumDash;
  const double length = std::min(linetype->patternLength, walked / scale);
  if (count > 0) d = std::max(d, length / count);
  d = std::max(d, 0.0);
  const double threshold = count == 2 && elementLength(linetype, 0) == 0.0 ? 0.0 : kVisibleElement;
  // The limits are device units; scale is in units of the view's rectangle, which are finer
  // than the device's while the display-list cache records.
  const double device = view->precisionFactor;
  return (count == 0 || scale * device * d >= threshold) && walked * device >= kVisiblePattern;
}

double hctPatternPieces(const HctLinetypeRecord* linetype, double patterns) {
  return patterns * elementCount(linetype);
}

double hctPieceMargin(const HctMatrix& m, const HctWideSegment* wide) {
  double margin = 2.0;
  if (wide) {
    const double sx = std::fabs(m.m[0][0]) + std::fabs(m.m[1][0]) + std::fabs(m.m[2][0]);
    const double sy = std::fabs(m.m[0][1]) + std::fabs(m.m[1][1]) + std::fabs(m.m[2][1]);
    const double stretch = std::max(sx, sy);
    margin += std::max(std::fabs(wide->startWidth), std::fabs(wide->endWidth)) * stretch;
  }
  return margin;
}

double hctNextDashPiece(HctDashState* s, const HctDashStep& step, double remaining,
                        const HctPoint3d& start, HctPoint3d* end) {
  const int count = elementCount(step.linetype);
  if (count == 0) {
    *end = step.end;
    return remaining;
  }
  if (s->element >= count || s->element < 0) {
    if (s->patternsLeft > -kEndlessPatterns) --s->patternsLeft;
    s->element = 0;
    std::memset(s->drawnMarks, 0, sizeof s->drawnMarks);
  }
  const bool noMinimum = !(step.minimumDash > 0.0);
  const double minimum = noMinimum ? 0.0 : step.minimumDash;
  double e = elementLength(step.linetype, s->element);
  if (!noMinimum && e != 0.0 && std::fabs(e) < minimum) e = std::copysign(minimum, e);
  const double S = step.scale;
  double piece = 0.0;  // magnitude, device units
  bool gap = false;
  bool partialStart = false;
  if (s->element != 0 || s->patternsLeft != 0) {
    if (s->startPending && s->startDash > 0.0 && (e != 0.0 || noMinimum)) {
      if (S * s->startDash > remaining) {
        piece = remaining;
        s->startDash -= remaining / S;
        partialStart = true;
      } else {
        double d = s->startDash;
        if (e < 0.0 && noMinimum) {
          d += std::fabs(e);
          gap = true;
        }
        piece = d * S;
        s->startPending = 0;
        s->startDash = -1.0;
      }
    } else {
      gap = e < 0.0;
      piece = std::max(std::fabs(e), minimum) * S - s->carried;
      if (e == 0.0 || piece < 0.0) piece = 0.0;
    }
  } else {
    piece = e != 0.0 ? remaining : 0.0;  // the tail
  }
  double walked = 0.0;
  if (partialStart || piece > remaining) {
    walked = remaining;
    s->carried += remaining;
  } else {
    walked = piece;
    s->carried = 0.0;
    if (!(noMinimum && s->element == 0 && e == 0.0)) s->startPending = 0;
    ++s->element;
  }
  *end = walked >= remaining ? step.end : along(start, step.unit, walked);
  return gap ? -walked : walked;
}

void hctResetDashStates() {
  HctRenderState* state = hctRenderState();
  if (!state) return;
  // Thin solid segments leave the slots alone, so most resets find nothing to do.
  resetUsedSlots(&state->pattern);
  state->pattern.restartPending = 1;
}

int32_t hctNextPatternSequence(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return 1;
  return ++view->primitiveCounter;
}

namespace {

// hctEmitPrimitive, its pieces in record 0 counted where within is given (marks: whether the
// linetype marks its elements, hctLinetypeMarksElements; read with within only). Inlined in both
// callers: hctEmitPrimitive's own, without within, keeps its thin solid segments' short path.
[[gnu::always_inline]] inline void emitPrimitive(HctDrawing* drawing, HctPoint3d& p0, HctPoint3d& p1, const HctMatrix* blockMatrix,
                   const HctMatrix* transforms, HctLinetypeRecord* linetype, HctDrawing* styleDrawing,
                   const HctWideSegment* wide, int32_t sequence, double fitLength, const HctEndsMeasure* within,
                   bool marks) {
  HctViewState* view = hctViewOf(drawing);
  HctRenderState* state = hctRenderState();
  if (!view || !state || !transforms || !finite3(p0) || !finite3(p1)) return;
  const HctEntityHeader* entity = state->currentEntity;
  int32_t first = 0, last = 0;
  hctPrimitiveRecords(view, entity, &first, &last);
  // A thin segment whose linetype applies to nothing takes no pattern scale.
  const bool ignored = linetypeIgnored(view, linetype);
  const double scale = ignored && !wide ? 0.0 : hctPatternScale(drawing, view, entity);
  const bool applies = !ignored && hctLinetypeApplies(view, linetype, p0, p1, scale);
  HctPatternWork* work = &state->pattern;
  const HctPoint3d previousStart = work->previousStart;
  work->previousStart = p0;
  const bool newSequence = sequence != view->lastPatternSequence;
  view->lastPatternSequence = sequence;
  if (!applies && !wide) {
    // A thin solid segment (most of what is drawn) needs no pattern state.
    if (newSequence) work->restartPending = 1;
    if (within != nullptr) {
      countInRecordZero(*within, nullptr);
    } else {
      drawInRecords(drawing, view, transforms, first, last, p0, p1);
    }
    return;
  }
  Primitive g{};
  g.drawing = drawing;
  g.view = view;
  g.work = work;
  g.transforms = transforms;
  g.blockMatrix = blockMatrix;
  g.styleDrawing = styleDrawing;
  g.first = first;
  g.last = last;
  g.scale = scale;
  g.minimumDash = hctMinimumDash(view);
  g.fitLength = std::isfinite(fitLength) ? fitLength : 0.0;
  g.linetype = applies ? linetype : &kContinuous;
  g.applies = applies;
  g.wide = wide;
  g.p0 = p0;
  g.p1 = p1;
  g.previousStart = previousStart;
  g.within = within;
  g.shared = hctPatternShared(drawing, g.first);
  // Patterns are walked from what is visible on the device, wide pieces clipped there.
  if (hctKeepingFrame()) hctFrameSpoiled();
  if (!applies) {
    if (newSequence) g.work->restartPending = 1;
  } else if (newSequence || g.work->restartPending) {
    if (wide) flushPendingStarts(g);
    restartPattern(g.work, g.linetype, g.scale, wide != nullptr, g.minimumDash);
  }
  // In record 0 alone, with nothing drawn between its pieces, the walk's ticks are counted
  // after it, at the same counts.
  int32_t heldTicks = 0;
  if (within != nullptr && !marks) {
    g.heldTicks = &heldTicks;
  }
  // The walk may change these slots, and so may what a linetype element draws during it
  // (whose own restart sets them reset): they are marked before and after.
  const uint64_t walked = walkedSlots(g.shared, g.first, g.last);
  work->resetSlots &= ~walked;
  drawPrimitive(&g, state, entity ? entity->type : 0);
  work->resetSlots &= ~walked;
  if (heldTicks > 0) hctMeasureSegmentsWithin(*within, heldTicks);
}

}  // namespace

void hctEmitPrimitive(HctDrawing* drawing, HctPoint3d& p0, HctPoint3d& p1,
                      const HctMatrix* blockMatrix, const HctMatrix* transforms,
                      HctLinetypeRecord* linetype, HctDrawing* styleDrawing,
                      const HctWideSegment* wide, int32_t sequence, double fitLength) {
  emitPrimitive(drawing, p0, p1, blockMatrix, transforms, linetype, styleDrawing, wide, sequence, fitLength,
                nullptr, false);
}

void hctEmitPrimitiveWithin(const HctEndsMeasure& measure, HctPoint3d& p0, HctPoint3d& p1,
                            const HctMatrix* blockMatrix, const HctMatrix* transforms,
                            HctLinetypeRecord* linetype, HctDrawing* styleDrawing, int32_t sequence,
                            bool linetypeMarks) {
  emitPrimitive(measure.drawing, p0, p1, blockMatrix, transforms, linetype, styleDrawing, nullptr, sequence, 0.0,
                &measure, linetypeMarks);
}

namespace {

// The pattern bookkeeping a thin segment of finite points from start with sequence leaves.
void notePatternStart(HctRenderState* state, HctViewState* view, const HctPoint3d& start, int32_t sequence) {
  HctPatternWork* work = &state->pattern;
  work->previousStart = start;
  if (sequence != view->lastPatternSequence) work->restartPending = 1;
  view->lastPatternSequence = sequence;
}

void notePatternStart(const HctEndsMeasure& measure, const HctPoint3d& start, int32_t sequence) {
  notePatternStart(measure.state, measure.view, start, sequence);
}

// How many of the records first to last are drawn; *lastDrawn gets the last of them.
int32_t drawnRecords(const HctViewState* view, int32_t first, int32_t last, int32_t* lastDrawn) {
  int32_t drawn = 0;
  for (int32_t record = first; record <= last; ++record) {
    if (hctRecordDrawn(view, record)) {
      ++drawn;
      *lastDrawn = record;
    }
  }
  return drawn;
}

// The records the current entity's thin segments drawn with transforms go to: false when
// there is no view, no render state or no transforms, or a linetype applies to them.
bool thinRecords(HctDrawing* drawing, const HctMatrix* transforms, const HctLinetypeRecord* linetype,
                 const HctViewState** view, int32_t* first, int32_t* last) {
  *view = hctViewOf(drawing);
  const HctRenderState* state = hctRenderState();
  if (!*view || !state || !transforms || !linetypeIgnored(*view, linetype)) return false;
  hctPrimitiveRecords(*view, state->currentEntity, first, last);
  return true;
}

}  // namespace

bool hctBeginThinMeasure(HctDrawing* drawing, const HctMatrix* transforms,
                         const HctLinetypeRecord* linetype, HctEndsMeasure* measure) {
  const HctViewState* view = nullptr;
  int32_t first = 0, last = 0;
  if (!thinRecords(drawing, transforms, linetype, &view, &first, &last)) return false;
  if (first != 0 || last != 0 || !hctRecordDrawn(view, 0)) return false;
  return hctBeginEndsMeasure(drawing, transforms, measure);
}

void hctEmitThinMeasured(const HctEndsMeasure& measure, const HctPoint3d& p0, const HctPoint3d& p1,
                         int32_t sequence) {
  if (!finite3(p0) || !finite3(p1)) return;
  notePatternStart(measure, p0, sequence);
  hctMeasureSegmentEnds(measure, p0, p1);
}

bool hctBeginThinDraw(HctDrawing* drawing, const HctMatrix* transforms,
                      const HctLinetypeRecord* linetype, HctSlotDraw* draw) {
  const HctViewState* view = nullptr;
  int32_t first = 0, last = 0;
  if (!thinRecords(drawing, transforms, linetype, &view, &first, &last)) return false;
  int32_t only = 0;
  return drawnRecords(view, first, last, &only) == 1 && hctBeginSlotDraw(drawing, transforms, only, draw);
}

void hctEmitThinDrawn(const HctSlotDraw& draw, const HctPoint3d& p0, const HctPoint3d& p1, int32_t sequence) {
  if (!finite3(p0) || !finite3(p1)) return;
  notePatternStart(draw.context.state, draw.context.view, p0, sequence);
  hctDrawSlotSegment(draw, p0, p1);
}

void hctEmitThinMeasuredRun(const HctEndsMeasure& measure, const HctPoint3d* points, int32_t count,
                            int32_t sequence) {
  // The pattern bookkeeping of the last segment of finite points: the earlier ones leave
  // nothing it does not overwrite, their sequence being the same.
  for (int32_t k = count - 2; k >= 0; --k) {
    if (!finite3(points[k]) || !finite3(points[k + 1])) continue;
    notePatternStart(measure, points[k], sequence);
    break;
  }
  hctMeasureRunEnds(measure, points, count);
}

void hctEmitThinMeasuredWithin(const HctEndsMeasure& measure, const HctPoint3d& lastStart, int32_t count,
                               int32_t sequence) {
  if (count <= 0) return;
  notePatternStart(measure, lastStart, sequence);
  hctMeasureSegmentsWithin(measure, count);
}

void hctEmitThinCountedInRecords(HctDrawing* drawing, HctViewState* view, const HctPoint3d& lastStart, int32_t count,
                                 int32_t records, int32_t sequence) {
  if (count <= 0) return;
  notePatternStart(hctRenderState(), view, lastStart, sequence);
  hctCountTicks(drawing, view, static_cast<uint64_t>(count) * static_cast<uint64_t>(records));
}

void hctEmitPointRun(HctDrawing* drawing, const HctPoint3d* points, int32_t count,
                     const HctMatrix* blockMatrix, const HctMatrix* transforms,
                     HctLinetypeRecord* linetype, HctDrawing* styleDrawing, int32_t sequence,
                     double fitLength) {
  HctViewState* view = hctViewOf(drawing);
  HctRenderState* state = hctRenderState();
  if (!view || !state || !transforms || !points || count < 2) return;
  bool finite = true;
  for (int32_t k = 0; k < count && finite; ++k) finite = finite3(points[k]);
  if (!finite || !linetypeIgnored(view, linetype)) {
    for (int32_t k = 0; k + 1 < count; ++k) {
      HctPoint3d a = points[k], b = points[k + 1];
      hctEmitPrimitive(drawing, a, b, blockMatrix, transforms, linetype, styleDrawing, nullptr,
                       sequence, fitLength);
    }
    return;
  }
  // Every segment takes hctEmitPrimitive's thin solid path: the pattern state sees the
  // sequence once and the last segment's start.
  notePatternStart(state, view, points[count - 2], sequence);
  int32_t first = 0, last = 0;
  hctPrimitiveRecords(view, state->currentEntity, &first, &last);
  int32_t only = 0;
  const int32_t drawn = drawnRecords(view, first, last, &only);
  if (drawn == 1) {
    hctDrawViewportRun(drawing, points, count, transforms, only);
    return;
  }
  // Several records: the segments one by one, each in every record, as the host expects.
  for (int32_t k = 0; drawn > 1 && k + 1 < count; ++k) {
    drawInRecords(drawing, view, transforms, first, last, points[k], points[k + 1]);
  }
}
