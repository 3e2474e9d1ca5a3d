// Drawing an entity from its proxy graphics stream (entities of classes the toolkit does
// not draw itself, arc-aligned texts, wipeout frames), and the table look-ups by position
// the stream's layer and linetype records use.
#pragma once

#include <cstdint>

#include "toolkit/core/table_records.h"

struct HctBlob;
struct HctDrawing;
struct HctWalk;

// Header flag of an entity whose graphics pushed a clip boundary while it was drawn.
inline constexpr uint8_t kHctEntFlagProxyClipped = 0x08;

// Draws the stream of the walk's current entity with its resolved colour and linetype:
// circles and arcs, polylines, polygons (filled with the fill mode on), meshes and shells
// (edges and faces by their visibility, colours and layers), texts, rays and construction
// lines; colour, layer, linetype and fill records change the state for the rest of the
// stream, a clip record's boundary clips the rest (the entity is marked clipped). The
// drawing's fill mode and the clip are put back at the end. 1; 1 drawing nothing for a
// blob that cannot be opened; 0 with error 255 (fatal-error procedure 2) when the
// per-viewport matrices cannot be allocated.
int32_t hctDrawProxyGraphics(HctWalk* walk, HctBlob* graphics);

// Routes an entity of a class number (498 and up) to its graphics: an ARCALIGNEDTEXT's
// own, and the proxy graphics of every class the toolkit does not draw itself. Other known classes are left to their routines.
// 1; 0 as for hctDrawProxyGraphics.
int32_t hctDrawClassGraphics(HctWalk* walk);

// The linetype of a stream index: 32767 the "BYLAYER" record, 32766 "BYBLOCK", any other
// the record at that position of the table (0 = first). 1 with the record; 0 when there is
// none (the record is unchanged).
int hctLinetypeByIndex(HctDrawing* drawing, int32_t index, HctLinetypeRecord* out);

// The layer at that position of the layer table: its colour and its linetype record. 1; 0
// when there is no such layer (outputs unchanged).
int hctLayerByIndex(HctDrawing* drawing, int32_t index, int16_t* colour, HctLinetypeRecord* linetype);
