#include "toolkit/render/view_draw.h"

#include "toolkit/render/detail/display_cache.h"

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/hatch_budget.h"
#include "toolkit/render/draw_budget.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"

namespace {

// The output bounds' reset values (view_setup.cpp).
constexpr double kBoundsReset = 1e300;

// One block drawn by the layout: its handle and whether it is the layout's own block.
struct LayoutBlock {
  HctHandle handle;
  uint8_t isLayoutBlock;
};

// The entity list of a layout block; the space lists stand in for space blocks without a
// record (older files).
HctList* blockList(HctDrawing* drawing, const LayoutBlock& block) {
  HctList* list = hctHandleIsNull(block.handle) ? nullptr : hctSearchBlockByHandle(drawing, block.handle);
  if (list) return list;
  return block.isLayoutBlock ? drawing->paperSpace : drawing->modelSpace;
}

// The block of the layout being drawn: the view's layout block, else the paper-space block.
HctHandle layoutBlockOf(const HctDrawing* drawing, const HctViewState* view) {
  return hctHandleIsNull(view->layoutBlock) ? drawing->paperSpaceBlock : view->layoutBlock;
}

void reportProgress(HctDrawing* drawing, int16_t percent) {
  const HctRenderState* state = hctRenderState();
  if (state && state->procs.viewProgress) state->procs.viewProgress(percent, hctUserValue(drawing));
}

// Draws one block with its draw order; the layout-block flag is set while the layout's own
// block is drawn. The walk's result.
int32_t drawLayoutBlock(HctDrawing* drawing, HctViewState* view, const LayoutBlock& block) {
  HctList* list = blockList(drawing, block);
  if (!list) return 1;  // a layout without entities
  HctSortTable order;
  hctReadSortEnts(drawing, list, block.handle, &order);
  view->layoutBlockFlag = block.isLayoutBlock;
  const int32_t result = hctDrawEntityList(drawing, list, order.count > 0 ? &order : nullptr);
  view->layoutBlockFlag = 0;
  hctSortTableFree(&order);
  return result;
}

// 1 when the output bounds moved away from their reset values.
bool boundsGathered(const HctViewState* view) {
  return view->boundsMinX < kBoundsReset && view->boundsMinY < kBoundsReset &&
         view->boundsMaxX > -kBoundsReset && view->boundsMaxY > -kBoundsReset;
}

}  // namespace

namespace {

// Draws the layout's blocks through the device procedures in place.
int32_t drawLayout(HctDrawing* drawing) {
  HctRenderState* state = hctRenderState();
  HctViewState* view = hctViewOf(drawing);
  hctResetDevicePen();
  const LayoutBlock model{drawing->modelSpaceBlock, 0};
  const LayoutBlock layout{layoutBlockOf(drawing, view), 1};
  view->totalEntities = hctListCount(blockList(drawing, layout)) +
                        hctListCount(blockList(drawing, model));
  view->drawnEntities = 0;
  view->progress = 0;
  reportProgress(drawing, 0);

  hctUnloadLayoutPlotStyle(drawing);
  bool viewportsFirst = false;
  if (hctReadLayoutObject(drawing)) {
    hctLoadPlotStyle(drawing);
    viewportsFirst = (view->layout.plotSettings.plotLayoutFlags & kHctPlotViewportsFirst) != 0;
  }
  const LayoutBlock& first = viewportsFirst ? model : layout;
  const LayoutBlock& second = viewportsFirst ? layout : model;
  int32_t result = drawLayoutBlock(drawing, view, first);
  if (result) result = drawLayoutBlock(drawing, view, second);

  if (result && state->switches[1] != 0 && boundsGathered(view)) view->extentsGathered = 1;
  hctComputeViewTransform(drawing, &view->zoomExtents);
  reportProgress(drawing, 100);
  hctUnloadLayoutPlotStyle(drawing);
  return result;
}

}  // namespace

int32_t hctDrawView(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!hctRenderState() || !view) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  hctClearDrawStop();
  hctBeginHatchBudget();
  const int32_t result = view->displayListCache && view->root == drawing ? hctDrawCachedView(drawing, &drawLayout)
                                                                         : drawLayout(drawing);
  hctEndHatchBudget();
  return result;
}

int32_t hctDrawBlock(HctDrawing* drawing, const HctHandle& blockHandle) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !hctRenderState()) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  HctList* list = hctSearchBlockByHandle(drawing, blockHandle);
  if (!list) {
    hctSetLastError(kHctErrFindBlock);
    return 0;
  }
  view->totalEntities = hctListCount(list);
  view->drawnEntities = 0;
  hctClearDrawStop();
  hctBeginHatchBudget();
  const int32_t result = hctDrawEntityList(drawing, list, nullptr);
  hctEndHatchBudget();
  return result;
}
