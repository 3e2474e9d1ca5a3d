// Text entities through the shape-font stroker: single-line text, attributes, attribute
// definitions and shapes.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctDrawing;
struct HctEntityHeader;
struct HctLinetypeRecord;

// Draws a TEXT, ATTDEF, ATTRIB or SHAPE entity (header->type says which; data is its
// record) placed by blockTransform, in every viewport record of its range. 1 when drawn or
// when there is nothing to draw; 0 on memory shortage.
int32_t hctDrawTextEntity(HctDrawing* drawing, const HctEntityHeader* header, const void* data,
                          const HctMatrix* blockTransform, const HctMatrix* transforms);
