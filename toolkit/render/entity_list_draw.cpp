// The walk of one layout block: the work records, the top-level state handed to the
// dispatcher and the external references the walk deferred.
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/list.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/entity_dispatch.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/detail/view_matrix.h"
#include "toolkit/render/detail/xref_draw.h"
#include "toolkit/render/view_setup.h"

namespace {

// The multiline linetype indexes that stand for BYBLOCK and BYLAYER.
constexpr int16_t kMlineByBlockIndex = 32766;
constexpr int16_t kMlineByLayerIndex = 32767;

void reportNoMemory(int32_t code) {
  hctSetLastError(code);
  hctReportFatal(2);
}

// The work records of one walk, freed together (as the walk ends, whether it returns or a
// host it calls throws).
struct WalkBuffers {
  WalkBuffers() = default;
  WalkBuffers(const WalkBuffers&) = delete;
  WalkBuffers& operator=(const WalkBuffers&) = delete;
  ~WalkBuffers() { release(); }

  HctPendingXref* pending = nullptr;
  HctLinetypeRecord* linetype = nullptr;  // the first linetype record
  HctList* deferred = nullptr;
  HctBlob* pathChain = nullptr;

  // Allocates every record. False (what was made is freed by release) on memory shortage.
  bool allocate(HctDrawing* drawing) {
    pending = static_cast<HctPendingXref*>(hctSysMalloc(sizeof(HctPendingXref)));
    if (!pending) {
      reportNoMemory(kHctErrGeneral);
      return false;
    }
    linetype = static_cast<HctLinetypeRecord*>(hctSysMalloc(sizeof(HctLinetypeRecord)));
    if (!linetype) {
      reportNoMemory(kHctErrDriverLinetype);
      return false;
    }
    deferred = hctListNew();
    pathChain = hctBlobNew(kHctDefaultChunkSize);
    if (!deferred || !pathChain || !hctAppendDrawingPath(pathChain, drawing)) {
      reportNoMemory(kHctErrGeneral);
      return false;
    }
    return true;
  }

  void release() {
    hctSysFree(pending);
    hctSysFree(linetype);
    hctFreePendingXrefList(deferred);
    if (pathChain) hctBlobFree(pathChain);
    pending = nullptr;
    linetype = nullptr;
    deferred = nullptr;
    pathChain = nullptr;
  }
};

// What the walk of a layout block sets in the renderer and the view while it lasts, given back
// as it ends, whether it returns or a host it calls throws.
class LayoutWalkScope {
 public:
  LayoutWalkScope(HctRenderState* state, HctViewState* view, HctDrawing* drawing)
      : state_(state), view_(view), drawing_(drawing), previousDrawing_(state->currentDrawing),
        previousPending_(state->pendingXref), paperMode_(view->paperMode) {
    state->currentDrawing = drawing;
  }
  ~LayoutWalkScope() {
    view_->deferredXrefs = nullptr;
    state_->pendingXref = previousPending_;
    view_->layoutBlockFlag = 0;
    hctSetPaperSpaceMode(drawing_, paperMode_);
    state_->currentDrawing = previousDrawing_;
  }
  LayoutWalkScope(const LayoutWalkScope&) = delete;
  LayoutWalkScope& operator=(const LayoutWalkScope&) = delete;

 private:
  HctRenderState* state_;
  HctViewState* view_;
  HctDrawing* drawing_;
  HctDrawing* previousDrawing_;
  HctPendingXref* previousPending_;
  uint8_t paperMode_;
};

// Pending-record defaults: colour 7, depth 0, line weight 0, nothing skipped.
void resetPending(HctPendingXref* pending) {
  std::memset(pending, 0, sizeof *pending);
  pending->colour = 7;
  hctMatrixSetIdentity(&pending->transform);
}

}  // namespace

void hctReadFirstRecords(HctDrawing* drawing, HctViewState* view, HctLinetypeRecord* linetype) {
  HctLayerRecord layer{};
  view->firstLayer = hctRewindLayers(drawing) && hctNextLayer(drawing, &layer) ? layer.handle
                                                                               : kHctNullHandle;
  std::memset(linetype, 0, sizeof *linetype);
  if (!hctRewindLinetypes(drawing) || !hctNextLinetype(drawing, linetype)) {
    std::memset(linetype, 0, sizeof *linetype);
    hctInitLinetypeRecord(linetype);
  }
  view->firstLinetype = linetype->handle;
}

int32_t hctDrawEntityList(HctDrawing* drawing, HctList* entityList, const HctSortTable* sortTable) {
  HctRenderState* state = hctRenderState();
  HctViewState* view = hctViewOf(drawing);
  if (!state || !view || !entityList) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  WalkBuffers buffers;
  if (!buffers.allocate(drawing)) return 0;
  hctSelectColor(drawing, -1);
  const LayoutWalkScope scope(state, view, drawing);
  const HctHeader* header = hctHeaderOf(drawing);
  view->storedLtscale = header ? header->ltscale : 1.0;
  state->xrefName[0] = '\0';

  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  hctRewindEntities(entityList);
  view->primitiveCounter = 1;
  // No sequence of an earlier pass (the measuring pass draws the same numbers) may pass for
  // the first one of this pass: its pattern would go on from where that pass left it.
  view->lastPatternSequence = 0;
  view->deferredXrefs = buffers.deferred;
  resetPending(buffers.pending);
  state->pendingXref = buffers.pending;
  view->mlineByBlockIndex = kMlineByBlockIndex;
  view->mlineByLayerIndex = kMlineByLayerIndex;
  for (int32_t i = 0; i < view->recordCount; ++i) {
    view->records[i].scale = view->records[i].workingScale = hctViewportScale(view->records[i].matrix);
  }
  hctReadFirstRecords(drawing, view, buffers.linetype);

  const HctDrawCall call{drawing,  entityList, identity, 7, buffers.linetype, drawing, nullptr, 0,
                         0,        0,          buffers.pending->skipMask,     buffers.pathChain,
                         sortTable, 0};
  const int32_t result = hctDrawEntity(call);
  if (hctListCount(entityList) > 0) hctDrawDeferredXrefs(drawing, buffers.deferred);
  return result;
}

int32_t hctFetchEntity(HctDrawing* drawing, HctList* entityList, int16_t depth,
                       HctEntityHeader* header, HctEntityData* data) {
  if (!header || !hctNextEntity(entityList, header, data)) return 0;
  const HctViewState* view = hctViewOf(drawing);
  if (depth != 0 && view && header->type != kHctEntAttrib && header->layer == view->firstLayer &&
      !hctHandleIsNull(view->layerZeroSubstitute)) {
    header->layer = view->layerZeroSubstitute;
  }
  const HctRenderState* state = hctRenderState();
  if (state && state->procs.entityFilter) {
    state->procs.entityFilter(header, data, hctUserValue(drawing));
  }
  return 1;
}

int32_t hctSkipToSequenceEnd(HctDrawing* drawing, HctList* entityList, HctEntityHeader* header,
                             HctEntityData* data) {
  if (!header) return 0;
  while (hctNextEntity(entityList, header, data)) {
    if (header->type != kHctEntSeqEnd) continue;
    const HctRenderState* state = hctRenderState();
    if (state && state->procs.entityFilter) {
      state->procs.entityFilter(header, data, hctUserValue(drawing));
    }
    return 1;
  }
  return 0;
}
