#include "toolkit/render/detail/measured_shape_text.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/drawing.h"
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

struct HeldSegment {
  HctPoint3d a, b;
};

// What the held segments do to a measuring pass: the box of their ends, how many there are
// and where the last one starts. The stroker places every end in the plane z = 0.
struct HeldEnds {
  double x0, y0, x1, y1;
  int32_t count;
  HctPoint3d lastStart;
  bool finite;  // every end is (hctEmitThinMeasured passes over a segment with an end that is not)
};

// The segments of the text being stroked, held; process-wide, as the stroker's own state (one
// text is stroked at a time).
struct HeldText {
  HctGlyphProcs onward;  // the procedures the strokes are handed on to
  HctDrawing* drawing;   // of every held segment
  const HctMatrix* transforms;
  bool handedOn;         // the strokes go on as they come
  int count;
  HeldEnds ends;
  HeldSegment segments[kHeldMost];
};

HeldText gHeld;

// The held segments handed on in order, and every later stroke as it comes.
void handOn() {
  HeldText& held = gHeld;
  held.handedOn = true;
  hctSetGlyphProcs(held.onward);
  if (held.onward.segment != nullptr)
    for (int i = 0; i < held.count; ++i)
      held.onward.segment(held.drawing, held.segments[i].a, held.segments[i].b, held.transforms);
  held.count = 0;
}

void widen(HeldEnds& ends, const HctPoint3d& a, const HctPoint3d& b) {
  // The sum is finite where every term is, unless it overflows (then the text is handed on).
  ends.finite = ends.finite && std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z);
  ends.x0 = std::min({ends.x0, a.x, b.x});
  ends.y0 = std::min({ends.y0, a.y, b.y});
  ends.x1 = std::max({ends.x1, a.x, b.x});
  ends.y1 = std::max({ends.y1, a.y, b.y});
  ++ends.count;
  ends.lastStart = a;
}

void holdSegment(HctDrawing* drawing, const HctPoint3d& start, const HctPoint3d& end, const HctMatrix* transforms) {
  HeldText& held = gHeld;
  if (held.count < kHeldMost && drawing == held.drawing && transforms == held.transforms) {
    held.segments[held.count++] = HeldSegment{start, end};
    widen(held.ends, start, end);
    return;
  }
  handOn();
  if (held.onward.segment != nullptr) held.onward.segment(drawing, start, end, transforms);
}

// An arc is drawn as it comes, after the segments before it.
void holdArc(HctDrawing* drawing, const HctPoint3d& centre, double startAngle, double endAngle, double radius,
             const HctMatrix* transforms, int16_t penDown, int32_t trackBox, HctTextBox* box,
             const HctMatrix* boxMatrix) {
  handOn();
  if (gHeld.onward.arc != nullptr)
    gHeld.onward.arc(drawing, centre, startAngle, endAngle, radius, transforms, penDown, trackBox, box, boxMatrix);
}

// So is a TrueType glyph (a character the shape fonts lack).
void holdOutlineGlyph(HctStrokeState* state, uint16_t code, HctFont* font, HctDrawing* drawing,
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
bool insideBounds(const HeldEnds& ends, const HctMatrix& m, const HctViewState& bounds) {
  double lowX = HUGE_VAL, lowY = HUGE_VAL, highX = -HUGE_VAL, highY = -HUGE_VAL;
  for (const double x : {ends.x0, ends.x1}) {
    for (const double y : {ends.y0, ends.y1}) {
      const HctDeviceOffset d = hctLinearDevicePoint({x, y, 0}, m);
      const double dx = d.x + m.m[3][0], dy = d.y + m.m[3][1];
      if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
      lowX = std::min(lowX, dx);
      highX = std::max(highX, dx);
      lowY = std::min(lowY, dy);
      highY = std::max(highY, dy);
    }
  }
  return bounds.boundsMinX <= lowX && highX <= bounds.boundsMaxX && bounds.boundsMinY <= lowY &&
         highY <= bounds.boundsMaxY;
}

// Leaves the held segments out where they would widen the bounds by nothing: counts their
// ticks and notes the pattern state as hctEmitThinMeasured would for each. False (nothing
// done) where they are to be handed on.
bool leaveOut(HctDrawing* drawing, const HctStrokeState& stroke) {
  const HeldEnds& ends = gHeld.ends;
  if (!ends.finite || !hctMeasuredDrawUnseen(drawing, hctViewOf(drawing))) return false;
  if (ends.count > 0) {
    HctEndsMeasure measure{};
    if (!hctBeginThinMeasure(drawing, stroke.transforms, nullptr, &measure) || measure.useOcs ||
        measure.bounds == nullptr || !insideBounds(ends, *measure.device, *measure.bounds))
      return false;
    hctEmitThinMeasuredWithin(measure, ends.lastStart, ends.count, 0);
  }
  hctCountMeasuredTextSkipped();
  return true;
}

}  // namespace

void hctStrokeMeasuredShapeText(HctDrawing* drawing, const char* text, HctStrokeState* stroke, double bigFontScale) {
  if (!hctMeasuredTextSkipOn()) {
    hctStrokeText(drawing, text, stroke, bigFontScale, nullptr, nullptr, 0);
    return;
  }
  HeldText& held = gHeld;
  held.onward = hctGlyphContext().procs;
  held.drawing = drawing;
  held.transforms = stroke->transforms;
  held.handedOn = false;
  held.count = 0;
  held.ends = HeldEnds{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, 0, {}, true};
  hctSetGlyphProcs(HctGlyphProcs{holdSegment, holdArc, holdOutlineGlyph, held.onward.advanceBox});
  hctStrokeText(drawing, text, stroke, bigFontScale, nullptr, nullptr, 0);
  if (held.handedOn) return;
  hctSetGlyphProcs(held.onward);
  if (!leaveOut(drawing, *stroke)) handOn();
  held.count = 0;
}
