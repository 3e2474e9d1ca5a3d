// Raster images (IMAGE entities): the outline drawn in place of the picture, the picture
// streamed to hosts that register the image procedures, and the placement handed to hosts
// that draw pictures themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/entity_records.h"
#include "toolkit/core/geometry.h"
#include "toolkit/render/image_outline.h"

struct HctDrawing;
struct HctImageFrame;
struct HctList;
struct HctViewState;
struct HctWalk;

// Draws an IMAGE: its definition must be an object of the drawing's IMAGEDEF class, else
// nothing is drawn and 0 is returned. The imageOpen procedure (when set) hears of the
// definition's file; with imageLoad and imageStrip both set and no host data yet, imageLoad
// is asked for the picture and the entity is written back with it. The picture is streamed
// (hctDrawImageRaster) or its outline drawn; a host with an imageFrame procedure gets the
// placement (hctDrawImageFrame). An image that cannot be placed draws nothing (1).
int32_t hctDrawImage(HctDrawing* drawing, HctList* list, HctEntityHeader* header,
                     HctImageData* image, const HctMatrix* transforms);

// Streams the picture (the image's host data: the bytes of a bitmap file held in an HctBlob)
// to the imageStrip procedure once per drawn record and then draws the outline when the
// view's image-frame flag is set; without a picture or procedure, or when the picture is
// not a bitmap it can read, it draws the outline alone.
void hctDrawImageRaster(HctDrawing* drawing, const HctImageData& image,
                        const HctMatrix* transforms);

// Draws the walk's WIPEOUT: its outline (as hctImageOutline gives it) filled in
// kHctPaperColour, so that what was drawn under it is hidden, then, when the view shows
// wipeout frames, the outline in the entity's colour. A wipeout that cannot be placed, or
// whose outline has fewer than three points, draws nothing.
void hctDrawWipeout(HctWalk* walk);

// Draws the outline in the colour the colour map gives 7, as a closed polyline.
void hctDrawImageOutline(HctDrawing* drawing, const HctImageData& image,
                         const HctMatrix* transforms);

// Hands the image's placement to the imageFrame procedure in every drawn record (see
// HctImageFrame). 1; 0 on a memory shortage (fatal 2).
int32_t hctDrawImageFrame(HctDrawing* drawing, const HctImageData& image,
                          const HctMatrix* transforms);

// The records the current entity's pictures go to (hctRecordRange for its space).
void hctPictureRecordRange(const HctViewState* view, int32_t* first, int32_t* last);
