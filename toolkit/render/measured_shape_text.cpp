#include "toolkit/render/detail/measured_shape_text.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/core/drawing.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/measured_draw_unseen.h"
#include "toolkit/render/detail/measured_text_skip.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/glyph_stroker.h"
#include "toolkit/text/text_stroke.h"

namespace {

// Segments held for one text at most; from the next one on, all go on as they come.
constexpr int kHeldMost = 1024;

// Arcs held for one text at most: each draws two chords or more.
constexpr int kHeldArcsMost = kHeldMost / 2;

struct HeldSegment {
  HctPoint3d a, b;
};

// An arc the renderer's procedure draws as the chords held from first on, and what it was
// handed.
struct HeldArc {
  int first, chords;
  HctPoint3d centre;
  double startAngle, endAngle, radius;
  int16_t penDown;
  int32_t trackBox;
  HctTextBox* box;
  const HctMatrix* boxMatrix;
};

// The segments of the text being stroked, held; process-wide, as the stroker's own state (one
// text is stroked at a time).
struct HeldText {
  HctGlyphProcs onward;  // the procedures the strokes are handed on to
  HctDrawing* drawing;   // the text's, for every held segment
  const HctMatrix* transforms;
  bool handedOn;         // the strokes go on as they come
  int count;
  int arcCount;
  HeldSegment segments[kHeldMost];  // the segments and the arcs' chords, in their order
  HeldArc arcs[kHeldArcsMost];      // in their order
};

HeldText gHeld;

void handOnArc(const HeldArc& arc) {
  const HeldText& held = gHeld;
  held.onward.arc(held.drawing, arc.centre, arc.startAngle, arc.endAngle, arc.radius, held.transforms, arc.penDown,
                  arc.trackBox, arc.box, arc.boxMatrix);
}

// The held segments and arcs handed on in order, and every later stroke as it comes.
void handOn() {
  HeldText& held = gHeld;
  held.handedOn = true;
  hctSetGlyphProcs(held.onward);
  int from = 0;
  for (int arc = 0; arc <= held.arcCount; ++arc) {
    const int to = arc < held.arcCount ? held.arcs[arc].first : held.count;
    if (held.onward.segment != nullptr)
      for (int i = from; i < to; ++i)
        held.onward.segment(held.drawing, held.segments[i].a, held.segments[i].b, held.transforms);
    if (arc == held.arcCount) break;
    handOnArc(held.arcs[arc]);
    from = to + held.arcs[arc].chords;
  }
  held.count = 0;
  held.arcCount = 0;
}

// The box of the held segments' ends (the stroker places every end in the plane z = 0); false
// where one is not finite (hctEmitThinMeasured passes over such a segment: the text is handed
// on). x and y side by side where the processor has two-lane doubles. A coordinate less itself
// is zero where it is finite, not a number otherwise.
bool heldBox(HctMeasuredBox* box) {
  const HeldText& held = gHeld;
  double zeros = 0;
#if defined(__SSE2__)
  __m128d low = _mm_set1_pd(HUGE_VAL), high = _mm_set1_pd(-HUGE_VAL), sums = _mm_setzero_pd();
  for (int i = 0; i < held.count; ++i) {
    const HeldSegment& s = held.segments[i];
    const __m128d a = _mm_loadu_pd(&s.a.x), b = _mm_loadu_pd(&s.b.x);
    sums = _mm_add_pd(sums, _mm_add_pd(_mm_sub_pd(a, a), _mm_sub_pd(b, b)));
    low = _mm_min_pd(low, _mm_min_pd(a, b));
    high = _mm_max_pd(high, _mm_max_pd(a, b));
    zeros += (s.a.z - s.a.z) + (s.b.z - s.b.z);
  }
  double lows[2], highs[2], both[2];
  _mm_storeu_pd(lows, low);
  _mm_storeu_pd(highs, high);
  _mm_storeu_pd(both, sums);
  *box = HctMeasuredBox{lows[0], lows[1], highs[0], highs[1]};
  zeros += both[0] + both[1];
#else
  *box = HctMeasuredBox{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < held.count; ++i) {
    const HctPoint3d& a = held.segments[i].a;
    const HctPoint3d& b = held.segments[i].b;
    zeros += (a.x - a.x) + (a.y - a.y) + (a.z - a.z) + (b.x - b.x) + (b.y - b.y) + (b.z - b.z);
    box->x0 = std::min({box->x0, a.x, b.x});
    box->y0 = std::min({box->y0, a.y, b.y});
    box->x1 = std::max({box->x1, a.x, b.x});
    box->y1 = std::max({box->y1, a.y, b.y});
  }
#endif
  return zeros == 0;
}

// hctStrokeText hands every segment of a text the drawing and the transforms it was given.
void holdSegment(HctDrawing* drawing, const HctPoint3d& start, const HctPoint3d& end, const HctMatrix* transforms) {
  HeldText& held = gHeld;
  if (held.count < kHeldMost) {
    held.segments[held.count++] = HeldSegment{start, end};
    return;
  }
  handOn();
  if (held.onward.segment != nullptr) held.onward.segment(drawing, start, end, transforms);
}

// The segments of a glyph's kept run, held as holdSegment holds each in turn; beyond those that
// may be held, each goes to the segment procedure installed then.
void holdRun(HctDrawing* drawing, const double* ends, uint32_t count, double x, double y, const HctMatrix* transforms) {
  HeldText& held = gHeld;
  const uint32_t taken = std::min(count, static_cast<uint32_t>(kHeldMost - held.count));
  HeldSegment* out = held.segments + held.count;
  for (uint32_t k = 0; k < taken; ++k) {
    const double* e = ends + 4 * static_cast<size_t>(k);
    out[k] = HeldSegment{{x + e[0], y + e[1], 0}, {x + e[2], y + e[3], 0}};
  }
  held.count += static_cast<int>(taken);
  for (uint32_t k = taken; k < count; ++k) {
    const double* e = ends + 4 * static_cast<size_t>(k);
    const HctGlyphSegmentProc segment = hctGlyphContext().procs.segment;
    if (segment != nullptr) segment(drawing, {x + e[0], y + e[1], 0}, {x + e[2], y + e[3], 0}, transforms);
  }
}

// An arc goes on to the renderer's procedure (the text is stroked in the scope of its
// drawing), which draws it with hctDrawArc where the pen is down and nothing where it is up
// (the text is stroked without a box to widen). Its chords are held, as hctDrawArc makes them
// now, where the rest of what may be held takes them; otherwise it is drawn as it comes, after
// the strokes before it. The chain number its drawing would take is taken where it is left
// out. (Every arc held draws two chords or more, so that the chords held bound the arcs.)
void holdArc(HctDrawing* drawing, const HctPoint3d& centre, double startAngle, double endAngle, double radius,
             const HctMatrix* transforms, int16_t penDown, int32_t trackBox, HctTextBox* box,
             const HctMatrix* boxMatrix) {
  if (penDown == 0) return;
  HeldText& held = gHeld;
  HctArcChords chords = hctArcChords(drawing, transforms, centre, startAngle, endAngle, radius);
  const HeldArc arc{held.count, chords.count, centre, startAngle, endAngle, radius, penDown, trackBox, box, boxMatrix};
  // An arc that is not finite has no chords: it goes on as it comes, to draw nothing.
  if (chords.count == 0 || chords.count > kHeldMost - held.count) {
    handOn();
    if (held.onward.arc != nullptr) handOnArc(arc);
    return;
  }
  held.arcs[held.arcCount++] = arc;
  HctPoint3d start = chords.end();
  for (int k = 0; k < chords.count; ++k) {
    const HctPoint3d end = chords.next();
    held.segments[held.count++] = HeldSegment{start, end};
    start = end;
  }
}

// A TrueType glyph (a character the shape fonts lack) is drawn as it comes, after the strokes
// before it.
void holdOutlineGlyph(HctStrokeState* state, uint32_t code, HctFont* font, HctDrawing* drawing,
                      const HctMatrix* transforms, uint8_t textFlags, HctTextBox* box, const HctMatrix* boxMatrix,
                      uint8_t lineFlags, uint8_t drawFlag) {
  handOn();
  if (gHeld.onward.outlineGlyph != nullptr)
    gHeld.onward.outlineGlyph(state, code, font, drawing, transforms, textFlags, box, boxMatrix, lineFlags, drawFlag);
}

// Whether every end within the box lands, through m as hctMeasureSegmentEnds places it, on the
// device inside the bounds or on their edge, where widening them changes nothing. A device
// coordinate of an end in the plane z = 0 sums rounded terms of x and of y alone, each sum and
// product rounded: it never decreases (or never increases) as x grows, whatever y, and so with
// y, so that the box's corners, placed so, give the lowest and highest of every end's, and
// where those are finite so are all.
bool insideBounds(const HctMeasuredBox& box, const HctMatrix& m, const HctViewState& bounds) {
  HctMeasuredSpan span;
  for (const double x : {box.x0, box.x1}) {
    for (const double y : {box.y0, box.y1}) {
      const HctDeviceOffset d = hctMeasuredDevicePoint(x, y, m);
      if (!std::isfinite(d.x) || !std::isfinite(d.y)) return false;
      hctWidenMeasuredSpan(&span, d);
    }
  }
  return bounds.boundsMinX <= span.lowX && span.highX <= bounds.boundsMaxX && bounds.boundsMinY <= span.lowY &&
         span.highY <= bounds.boundsMaxY;
}

// Whether the text's segments may be held: nothing of the pass but the bounds and the count of
// primitives sees them, each would widen the bounds by its ends in record 0 alone, in the world
// as it is (*measure filled, as their first would find it), and the pen's start lands inside
// the bounds (a text starting outside them widens them, most likely: it is drawn as it comes).
bool mayHold(HctDrawing* drawing, const HctStrokeState& stroke, HctEndsMeasure* measure) {
  if (!hctMeasuredDrawUnseen(drawing, hctViewOf(drawing)) ||
      !hctBeginThinMeasure(drawing, stroke.transforms, nullptr, measure) || measure->useOcs ||
      measure->bounds == nullptr)
    return false;
  const HctViewState& bounds = *measure->bounds;
  const double x = measure->device->m[3][0], y = measure->device->m[3][1];
  return bounds.boundsMinX <= x && x <= bounds.boundsMaxX && bounds.boundsMinY <= y && y <= bounds.boundsMaxY;
}

// The held segments from to to, left out as drawn with sequence.
void leaveOutRun(const HctEndsMeasure& measure, int from, int to, int32_t sequence) {
  if (to > from) hctEmitThinMeasuredWithin(measure, gHeld.segments[to - 1].a, to - from, sequence);
}

// Leaves the held segments out where they would widen the bounds by nothing: counts their
// ticks, notes the pattern state as hctEmitThinMeasured would for each segment and
// hctEmitPointRun for each arc's chords, each arc taking its chain number in its turn. False
// (nothing done) where they are to be handed on.
bool leaveOut(const HctEndsMeasure& measure) {
  const HeldText& held = gHeld;
  if (held.count > 0) {
    HctMeasuredBox box{};
    if (!heldBox(&box) || !insideBounds(box, *measure.device, *measure.bounds)) return false;
    int from = 0;
    for (int i = 0; i < held.arcCount; ++i) {
      const HeldArc& arc = held.arcs[i];
      leaveOutRun(measure, from, arc.first, 0);
      from = arc.first + arc.chords;
      leaveOutRun(measure, arc.first, from, hctNextPatternSequence(held.drawing));
    }
    leaveOutRun(measure, from, held.count, 0);
  }
  hctCountMeasuredTextSkipped();
  return true;
}

}  // namespace

void hctStrokeMeasuredShapeText(HctDrawing* drawing, const char* text, HctStrokeState* stroke, double bigFontScale) {
  HctEndsMeasure measure{};
  if (!hctMeasuredTextSkipOn() || !mayHold(drawing, *stroke, &measure)) {
    hctStrokeText(drawing, text, stroke, bigFontScale, nullptr, nullptr, 0);
    return;
  }
  HeldText& held = gHeld;
  held.onward = hctGlyphContext().procs;
  held.drawing = drawing;
  held.transforms = stroke->transforms;
  held.handedOn = false;
  held.count = 0;
  held.arcCount = 0;
  hctSetGlyphProcs(HctGlyphProcs{holdSegment, holdArc, holdOutlineGlyph, held.onward.advanceBox});
  const HctGlyphRunSink sink = hctSetGlyphRunSink(HctGlyphRunSink{holdSegment, holdRun});
  hctStrokeText(drawing, text, stroke, bigFontScale, nullptr, nullptr, 0);
  hctSetGlyphRunSink(sink);
  if (held.handedOn) return;
  hctSetGlyphProcs(held.onward);
  if (!leaveOut(measure)) handOn();
  held.count = 0;
  held.arcCount = 0;
}
