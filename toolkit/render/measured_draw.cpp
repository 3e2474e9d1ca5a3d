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

// Sets the renderer up for a measuring pass of drawing and, as it ends (whether the pass
// returns or a host it calls throws), gives the drawing and the renderer back as they were:
// the pass spends nothing of the drawing's budget (the pass drawn after it spends) and leaves
// no pass in progress, which would keep every later draw from telling what it leaves out. The
// colour and line weight it selected never reached the host of the real pass, so that pass
// selects them anew. Glyphs are filled as their hulls there, so what the pass recorded into
// the display-list cache is never replayed.
class MeasuringPassState {
 public:
  MeasuringPassState(HctDrawing* drawing, HctViewState* view, void* measuringUser)
      : drawing_(drawing), view_(view), state_(hctRenderState()), host_(drawing->userValue),
        piecesLeft_(state_->hatchBudget.piecesLeft), cellsDrawn_(state_->cellsDrawn) {
    drawing->userValue = measuringUser;
    hctQuietHatchBudget(true);
    state_->measuringPass = 1;
    hctForgetBlockFrames();
  }
  ~MeasuringPassState() {
    hctForgetBlockFrames();
    state_->measuringPass = 0;
    hctQuietHatchBudget(false);
    state_->hatchBudget.piecesLeft = piecesLeft_;
    state_->cellsDrawn = cellsDrawn_;
    hctInvalidateViewCache(drawing_);
    drawing_->userValue = host_;
    view_->lastColor = -1;
    view_->lastLineweight = -1;
  }
  MeasuringPassState(const MeasuringPassState&) = delete;
  MeasuringPassState& operator=(const MeasuringPassState&) = delete;

 private:
  HctDrawing* drawing_;
  HctViewState* view_;
  HctRenderState* state_;
  void* host_;
  double piecesLeft_;
  int64_t cellsDrawn_;
};

// Draws the layout with the drawing's calls reaching the measuring user value, so that only
// its bounds are gathered. Kept out of line, so that a profile shows the pass apart from the
// draw after it. The hulls its glyphs ask for are kept for the whole pass: a text whose
// glyphs all have theirs kept may be told to add nothing to the bounds
// (detail/measured_text_skip.h).
[[gnu::noinline]] int32_t measuringPass(HctDrawing* drawing, HctViewState* view, void* measuringUser) {
  const MeasuringPassState pass(drawing, view, measuringUser);
  const HctGlyphHullScope hulls;
  return hctDrawView(drawing);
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
