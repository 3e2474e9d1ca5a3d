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

// Finds the shape of that name as hctFindShapeByName does, for the drawing's SHAPE entities:
// from the names of every shape file, read once for the drawing on the first call (a file two
// styles name once), so that a drawing of many shapes reads each of its shape files once. A
// name none of them holds answers 0 with shape number 0 and the style of the first shape file
// that could not be read, else of the first one read (which draws no shape 0), null when the
// drawing has none (hctSearchUnreadShapeFonts then tells each file that could not be read).
int hctFindShapeOfEntity(HctDrawing* drawing, const char* name, HctHandle* style, int16_t* shapeNumber);

// After hctFindShapeOfEntity found no shape file holding a name, the name may lie in any shape
// file that could not be read: searches the font of each of them, once for the drawing, as
// drawing a shape in it does, so that each is told missing (once per drawing, by the font
// search). Called as a shape of no shape number is drawn; nothing before such a name.
void hctSearchUnreadShapeFonts(HctDrawing* drawing);
