// The per-entity walk of one entity list: property resolution, visibility and routing of
// every entity kind to the routine that draws it.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctBlob;
struct HctDrawing;
struct HctLinetypeRecord;
struct HctList;
struct HctPlotStyle;
struct HctSortTable;

// The inherited state of one walk: what a block reference hands to the entities of its block.
struct HctDrawCall {
  HctDrawing* drawing;
  HctList* entityList;
  HctMatrix transform;                  // block transform
  int16_t colour;                       // for BYBLOCK colour
  HctLinetypeRecord* linetype;          // for BYBLOCK linetype
  HctDrawing* linetypeDrawing;          // the drawing that owns linetype
  const HctPlotStyle* plotStyle;        // for BYBLOCK plot style, or null
  int16_t lineWeight;                   // for BYBLOCK line weight
  int16_t depth;                        // 0 for a layout's block, +1 per block reference
  int16_t xrefLevel;                    // 0 in the root drawing, +1 per external drawing
  uint64_t skipMask;                    // bit i: not drawn in viewport record i
  HctBlob* pathChain;                   // paths from the root down to this drawing
  const HctSortTable* sortTable;        // draw order, or null
  int16_t topLevel;                     // 0 from the layout driver, 1 otherwise
};

// Walks call.entityList and draws every entity it may draw. 1; 0 with errors 234..243 or
// 256 when work records cannot be allocated (the fatal-error procedure is called with 2).
int32_t hctDrawEntity(const HctDrawCall& call);
