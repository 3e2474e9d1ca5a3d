// The view source of a loaded drawing: header values, the "*ACTIVE" viewport-table record,
// the "ACAD" application id, the VIEWPORT entities of the layout block and, for a paper
// layout, what its LAYOUT object says (extents, plot paper units).
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/header.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/list.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/detail/render_work.h"
#include "toolkit/render/detail/view_source.h"
#include "toolkit/render/render_state.h"
#include "toolkit/core/table_records.h"

namespace {

constexpr int16_t kFirstPaperVersion = 4;  // files with paper space

void readActiveViewport(HctDrawing* drawing, HctViewSource* source) {
  if (!hctRewindVports(drawing)) return;
  HctVportRecord record{};
  while (hctNextVport(drawing, &record)) {
    if (record.deleted || hctStrCmpNoCase(record.name, "*ACTIVE") != 0) continue;
    source->hasActive = 1;
    source->active = {record.viewDirection, record.viewTarget,     record.viewCenter,
                      record.viewHeight,    record.viewMode,       record.twistAngle,
                      record.aspectRatio};
    return;
  }
}

// Relinks the first live VIEWPORT with id 1 (the sheet) at the head of list, so that the
// stored layout draws it first. Nothing changes when it is first already, is missing, or
// a node cannot be unpacked (the walk stops there).
void moveSheetFirst(HctList* list) {
  if (!list) return;
  auto* data = new (std::nothrow) HctEntityData;
  if (!data) return;
  HctEntityHeader header{};
  for (HctListNode* node = hctListHead(list); node;) {
    HctListNode* next = nullptr;
    if (!hctReadEntityRecord(node, &header, data, &next)) break;
    if (header.type == kHctEntViewport && data->viewport.number == 1 &&
        !(data->viewport.statusFlags & kHctViewportOff)) {
      if (node != hctListHead(list)) {
        HctListNode* chain = hctListUnlinkNode(list, node);
        if (chain && hctListInsertFront(list, chain) != 1) hctListInsertAtEnd(list, chain);
      }
      break;
    }
    node = next;
  }
  delete data;
}

// The LAYOUT object a block record names; false when there is none or the object under
// that handle is of another type.
bool readLayout(HctDrawing* drawing, const HctBlockRecord& block, HctLayoutData* out) {
  if (hctHandleIsNull(block.layout)) return false;
  auto* record = new (std::nothrow) HctObjectRecord{};
  if (!record) return false;
  const uint16_t layoutType = hctClassLayout(drawing);
  const bool found = hctPeekObject(drawing, block.layout, record) && layoutType != 0 &&
                     static_cast<uint16_t>(record->type) == layoutType;
  if (found) *out = record->data.layout;
  delete record;
  return found;
}

// Paper layout preparation: the sheet viewport is moved first in the layout block, and the
// block's LAYOUT object gives the plot paper units and the header's PEXTMIN and PEXTMAX
// (non-finite extents are not copied). Each layout keeps its own extents, also those a newer
// program saved in an older file: the header's are those of one layout only.
void preparePaperLayout(HctDrawing* drawing, HctHandle layoutBlock, HctHeader* header,
                        HctViewSource* source) {
  if (hctHandleIsNull(layoutBlock)) layoutBlock = drawing->paperSpaceBlock;
  HctBlockRecord block{};
  if (!hctGetBlockByHandle(drawing, layoutBlock, &block)) return;
  moveSheetFirst(layoutBlock == drawing->paperSpaceBlock ? drawing->paperSpace : block.entities);
  HctLayoutData layout{};
  if (!readLayout(drawing, block, &layout)) return;
  source->plotPaperUnits = layout.plotSettings.paperUnits;
  if (hctIsFinitePoint(layout.extentsMin) && hctIsFinitePoint(layout.extentsMax)) {
    header->pextmin = layout.extentsMin;
    header->pextmax = layout.extentsMax;
  }
}

// The display-frame flag of the first object of a class (RASTERVARIABLES,
// WIPEOUTVARIABLES), or 1 when the drawing has none.
int16_t frameFlag(HctDrawing* drawing, uint16_t classNumber, bool raster) {
  HctObjectRecord record{};
  if (classNumber == 0) return 1;
  const HctHandle handle = hctFirstObjectOfType(drawing, classNumber);
  if (hctHandleIsNull(handle) || !hctPeekObject(drawing, handle, &record)) return 1;
  return raster ? record.data.rasterVariables.displayFrame
                : record.data.wipeoutVariables.displayFrame;
}

// Points the source at the VIEWPORT entities of the layout block and of the paper-space list,
// kept in the renderer's work areas until the next view is set up; none without a renderer,
// or when either list cannot be read.
void collectViewportLists(HctDrawing* drawing, HctHandle layoutBlock, HctViewSource* source) {
  HctRenderState* state = hctRenderState();
  if (!state) return;
  std::vector<HctViewportEntity>& block = state->work->blockViewports;
  std::vector<HctViewportEntity>& list = state->work->listViewports;
  if (!hctCollectViewports(hctLayoutList(drawing, layoutBlock), &block) ||
      !hctCollectViewports(drawing->paperSpace, &list)) {
    block.clear();
    list.clear();
  }
  source->blockViewportCount = static_cast<int32_t>(block.size());
  source->blockViewports = block.data();
  source->listViewportCount = static_cast<int32_t>(list.size());
  source->listViewports = list.data();
}

}  // namespace

// The registered default: reads what a loaded drawing holds. 0 without a header block.
int32_t hctDrawingViewSource(HctDrawing* drawing, HctHandle layoutBlock, HctViewSource* source) {
  HctHeader* header = drawing ? hctHeaderOf(drawing) : nullptr;
  if (!header) return 0;
  if (drawing->versionIndex >= kFirstPaperVersion && header->tilemode == 0) {
    preparePaperLayout(drawing, layoutBlock, header, source);
  }
  source->tileMode = header->tilemode;
  source->extMin = header->extmin;
  source->extMax = header->extmax;
  source->pextMin = header->pextmin;
  source->pextMax = header->pextmax;
  source->paperSpaceBlock = drawing->paperSpaceBlock;
  source->imageFrame = frameFlag(drawing, hctClassRasterVariables(drawing), true);
  source->wipeoutFrame = frameFlag(drawing, hctClassWipeoutVariables(drawing), false);
  // R2000 files keep XCLIPFRAME as a dictionary variable of the named-object dictionary.
  source->xclipFrame = static_cast<int16_t>(hctDictionaryVarInt(drawing, "XCLIPFRAME", 0));
  hctFindAppIdByName(drawing, "ACAD", &source->acadAppId);
  readActiveViewport(drawing, source);
  source->layoutIsDefaultPaperBlock =
      hctHandleIsNull(layoutBlock) || layoutBlock == drawing->paperSpaceBlock;
  collectViewportLists(drawing, layoutBlock, source);
  return 1;
}
