// The drawing procedures the glyph stroker draws through while the renderer draws text:
// strokes to hctEmitPrimitive, arcs to hctDrawArc, TrueType characters to
// hctDrawTrueTypeChar.
#pragma once

#include <cstdint>

#include "toolkit/text/glyph_stroker.h"

struct HctDrawing;

// The renderer's glyph procedures (advance box off).
HctGlyphProcs hctRendererGlyphProcs();

// For the life of the scope: the renderer's glyph procedures are installed, the position
// stack is emptied, the primitive kind is 7 (text) and the view's curve scale is
// multiplied by curveFactor (a factor that is not finite and positive leaves it). All of it
// is put back when the scope ends.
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
};
