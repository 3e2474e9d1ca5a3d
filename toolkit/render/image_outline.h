// The outline of a raster image (IMAGE entity) in drawing coordinates: the picture's frame
// or its shown clip boundary, as the renderer draws it in place of the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"

// 1 when the image can be placed: u and v finite and not zero, the picture's width and
// height finite and positive. An image that cannot is not drawn (it leaves a drawing warning).
int32_t hctImageIsPlaceable(const HctImageData& image);

// The drawing point of picture position (x, y), counted in pixels from the picture's top
// left corner: insertion + x u + (height - y) v. The picture spans insertion to
// insertion + width u + height v; a pixel centre lies half a pixel inside its corner.
HctPoint3d hctPixelToDrawing(const HctImageData& image, double x, double y);

// The points of the image's outline in drawing coordinates, not repeated at the end: the
// picture's four corners, or, when clipping is on and shown (display property 0x4), its
// clip boundary: the rectangle spanned by the two corners, or the polygon's vertices. A
// boundary vertex (x, y) is a pixel centre: hctPixelToDrawing(x + 1/2, y + 1/2).
std::vector<HctPoint3d> hctImageOutline(const HctImageData& image);

// 1 when the image's clip boundary is the outline (clipping on and shown).
int32_t hctImageClipShown(const HctImageData& image);

