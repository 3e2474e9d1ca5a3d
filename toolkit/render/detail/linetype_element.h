// The shapes and texts of complex linetypes, drawn where the pattern walk completes the
// element that carries them.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctDashEntry;
struct HctDrawing;

// Draws element's shape (the low byte of its shape number, from its style's shape file) or
// its text at point (coordinates of the current entity) of a segment running at angle
// (radians), in viewport record slot alone: turned by the angle (not with the absolute
// rotation flag, bit 0) plus the element's rotation, moved by its offsets (scaled by
// elementScale and turned by the angle), scaled by the element's scale times elementScale
// (LTSCALE times the entity's linetype scale, per record in per-viewport mode); a text
// style with a fixed height multiplies a text's size by it. The style is read from drawing,
// or, for an external reference's drawing that lacks it, from styleDrawing. The view's
// record mask, pattern sequence values and the current entity are put back afterwards.
// 1 when drawn; 0 when skipped: no style, a shape whose file resolves only to the built-in
// font, a shape number whose low byte is 0, an empty text, or a scale that is 0 or not
// finite.
int32_t hctDrawLinetypeElement(HctDrawing* drawing, int32_t slot, const HctPoint3d& point,
                               const HctMatrix* blockMatrix, double elementScale, double angle,
                               const HctDashEntry& element, const char* text,
                               HctDrawing* styleDrawing);
