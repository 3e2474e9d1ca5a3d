// The renderer state's work areas that hold their own storage: made and freed with the state.
#pragma once

#include <vector>

#include "toolkit/render/detail/clip_edge_bands.h"
#include "toolkit/render/detail/view_source.h"

struct HctRenderWork {
  // The viewport entities the drawing's view source read last (view_source_drawing.cpp),
  // pointed to by the source until the view set-up that asked for them returns.
  std::vector<HctViewportEntity> blockViewports;
  std::vector<HctViewportEntity> listViewports;
  // The edge bands of the clip polygon asked for last (clip_edge_bands.cpp).
  HctEdgeBandCache edgeBands;
};
