// Finding a named shape (a complex linetype element) in the shape files of a drawing's
// text styles.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctDrawing;

// Finds the shape of that name in the drawing's shape-file text styles (complex linetype
// elements): the cache of the last ten answers first, then each shape file in table order.
// 1 with the style's handle and the shape number; 0 with both cleared when none has it.
// A damaged shape file is passed over.
int hctFindShapeByName(HctDrawing* drawing, const char* name, HctHandle* style, int16_t* shapeNumber);
