// Drawing a layout: the blocks walked and their order, draw-order tables, progress and the
// output bounds of the zoom-to-extents view.
#pragma once

#include <cstdint>

struct HctDrawing;

// Draws the current layout that hctBeginView / hctPrepareView have set up. Returns 1.
int32_t hctDrawView(HctDrawing* drawing);
