/*
 * Creates a drawing, frees it with what it owns, and hands out its handles, header and a few
 * simple properties. A new drawing starts zero-filled; its record lists, first handle and empty
 * cache marks are then set on top. Freeing follows a fixed order: the handle map is reset before
 * the records go, and a stream is freed before the blob paired with it.
 */
#include "toolkit/core/drawing.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/font.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/header.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/list.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/block_lookup.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/zeroed_alloc.h"

namespace {


// The record list fields of a drawing in creation order.
template <class Visit>
void forEachListField(HctDrawing* d, Visit visit) {
  // Creation and clean-up both walk this table, so a list named here is made and freed alike. A
  // visitor that returns false stops the walk.
  HctList** fields[] = {&d->layers, &d->linetypes, &d->ucsTable, &d->views, &d->vports, &d->vpEntHeaders,
                        &d->dimStyles, &d->appIds, &d->blocks, &d->classes, &d->textStyles, &d->objects,
                        &d->viewportIndex};
  for (HctList** field : fields)
    if (!visit(field)) return;
}

// Frees one font of the drawing's list and what it owns.
void freeFont(HctFont* font) {
  // The page buffers go before the array that points to them.
  for (uint16_t i = 0; font->pages != nullptr && i < font->pageCount; ++i) hctSysFree(font->pages[i].buffer);
  hctSysFree(font->pages);
  hctSysFree(font->shapeIndex);
  hctSysFree(font->bigIndex);
  hctStreamFree(font->bigReader);
  hctBlobFree(font->bigData);
  hctSysFree(font);
}

}  // namespace

int hctCreateDrawingLists(HctDrawing* drawing) {
  if (drawing == nullptr) return 0;
  bool made = true;
  // The lambda stores the new list and tests it in one step, so the walk stops at the first
  // failure. Later fields keep what they held, and the clean-up below visits them too, so the
  // drawing must come in with these fields zeroed.
  forEachListField(drawing, [&made](HctList** field) { return made = (*field = hctListNew()) != nullptr; });
  if (made) return 1;
  hctFreeTableLists(drawing);
  hctSetLastError(kHctErrListMemory);
  return 0;
}

void hctFreeTableLists(HctDrawing* drawing) {
  if (drawing == nullptr) return;
  forEachListField(drawing, [](HctList** field) {
    hctListFree(*field);
    *field = nullptr;
    return true;
  });
}

HctDrawing* hctNewDrawing() {
  // Set ahead of the work and cleared only at the end, so that a failed allocation leaves this
  // error behind.
  hctSetLastError(kHctErrNewDrawing);
  auto* drawing = static_cast<HctDrawing*>(hctSysZeroAlloc(sizeof(HctDrawing)));
  if (drawing == nullptr) {
    hctReportFatal(2);
    return nullptr;
  }
  if (!hctCreateDrawingLists(drawing)) {
    hctSysFree(drawing);
    // hctCreateDrawingLists has set its own error by now, so this one is put back.
    hctSetLastError(kHctErrNewDrawing);
    return nullptr;
  }
  drawing->nextHandle = hctHandleFromU32(1);
  // The zero fill would leave position at 0, which stands for a remembered answer.
  for (HctReferenceCache& cache : drawing->referenceCaches) cache.position = -1;
  hctSetLastError(kHctErrNone);
  return drawing;
}

int hctFreeDrawing(HctDrawing* drawing) {
  if (drawing == nullptr) return 0;
  // Fonts still in the drawing's list after the hook are freed by the loop further down.
  if (const HctDrawingFontsFreeProc freeFonts = hctReaderHooks().drawingFontsFree) freeFonts(drawing);
  // Each sub-drawing is freed whole by this same function, its own external references included.
  // The second bound keeps a count above the array size from reading past its end.
  for (int16_t i = 0; i < drawing->xrefCount && i < kHctMaxXrefDrawings; ++i) hctFreeDrawing(drawing->xrefDrawings[i]);
  drawing->xrefCount = 0;
  // The whole map goes at once: freeing the lists then unregisters no handle one by one.
  hctResetHandleMap(&drawing->handleMap);
  hctFreeObjects(drawing);
  hctFreeBlocks(drawing);  // every block's entity list but the two space lists
  hctFreeBlockLookups(drawing);
  hctFreeEntityList(drawing, drawing->modelSpace);
  hctFreeEntityList(drawing, drawing->paperSpace);
  hctListFree(drawing->modelSpace);
  hctListFree(drawing->paperSpace);
  drawing->modelSpace = drawing->paperSpace = nullptr;
  for (HctBlob*& preview : drawing->previews) hctReleaseBlob(&preview);
  hctFreeViewportIndex(drawing);
  hctFreeVpEntHeaders(drawing);
  hctFreeDimStyles(drawing);
  hctFreeTextStyles(drawing);
  hctFreeViews(drawing);
  hctFreeAppIds(drawing);
  hctFreeUcsTable(drawing);
  hctFreeVports(drawing);
  hctFreeClasses(drawing);
  hctFreeLayers(drawing);
  hctFreeLinetypes(drawing);
  hctReleaseBlob(&drawing->dxfBlockPositions);
  hctReleaseBlob(&drawing->dxfViewportPositions);
  hctStreamFree(drawing->deferredStream);
  hctReleaseBlob(&drawing->deferredBlob);
  hctFreePendingXdata(drawing);
  hctFreeEntitiesTextsCounted(drawing);
  hctFreeKeptNames(drawing);
  if (drawing->textState != nullptr && drawing->freeTextState != nullptr) drawing->freeTextState(drawing);
  hctStreamFree(drawing->objectMapStream);
  hctReleaseBlob(&drawing->objectMapBlob);
  hctStreamFree(drawing->polylineConversion.stream);
  hctReleaseBlob(&drawing->polylineConversion.blob);
  // The list head moves on before the font is freed, because the link to the next one lies inside
  // it.
  while (HctFont* font = drawing->fonts) {
    drawing->fonts = font->next;
    freeFont(font);
  }
  hctSysFree(drawing->classEntityFlags);
  hctSysFree(drawing->resolvedPath);
  hctSysFree(drawing->header);
  if (drawing->file != nullptr) hctSysFclose(drawing->file);
  hctSysFree(drawing);
  return 1;
}

int hctCreateHeader(HctDrawing* drawing) {
  if (drawing == nullptr) return 0;
  // An existing header is kept as it is, so a second call does not reset its values to the
  // defaults.
  if (drawing->header != nullptr) return 1;
  static_assert(sizeof(HctHeader) == kHctHeaderBlockSize, "the header block is 8,056 bytes");
  auto* header = static_cast<HctHeader*>(hctSysMalloc(sizeof(HctHeader)));
  if (header == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  hctSetDefaultHeader(header);
  // The block is attached only after its defaults are set; from then on hctFreeDrawing frees it.
  drawing->header = header;
  return 1;
}

int hctNewHandle(HctDrawing* drawing, HctHandle* out) {
  if (drawing == nullptr || out == nullptr) return 0;
  // *out may already have been written when this returns 0, so callers must go by the result.
  return hctTakeNextHandle(&drawing->nextHandle, out) == 1 && !hctHandleIsNull(*out) ? 1 : 0;
}

int16_t hctSourceFormat(const HctDrawing* drawing) { return drawing != nullptr ? drawing->sourceFormat : 0; }

// The fallback is -1 because 0 is a real version index.
int16_t hctFileVersionIndex(const HctDrawing* drawing) { return drawing != nullptr ? drawing->versionIndex : -1; }

HctHeader* hctHeaderOf(const HctDrawing* drawing) { return drawing != nullptr ? drawing->header : nullptr; }

int hctSpaceBlockHandle(const HctDrawing* drawing, HctHandle* handle, int which) {
  // Other values of which are refused here, because the choice below would take anything but 0 as
  // model space.
  if (drawing == nullptr || handle == nullptr || (which != 0 && which != 1)) return 0;
  const HctHandle& space = which == 0 ? drawing->paperSpaceBlock : drawing->modelSpaceBlock;
  if (hctHandleIsNull(space)) return 0;
  *handle = space;
  return 1;
}
