// The work the pages of one drawing share, and stopping a draw from its host.
//
// Budget: the pages drawn since hctBeginDrawingBudget (a session begins its drawing's when it
// opens a drawing, HctDrawingPages::Begin, and holds it apart from other drawings',
// drawing_pages.h) share one bound of hatch pattern pieces (kHctMaxPageHatchPieces) and one
// of block-reference pieces (each cell and the entities of its block, nested references
// counted among them: kHctMaxInsertCells), so that a drawing of many layouts viewing one
// costly entity costs what one page of it costs. Past the bound hatches are drawn as their
// boundaries and cells as the outline of the extents they cover (left out when their block's
// entities do not tell them), each page saying how much in its warnings. A measuring pass
// spends nothing: the pass drawn after it spends.
//
// Stop: the host's stop procedure is asked at every entity of a walk and at every tick
// (every tickInterval device segments). Once it answers non-zero the draw sends nothing more
// to the device, its loops end at their next check (entities, block-reference cells, hatch
// lines), and the draw returns 0; hctDrawWasStopped then tells that from a failure.
#pragma once

#include <cstdint>

struct HctDrawing;

// Starts the budget in force afresh. Nothing without a renderer.
void hctBeginDrawingBudget();

// Non-zero: the draw in progress is to stop. userValue is the drawing's user value.
using HctStopProc = int32_t (*)(void* userValue);

// Sets the procedure (null: a draw is never stopped). Nothing without a renderer.
void hctSetStopProc(HctStopProc proc);

// Whether the draw in progress is to stop: 1 once the procedure said so during this draw
// (it is asked again until then), else 0. 0 without a renderer.
int32_t hctDrawStopAsked(HctDrawing* drawing);

// 1 when the last draw was ended by its host's stop (no asking).
int32_t hctDrawWasStopped();

// Clears the stop of an earlier draw; hctDrawView and hctDrawBlock begin with it.
void hctClearDrawStop();
