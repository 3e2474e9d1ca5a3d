// Small accessors of a drawing used by the renderer and the host.
#pragma once

#include <cstdint>

struct HctDrawing;

// True when the type code is 498 or more and equals the drawing's class number of HATCH,
// IMAGE, LWPOLYLINE, OLE2FRAME, RTEXT or WIPEOUT: the class-numbered entity types the
// renderer draws itself (ARCALIGNEDTEXT is not among them). False for a null drawing.
bool hctIsKnownClassType(const HctDrawing* drawing, int32_t typeCode);

// Stores the host's value that the drawing hands to the host procedures (font search,
// TrueType font, image release) as their last argument. Nothing for a null drawing.
void hctSetUserValue(HctDrawing* drawing, void* value);
