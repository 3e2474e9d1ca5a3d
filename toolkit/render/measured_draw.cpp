#include "toolkit/render/measured_draw.h"

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/hatch_budget.h"
#include "toolkit/render/detail/hatch_keep.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"

namespace {

// Draws the layout with the drawing's calls reaching the measuring user value, so that only
// its bounds are gathered. The colour and line weight it selected never reached the host of
// the real pass, so that pass selects them anew. Glyphs are filled as their hulls there, so
// what the pass recorded into the display-list cache is never replayed. Kept out of line,
// so that a profile shows the pass apart from the draw after it. The hulls its glyphs ask
// for are kept for the whole pass: a text whose glyphs all have theirs kept may be told to
// add nothing to the bounds (detail/measured_text_skip.h).
[[gnu::noinline]] int32_t measuringPass(HctDrawing* drawing, HctViewState* view, void* measuringUser) {
  void* const host = drawing->userValue;
  drawing->userValue = measuringUser;
  HctRenderState* state = hctRenderState();
  // The pass spends nothing of the drawing's budget: the pass drawn after it spends.
  const double piecesLeft = state->hatchBudget.piecesLeft;
  const int64_t cellsDrawn = state->cellsDrawn;
  hctQuietHatchBudget(true);
  state->measuringPass = 1;
  hctForgetBlockFrames();
  int32_t result = 0;
  {
    const HctGlyphHullScope hulls;
    result = hctDrawView(drawing);
  }
  hctForgetBlockFrames();
  state->measuringPass = 0;
  hctQuietHatchBudget(false);
  state->hatchBudget.piecesLeft = piecesLeft;
  state->cellsDrawn = cellsDrawn;
  hctInvalidateViewCache(drawing);
  drawing->userValue = host;
  view->lastColor = -1;
  view->lastLineweight = -1;
  return result;
}

}  // namespace

int32_t hctDrawViewMeasured(HctDrawing* drawing, HctDeviceExtents* extents, const HctRect* rect,
                            int32_t measure, void* measuringUser) {
  HctViewState* view = hctViewOf(drawing);
  if (!hctRenderState() || !view || !extents || !rect) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  hctPrepareView(drawing, extents, rect, nullptr);
  hctInvalidateViewCache(drawing);
  // The MTexts the measuring pass lays out keep their layouts for the draw after it.
  const HctMTextLayoutScope layouts;
  // So do the hatches it fills and lays patterns of.
  const HctHatchKeepScope hatches;
  if (measure == kHctMeasureAlways || hctViewExtentsDefault(drawing)) {
    if (!measuringPass(drawing, view, measuringUser)) return 0;
    if (hctViewExtentsGathered(drawing)) {
      hctGetDeviceExtents(drawing, extents);
      hctPrepareView(drawing, extents, rect, nullptr);
      hctInvalidateViewCache(drawing);
    }
  }
  return hctDrawView(drawing);
}
