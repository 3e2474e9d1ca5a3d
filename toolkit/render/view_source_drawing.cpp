// The view source of a loaded drawing: header values, the "*ACTIVE" viewport-table record,
// the "ACAD" application id and the VIEWPORT entities of the layout block.
#include <cstring>
#include <new>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/header.h"
#include "toolkit/core/names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/view_source.h"

namespace {

// The viewports of the last set-up; valid until the next one.
std::vector<HctViewportEntity> gBlockViewports;
std::vector<HctViewportEntity> gListViewports;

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

// VIEWPORT entities of a list in order, the first live one with id 1 moved to the front.
// False on memory shortage.
bool collectViewports(HctList* list, std::vector<HctViewportEntity>* out) {
  out->clear();
  if (!list || !hctRewindEntities(list)) return true;
  HctEntityHeader header{};
  auto* data = new (std::nothrow) HctEntityData;
  if (!data) return false;
  bool ok = true;
  try {
    while (hctNextEntity(list, &header, data)) {
      if (header.type != kHctEntViewport) continue;
      out->push_back(HctViewportEntity{header.handle, header.layer, data->viewport});
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  delete data;
  for (size_t k = 0; k < out->size(); ++k) {
    const HctViewportData& v = (*out)[k].data;
    if (v.number == 1 && !(v.statusFlags & kHctViewportOff)) {
      if (k > 0) {
        const HctViewportEntity sheet = (*out)[k];
        out->erase(out->begin() + static_cast<std::ptrdiff_t>(k));
        out->insert(out->begin(), sheet);
      }
      break;
    }
  }
  return ok;
}

HctList* layoutList(HctDrawing* drawing, const HctHandle& layoutBlock) {
  if (hctHandleIsNull(layoutBlock) || layoutBlock == drawing->paperSpaceBlock) {
    return drawing->paperSpace;
  }
  HctBlockRecord block{};
  return hctGetBlockByHandle(drawing, layoutBlock, &block) ? block.entities : nullptr;
}

}  // namespace

// The registered default: reads what a loaded drawing holds. 0 without a header block.
int32_t hctDrawingViewSource(HctDrawing* drawing, HctHandle layoutBlock, HctViewSource* source) {
  const HctHeader* header = drawing ? hctHeaderOf(drawing) : nullptr;
  if (!header) return 0;
  source->tileMode = header->tilemode;
  source->extMin = header->extmin;
  source->extMax = header->extmax;
  source->pextMin = header->pextmin;
  source->pextMax = header->pextmax;
  source->paperSpaceBlock = drawing->paperSpaceBlock;
  hctFindAppIdByName(drawing, "ACAD", &source->acadAppId);
  readActiveViewport(drawing, source);
  source->layoutIsDefaultPaperBlock =
      hctHandleIsNull(layoutBlock) || layoutBlock == drawing->paperSpaceBlock;
  if (!collectViewports(layoutList(drawing, layoutBlock), &gBlockViewports) ||
      !collectViewports(drawing->paperSpace, &gListViewports)) {
    gBlockViewports.clear();
    gListViewports.clear();
  }
  source->blockViewportCount = static_cast<int32_t>(gBlockViewports.size());
  source->blockViewports = gBlockViewports.data();
  source->listViewportCount = static_cast<int32_t>(gListViewports.size());
  source->listViewports = gListViewports.data();
  return 1;
}
