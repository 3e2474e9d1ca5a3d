// The renderer state's work areas that hold their own storage: made and freed with the state.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "toolkit/clip/prepared_clip.h"
#include "toolkit/core/handle.h"
#include "toolkit/render/detail/clip_edge_bands.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/ring_place.h"
#include "toolkit/render/detail/view_source.h"
#include "toolkit/render/render_state.h"

// The bounds of one record's clip polygon and what identifies the polygon.
struct HctClipBoundsCache {
  uint64_t generation = ~uint64_t{0};
  const HctViewState* view = nullptr;
  const HctPolygon* polygon = nullptr;
  HctClipBounds bounds{0, 0, 0, 0, false};
};

// The background a static column entity of an MText takes from it (mtext_background.cpp).
struct HctMTextColumnBackground {
  uint8_t flags;
  int16_t colour;
  double scale;
};

// A column entity: the drawing it lies in and its handle.
using HctMTextColumnKey = std::pair<const HctDrawing*, HctHandle>;

// A block's draw order kept for the walk (draw_order.cpp), freed with it.
struct HctKeptDrawOrder {
  HctSortTable table{nullptr, 0, 0};
  HctKeptDrawOrder() = default;
  HctKeptDrawOrder(const HctKeptDrawOrder&) = delete;
  HctKeptDrawOrder& operator=(const HctKeptDrawOrder&) = delete;
  ~HctKeptDrawOrder() { hctSortTableFree(&table); }
};

// A block: the drawing it lies in and its entity list.
using HctBlockOrderKey = std::pair<const HctDrawing*, const HctList*>;

struct HctRenderWork {
  // The viewport entities the drawing's view source read last (view_source_drawing.cpp),
  // pointed to by the source until the view set-up that asked for them returns.
  std::vector<HctViewportEntity> blockViewports;
  std::vector<HctViewportEntity> listViewports;
  // The edge bands of the clip polygon asked for last (clip_edge_bands.cpp).
  HctEdgeBandCache edgeBands;
  // The bounds of each record's clip polygon as the fills found them last (clip_stack.cpp).
  HctClipBoundsCache clipBounds[kHctMaxViewportRecords];
  // The prepared forms of the clip polygons the glyph fills cut their rings with (ring_fill.cpp).
  HctPreparedClipCache preparedClips;
  // The backgrounds of the MTexts drawn in the walk for their column entities.
  std::map<HctMTextColumnKey, HctMTextColumnBackground> mtextColumns;
  // The draw orders of the blocks the outermost walk's references drew (draw_order.cpp); a
  // walk inside holds a pointer to its block's while it lasts.
  std::map<HctBlockOrderKey, HctKeptDrawOrder> blockOrders;
};
