// The deferred pass of a layout walk: each external reference met is opened (once per
// root drawing), set up with the walk's viewports and the clips in force, its tables
// prefixed with the reference's name, drawn, and put back as it was.
#include "toolkit/render/detail/xref_draw.h"

#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/entity_dispatch.h"
#include "toolkit/render/detail/pending_xrefs.h"
#include "toolkit/render/detail/spatial_clip.h"
#include "toolkit/render/detail/xref_tables.h"
#include "toolkit/render/view_setup.h"

namespace {

// What the walk of the root drawing hands to every external drawing it draws.
struct ParentWalk {
  HctDrawing* drawing;
  HctViewState* view;
  HctRenderState* state;
  void* user;
};

// What an external drawing's draw changes and puts back.
struct SavedDrawing {
  HctSavedTables tables;
  std::unique_ptr<HctHeader> header;
};

void tell(HctXrefDrawingProc proc, HctDrawing* external, void* user) {
  if (proc) proc(external, user);
}

// The entity list of the drawing's model space.
HctList* modelSpaceOf(HctDrawing* drawing) {
  HctList* list = hctHandleIsNull(drawing->modelSpaceBlock)
                      ? nullptr
                      : hctSearchBlockByHandle(drawing, drawing->modelSpaceBlock);
  return list ? list : drawing->modelSpace;
}

// The parent's drawing settings an external drawing is drawn with.
void takeParentHeader(const ParentWalk& parent, HctHeader* header) {
  const HctHeader* from = hctHeaderOf(parent.drawing);
  if (!from || !header) return;
  header->attmode = from->attmode;
  header->qtextmode = from->qtextmode;
  header->fillmode = from->fillmode;
  header->pdmode = from->pdmode;
  header->pdsize = from->pdsize;
  header->psltscale = from->psltscale;
  header->splframe = from->splframe;
  header->ltscale = parent.view->storedLtscale;
  header->pstylemode = from->pstylemode;
}

// The walk's viewport records with a fresh clip stack of their own outlines. The boundary
// blobs stay the parent's (forgetBorrowed clears them before the view ends).
void copyViewports(const HctViewState& parent, HctViewState* view) {
  while (view->clipRecords) hctPopClipRecord(view);
  while (view->clipNodes) hctPopClipNode(view);
  for (HctViewportRecord& record : view->records) {
    if (record.clipBoundary) hctBlobFree(record.clipBoundary);
  }
  std::memcpy(view->records, parent.records, sizeof view->records);
  view->recordCount = parent.recordCount;
  view->viewportCount = parent.viewportCount;
  view->paperMode = parent.paperMode;
  view->enabledMask = parent.enabledMask;
  view->xclipFrame = parent.xclipFrame;
  view->imageFrame = parent.imageFrame;
  view->wipeoutFrame = parent.wipeoutFrame;
  hctPushClipNode(view, nullptr, nullptr);
}

void forgetBorrowed(HctViewState* view) {
  for (HctViewportRecord& record : view->records) record.clipBoundary = nullptr;
  view->plotStyles = nullptr;
}

// Pushes the clips in force when the reference was met, oldest first; the reference's own
// clip gets its polygon now, its transform moved by the drawing's -INSBASE.
void replayClips(HctDrawing* external, const HctPendingXref& record, const HctPoint3d& base) {
  std::vector<const HctClipRecord*> chain;
  for (const HctClipRecord* clip = record.clipRecords; clip; clip = clip->next) chain.push_back(clip);
  HctViewState* view = hctViewOf(external);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const HctClipRecord& clip = **it;
    HctMatrix transform = clip.blockTransform;
    HctHandle second = clip.secondHandle;
    if (clip.filterDrawing == record.insertDrawing && !hctHandleIsNull(second) &&
        second == record.insertHandle) {
      hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &transform);
      second = kHctNullHandle;
    }
    hctPushSpatialClip(external, view, clip.filterDrawing, clip.filterHandle, second, transform);
  }
}

// Draws the external drawing's model space under the record. The walk's result.
int32_t drawModelSpace(const ParentWalk& parent, HctDrawing* external, HctPendingXref* record) {
  HctViewState* view = hctViewOf(external);
  const HctHeader* header = hctHeaderOf(external);
  const HctPoint3d base = header ? header->insbase : HctPoint3d{};
  view->skipMask = record->skipMask;
  view->layoutBlockFlag = static_cast<uint8_t>(record->layoutBlockFlag != 0);
  view->storedLtscale = parent.view->storedLtscale;
  view->plotStyles = parent.view->plotStyles;
  view->mlineByBlockIndex = parent.view->mlineByBlockIndex;
  view->mlineByLayerIndex = parent.view->mlineByLayerIndex;
  copyViewports(*parent.view, view);
  replayClips(external, *record, base);
  auto firstLinetype = std::make_unique<HctLinetypeRecord>();
  hctReadFirstRecords(external, view, firstLinetype.get());
  HctMatrix transform = record->transform;
  hctMatrixPreTranslate({-base.x, -base.y, -base.z}, &transform);
  HctList* list = modelSpaceOf(external);
  if (!list) return 1;
  hctRewindEntities(list);
  HctDrawing* linetypeOwner = record->insertDrawing ? record->insertDrawing : parent.drawing;
  const HctDrawCall call{external, list, transform, record->colour, &record->linetype,
                         linetypeOwner, record->hasPlotStyle ? &record->plotStyle : nullptr,
                         record->lineWeight, 0, static_cast<int16_t>(record->xrefLevel + 1),
                         record->skipMask, record->pathChain, nullptr, 1};
  parent.state->currentDrawing = external;
  const int32_t result = hctDrawEntity(call);
  parent.state->currentDrawing = parent.drawing;
  return result;
}

// Draws one external reference: open, begin, set up, prefix, draw, put back, end.
void drawOne(const ParentWalk& parent, HctPendingXref* record) {
  HctRenderState* state = parent.state;
  std::memcpy(state->xrefName, record->blockName, sizeof record->blockName);
  state->xrefName[sizeof record->blockName - 1] = '\0';
  if (state->procs.xrefInsert) {
    const HctXrefInsertRecord insert{record->insertDrawing, record->insertHandle};
    state->procs.xrefInsert(record->path, &insert, parent.user);
  }
  HctDrawing* root = parent.view->root ? parent.view->root : parent.drawing;
  HctDrawing* external = hctOpenXrefDrawing(root, record->path);
  // A drawing that already has a view is being drawn (or is the root): never set it up twice.
  if (!external || external->viewState) {
    if (state->procs.xrefFailed) state->procs.xrefFailed(record->path, parent.user);
    return;
  }
  tell(state->procs.xrefBegin, external, parent.user);
  const HctRect rect{0, 0, 100, 100};
  SavedDrawing saved;
  HctHeader* header = hctHeaderOf(external);
  if (header) saved.header = std::make_unique<HctHeader>(*header);
  if (!hctSetupView(external, nullptr, &rect, nullptr, root, nullptr) ||
      !hctSaveTableState(external, &saved.tables)) {
    hctEndView(external);
    if (state->procs.xrefFailed) state->procs.xrefFailed(record->path, parent.user);
    tell(state->procs.xrefEnd, external, parent.user);
    return;
  }
  void* externalUser = external->userValue;
  external->userValue = parent.drawing->userValue;
  std::memcpy(hctViewOf(external)->xrefPrefix, record->blockName, sizeof record->blockName);
  hctPrefixXrefTables(external, root, *record, record->blockName);
  takeParentHeader(parent, header);
  drawModelSpace(parent, external, record);
  hctRestoreTableState(external, saved.tables);
  if (header && saved.header) *header = *saved.header;
  forgetBorrowed(hctViewOf(external));
  hctEndView(external);
  external->userValue = externalUser;
  tell(state->procs.xrefEnd, external, parent.user);
}

}  // namespace

void hctDrawDeferredXrefs(HctDrawing* drawing, HctList* deferred) {
  HctRenderState* state = hctRenderState();
  HctViewState* view = hctViewOf(drawing);
  if (!state || !view || hctListCount(deferred) == 0) return;
  auto record = std::make_unique<HctPendingXref>();
  const ParentWalk parent{drawing, view, state, hctUserValue(drawing)};
  const uint8_t paperMode = view->paperMode;
  state->xrefPass = 1;
  while (hctPopPendingXref(deferred, record.get())) {
    record->path[sizeof record->path - 1] = '\0';
    drawOne(parent, record.get());
    hctReleasePendingXref(record.get());
  }
  state->xrefPass = 0;
  state->xrefName[0] = '\0';
  state->currentDrawing = drawing;
  hctSetPaperSpaceMode(drawing, paperMode);
}
