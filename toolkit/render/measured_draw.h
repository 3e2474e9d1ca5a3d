// Drawing a layout zoomed to what it draws: a measuring pass, drawn into a host that only
// measures, gathers the bounds of the output; the view is then zoomed to them and the layout
// drawn for real.
#pragma once

#include <cstdint>

#include "toolkit/render/view_types.h"

struct HctDrawing;

// When hctDrawViewMeasured draws its measuring pass: only when the zoom window stands in
// for extents the drawing does not give (hctViewExtentsDefault), or every time.
inline constexpr int32_t kHctMeasureWhenDefault = 0;
inline constexpr int32_t kHctMeasureAlways = 1;

// Draws the view hctBeginView set up, zoomed to its extents. The view is prepared on
// *extents and rect; then, as measure says, the layout is drawn once with the drawing's user
// value set to measuringUser (a host that draws nothing: every procedure reaches it instead
// of the drawing's own host, though no stroke reaches it: the bounds are taken before; block
// references of line work add their block's kept frame, detail/block_frames.h, the bounds
// drawing them gives); the colour and line weight that pass selected are forgotten, and when
// it gathered output bounds *extents becomes the zoom-to-extents view and the view is
// prepared on it. Then the layout is drawn with the drawing's own user value. 1; 0 with error 2 without a renderer or view state or for a null
// argument, or with the error of hctDrawView when a pass fails (a failed measuring pass
// draws nothing more).
int32_t hctDrawViewMeasured(HctDrawing* drawing, HctDeviceExtents* extents, const HctRect* rect,
                            int32_t measure, void* measuringUser);
