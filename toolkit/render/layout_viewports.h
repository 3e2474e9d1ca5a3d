// The VIEWPORT entities a paper layout's page is drawn with: which of the layout block's (or,
// when it has none to draw, of the drawing's paper-space list) give the page's viewport
// records, in record order, and the layers each one freezes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/stream.h"

struct HctDrawing;
struct HctList;

// One VIEWPORT entity as view set-up reads it.
struct HctViewportEntity {
  HctHandle handle;
  HctHandle layer;
  HctViewportData data;
};

// The entity list of the layout whose block record has that handle: the drawing's paper-space
// list for the zero handle and the paper-space block's; null for a block the drawing lacks.
HctList* hctLayoutList(HctDrawing* drawing, const HctHandle& layoutBlock);

// The VIEWPORT entities whose records the renderer sets up for the page of the layout whose
// block record has that handle (the zero handle: the drawing's paper-space block), record 0
// first: at most kHctMaxViewportRecords of the layout block that are not off (for a file
// older than R2000 drawing its own paper-space block, nor of status number 0), the sheet (the
// first of number 1 not off) first; when the block has none, the sheet of the drawing's
// paper-space list (its first of number 1) and, in list order, its others not of status
// number 0, at most kHctMaxViewportRecords - 1 in all. None when neither gives a sheet,
// the page then being drawn on a made-up one. False, with none, when memory is short.
bool hctLayoutViewports(HctDrawing* drawing, const HctHandle& layoutBlock, std::vector<HctViewportEntity>* out);

// Calls visit with the handle of each layer the viewport's frozen-layer list names, in its
// order: no more than its count gives nor its blob holds.
template <class Visit>
void hctForEachFrozenLayer(const HctViewportData& viewport, Visit visit) {
  const int32_t bytes = hctBlobSize(viewport.frozenLayers);
  if (viewport.frozenLayers == nullptr || viewport.frozenLayerCount <= 0 || bytes < 8) return;
  HctStream* stream = hctStreamOpenRead(viewport.frozenLayers);
  const int32_t count = std::min(viewport.frozenLayerCount, bytes / 8);
  for (int32_t k = 0; stream != nullptr && k < count; ++k) {
    HctHandle layer{};
    if (!hctStreamRead(stream, layer.bytes, 8)) break;
    visit(layer);
  }
  if (stream != nullptr) hctStreamFree(stream);
}
