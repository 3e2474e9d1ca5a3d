/*
 * Answers what the measuring pass asks before it counts a fill or text instead of drawing it:
 * whether the drawing could matter to anything but the bounds, whether it goes to record 0 alone,
 * and whether a glyph's kept hull can stand in for the glyph.
 */
#include "toolkit/render/detail/measured_draw_unseen.h"

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/block_frames.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

bool hctMeasuredDrawUnseen(const HctDrawing* drawing, const HctViewState* view) {
  const HctRenderState* state = hctRenderState();
  return state != nullptr && hctFillsOnlyMeasured() && view != nullptr && view->root == drawing &&
         state->currentCache == nullptr && !hctKeepingFrame() && !hctClipInForce(view);
}

bool hctMeasuredInRecordZeroAlone(const HctViewState* view, int32_t first, int32_t last) {
  return first == 0 && last == 0 && hctRecordDrawn(view, 0);
}

bool hctMeasuredInRecordZeroAlone(const HctViewState* view, const HctEntityHeader& entity) {
  // Starts as an empty range, so one left unset fails the test for record 0.
  int32_t first = 0, last = -1;
  hctRecordRange(view, (entity.flags & kHctEntFlagPaperSpace) != 0, &first, &last);
  return hctMeasuredInRecordZeroAlone(view, first, last);
}

bool hctKeptFilledHull(HctGlyphOutlineProc proc, uint32_t code, const HctFontRequest* request, void* user,
                       HctGlyphShape* shape, const HctRingBox** hull) {
  if (!hctKeptGlyphHull(proc, code, request, user, shape, hull) || *hull == nullptr) return false;
  // A hull without points passes, as it has nothing to fill; one or two points enclose no area and
  // are refused.
  return shape->hullCount == 0 ||
         (shape->hullCount >= 3 && (shape->kind & kHctGlyphFill) != 0 && hctRingBoxFinite(**hull));
}
