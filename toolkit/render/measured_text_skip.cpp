#include "toolkit/render/detail/measured_text_skip.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/drawing.h"
#include "toolkit/core/font.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/measured_draw_unseen.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/text/text_stroke.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/text/glyph_stroker.h"

namespace {

// Process-wide, as the renderer's state.
bool gSkipOn = true;
uint64_t gSkipped = 0;

// Whether the text's drawing may be left out of the pass in progress: nothing of it but the
// bounds and the count of primitives is seen, and glyphs are asked of the host.
bool passLetsSkip(const HctDrawing* drawing, const HctViewState* view) {
  return gSkipOn && hctMeasuredDrawUnseen(drawing, view) && hctRenderState()->procs.glyphOutline != nullptr;
}

// The box of every hull point the text's glyphs place (in the text's own coordinates: its
// glyphs' units, the pen starting at the origin), from the kept hulls and advances, the pen
// moving as hctDrawTrueTypeChar moves it, and the primitives their drawing counts: one fill of
// each glyph's hull (none without hull points). False where a glyph's hull is not kept filled
// (hctKeptFilledHull).
bool keptHullsBox(HctDrawing* drawing, const char* text, HctFont* font, HctMeasuredBox* box, uint64_t* fills) {
  const HctGlyphOutlineProc proc = hctRenderState()->procs.glyphOutline;
  void* user = hctUserValue(drawing);
  double pen = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    HctGlyphShape shape{};
    const HctRingBox* hull = nullptr;
    if (!hctKeptFilledHull(proc, static_cast<uint8_t>(*c), &font->trueTypeRequest, user, &shape, &hull) ||
        !std::isfinite(pen))
      return false;
    if (shape.hullCount > 0) {
      ++*fills;
      box->x0 = std::min(box->x0, pen + hull->x0);
      box->x1 = std::max(box->x1, pen + hull->x1);
      box->y0 = std::min(box->y0, hull->y0);
      box->y1 = std::max(box->y1, hull->y1);
    }
    if (std::isfinite(shape.advance)) pen += shape.advance;
  }
  return true;
}

}  // namespace

bool hctMeasuredTextAddsNothing(HctDrawing* drawing, const HctViewState* view, const char* text,
                                const HctStrokeState& stroke) {
  HctFont* font = stroke.font;
  if (font == nullptr || (font->fontKind & kHctFontTrueType) == 0 || stroke.transforms == nullptr) return false;
  // Plain ASCII: each byte is the code of one glyph of the main font.
  if (!passLetsSkip(drawing, view) || text == nullptr || !hctIsPlainAsciiText(text)) return false;
  const HctViewState* bounds = hctBoundsView(view, 0);
  if (bounds == nullptr) return false;
  HctMeasuredBox box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  uint64_t fills = 0;
  if (!keptHullsBox(drawing, text, font, &box, &fills)) return false;
  // No hull point at all: the text widens nothing.
  if (box.x0 <= box.x1 && !hctMeasuredBoxInside(box, stroke.transforms[0], *bounds)) return false;
  hctCountTicks(drawing, hctViewOf(drawing), fills);
  // Drawing a text leaves the glyphs' position stack empty, whatever an earlier text left on it.
  hctResetPositionStack();
  hctCountMeasuredTextSkipped();
  return true;
}

void hctUseMeasuredTextSkip(bool on) { gSkipOn = on; }

bool hctMeasuredTextSkipOn() { return gSkipOn; }

void hctCountMeasuredTextSkipped() { ++gSkipped; }

uint64_t hctMeasuredTextsSkipped() { return gSkipped; }
