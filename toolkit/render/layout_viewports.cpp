// Which VIEWPORT entities give a paper layout's viewport records: read from a layout's lists,
// chosen for the renderer's view set-up and for what the session tells of a page.
#include "toolkit/render/layout_viewports.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/view_source.h"
#include "toolkit/render/render_state.h"

namespace {

constexpr int16_t kLastOlderVersion = 6;  // before R2000
// The records the drawing's paper-space list gives, one fewer than a layout block's.
constexpr int32_t kListRecords = kHctMaxViewportRecords - 1;

bool isSheet(const HctViewportData& viewport) {
  return viewport.number == 1 && (viewport.statusFlags & kHctViewportOff) == 0;
}

}  // namespace

bool hctCollectViewports(HctList* list, std::vector<HctViewportEntity>* out) {
  out->clear();
  if (!list || !hctRewindEntities(list)) return true;
  HctEntityHeader header{};
  auto* data = static_cast<HctEntityData*>(hctSysMalloc(sizeof(HctEntityData)));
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
  hctSysFree(data);
  for (size_t k = 0; k < out->size(); ++k) {
    if (!isSheet((*out)[k].data)) continue;
    if (k > 0) {
      const HctViewportEntity sheet = (*out)[k];
      out->erase(out->begin() + static_cast<std::ptrdiff_t>(k));
      out->insert(out->begin(), sheet);
    }
    break;
  }
  return ok;
}

HctList* hctLayoutList(HctDrawing* drawing, const HctHandle& layoutBlock) {
  if (hctHandleIsNull(layoutBlock) || layoutBlock == drawing->paperSpaceBlock) return drawing->paperSpace;
  HctBlockRecord block{};
  return hctGetBlockByHandle(drawing, layoutBlock, &block) ? block.entities : nullptr;
}

int32_t hctPaperViewports(int16_t versionIndex, const HctViewSource& source, const HctViewportEntity** chosen) {
  int32_t n = 0;
  for (int32_t k = 0; k < source.blockViewportCount && n < kHctMaxViewportRecords; ++k) {
    const HctViewportEntity& e = source.blockViewports[k];
    if (e.data.statusFlags & kHctViewportOff) continue;
    if (versionIndex <= kLastOlderVersion && source.layoutIsDefaultPaperBlock && e.data.on == 0) continue;
    chosen[n++] = &e;
  }
  if (n > 0) return n;
  const HctViewportEntity* const first = source.listViewports;
  const HctViewportEntity* const end = first + std::max(source.listViewportCount, 0);
  const HctViewportEntity* const sheet =
      std::find_if(first, end, [](const HctViewportEntity& e) { return e.data.number == 1; });
  if (sheet == end) return 0;  // without the sheet viewport the made-up sheet is record 0
  chosen[n++] = sheet;
  // The list gives at most kListRecords records, the sheet's among them; only the sheet
  // itself is passed over, another viewport of number 1 being one more record.
  for (const HctViewportEntity* e = first; e != end && n < kListRecords; ++e) {
    if (e == sheet || e->data.on == 0) continue;
    chosen[n++] = e;
  }
  return n;
}

bool hctLayoutViewports(HctDrawing* drawing, const HctHandle& layoutBlock, std::vector<HctViewportEntity>* out) {
  out->clear();
  std::vector<HctViewportEntity> block, list;
  // The paper-space list is read only when the layout block gives no record.
  if (!hctCollectViewports(hctLayoutList(drawing, layoutBlock), &block)) return false;
  HctViewSource source{};
  source.layoutIsDefaultPaperBlock = hctHandleIsNull(layoutBlock) || layoutBlock == drawing->paperSpaceBlock;
  source.blockViewportCount = static_cast<int32_t>(block.size());
  source.blockViewports = block.data();
  const HctViewportEntity* chosen[kHctMaxViewportRecords] = {};
  int32_t count = hctPaperViewports(drawing->versionIndex, source, chosen);
  if (count == 0) {
    if (!hctCollectViewports(drawing->paperSpace, &list)) return false;
    source.listViewportCount = static_cast<int32_t>(list.size());
    source.listViewports = list.data();
    count = hctPaperViewports(drawing->versionIndex, source, chosen);
  }
  try {
    for (int32_t o = 0; o < count; ++o) out->push_back(*chosen[o]);
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
  return true;
}
