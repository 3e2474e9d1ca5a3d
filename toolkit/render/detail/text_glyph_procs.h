// The drawing procedures the glyph stroker draws through while the renderer draws text:
// strokes to hctEmitPrimitive, arcs to hctDrawArc, TrueType characters to
// hctDrawTrueTypeChar.
#pragma once

#include <cstdint>

#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/text/glyph_stroker.h"

struct HctDrawing;

// The thin measure the glyph strokes of the text being drawn take, looked up at the first
// stroke with a set of transforms.
struct HctGlyphSegments {
  bool open = false;  // a text's scope is open
  HctDrawing* drawing = nullptr;
  const HctMatrix* transforms = nullptr;  // what the measure was looked up for (none yet: null)
  bool measured = false;                  // hctBeginThinMeasure took them
  HctEndsMeasure measure{};
  bool drawn = false;                     // hctBeginThinDraw took them
  HctSlotDraw draw{};
};

// The renderer's glyph procedures (advance box off).
HctGlyphProcs hctRendererGlyphProcs();

// For the life of the scope: the renderer's glyph procedures are installed, the position
// stack is emptied, the primitive kind is 7 (text) and the view's curve scale is
// multiplied by curveFactor (a factor that is not finite and positive leaves it), and a
// measuring pass finds once what the glyphs' measured hulls (HctMeasuredRingScope) and
// strokes (HctGlyphSegments) need of the view. All of it is put back when the scope ends.
class HctTextDrawScope {
 public:
  HctTextDrawScope(HctDrawing* drawing, double curveFactor);
  ~HctTextDrawScope();
  HctTextDrawScope(const HctTextDrawScope&) = delete;
  HctTextDrawScope& operator=(const HctTextDrawScope&) = delete;

 private:
  HctDrawing* drawing_;
  HctGlyphProcs savedProcs_;
  int16_t savedKind_;
  double savedCurveScale_;
  HctGlyphSegments savedSegments_;
  HctMeasuredRingScope measuredRings_;
};
