// Drawing a layout: the blocks walked and their order, draw-order tables, progress, the
// layout's plot-style table, the deferred external references and the output bounds of
// the zoom-to-extents view.
#pragma once

#include <cstdint>

#include "toolkit/core/errors.h"
#include "toolkit/core/handle.h"

struct HctDrawing;
union HctEntityData;
struct HctEntityHeader;
struct HctList;
struct HctSortTable;

// A linetype buffer that cannot be allocated fails with kHctErrDriverLinetype.
// Layout plot flags: plot with plot styles, and draw the viewports (model space) first.
inline constexpr int16_t kHctPlotWithStyles = 0x20;
inline constexpr int16_t kHctPlotViewportsFirst = 0x200;

// Draws the current layout that hctBeginView / hctPrepareView have set up: progress 0, the
// layout's block and the model-space block in the order of the layout's plot flags (each
// with its draw order), the zoom-to-extents view recomputed from the output bounds,
// progress 100. The page's hatches share one budget of pattern pieces (hatch_budget.h): those
// past it draw their boundaries, and one drawing warning says how many. 1; 0 with error 2
// without a renderer or view state, or with the walk's error when a block's work records
// cannot be allocated.
int32_t hctDrawView(HctDrawing* drawing);

// Draws one block alone, without draw order, as one page of the hatch budget; progress
// counts that block's entities. 1; 0 with error 73 when no block has the handle, or the
// walk's error.
int32_t hctDrawBlock(HctDrawing* drawing, const HctHandle& blockHandle);

// The walk of one block's entity list with the top-level state (identity transform, colour
// 7, the first linetype record), then the external references it met. 1; 0 with error 2
// without a renderer, view or list, 273 when the linetype buffer cannot be allocated (the
// fatal-error procedure is called with 2), or the dispatcher's result.
int32_t hctDrawEntityList(HctDrawing* drawing, HctList* entityList, const HctSortTable* sortTable);

// Reads the next entity of the list into header and data (data may be null). At a depth
// above 0 an entity on the first layer that is not an ATTRIB takes the view's layer-"0"
// substitute (when one is set). The entity-filter procedure, when registered, sees it.
// 1 when an entity was read; 0 at the end of the list.
int32_t hctFetchEntity(HctDrawing* drawing, HctList* entityList, int16_t depth,
                       HctEntityHeader* header, HctEntityData* data);

// Reads entities into header and data until a SEQEND, which alone is passed to the
// entity-filter procedure. 1 when the SEQEND was read; 0 at the end of the list.
int32_t hctSkipToSequenceEnd(HctDrawing* drawing, HctList* entityList, HctEntityHeader* header,
                             HctEntityData* data);

// Copies the LAYOUT object of the current layout block (the view's layout block, else the
// paper-space block in paper mode and the model-space block in model mode) into the view
// state. 1; 0 without a view, or when the block names no LAYOUT object or it cannot be
// read (a file before R2000 whose blocks the load linked to no layout).
int32_t hctReadLayoutObject(HctDrawing* drawing);

// Loads the plot-style table the layout names when it plots with plot styles: the name
// through the plot-style file procedure when registered; only a regular file is read.
// Colour-dependent styles (PSTYLEMODE set) keep a table only with a colour table; named
// styles are tied to the drawing's plot-style names. 1 when a table is in the view; 0
// otherwise.
int32_t hctLoadPlotStyle(HctDrawing* drawing);

// Frees the view's plot-style table and forgets the layout object (nothing without a view).
void hctUnloadLayoutPlotStyle(HctDrawing* drawing);
