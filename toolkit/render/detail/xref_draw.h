// The deferred pass of a layout walk: every external reference the walk met is drawn in its
// own drawing, under the reference's transform, viewports and clips.
#pragma once

#include <cstdint>

struct HctDrawing;
struct HctLinetypeRecord;
struct HctList;
struct HctViewState;

// Draws every record of deferred (taken in order; records the drawing of one appends are
// taken in the same loop) for the walk of drawing. A reference whose drawing cannot be
// opened or set up is told to the failure procedure once with its path and skipped; an
// external drawing's tables and header are put back after its draw on every path.
void hctDrawDeferredXrefs(HctDrawing* drawing, HctList* deferred);

// The drawing's first layer and linetype records into the view (a cleared linetype with the
// defaults of a new record when the table is empty); linetype receives the linetype record.
void hctReadFirstRecords(HctDrawing* drawing, HctViewState* view, HctLinetypeRecord* linetype);
