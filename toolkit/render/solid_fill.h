// Filled areas on the device: four-corner solids and rings with holes, once per viewport
// record the entity shows in, clipped to that record's window or clip polygon.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctDrawing;

// 1 when solids are filled in viewport record slot (FILLMODE and the record's plan view).
int32_t hctFillModeFor(HctDrawing* drawing, int32_t slot);

// Fills a quadrilateral with corners in the SOLID order (the ring is c1, c2, c4, c3) in every
// drawn record. 1; 0 when memory runs out.
int32_t hctFillSolid(HctDrawing* drawing, const HctPoint3d& c1, const HctPoint3d& c2,
                     const HctPoint3d& c3, const HctPoint3d& c4, const HctMatrix* transforms);

// Fills polygon rings (world points) in every drawn record. 1; 0 for no points.
int32_t hctFillArea(HctDrawing* drawing, const HctPoint3d* points, const int32_t* ringCounts,
                    int32_t ringCount, const HctMatrix* transforms);
