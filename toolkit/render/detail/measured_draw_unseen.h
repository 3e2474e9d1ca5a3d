// What leaving a drawing out of a measuring pass asks of the pass.
#pragma once

struct HctDrawing;
struct HctViewState;

// Whether nothing of the measuring pass in progress but the gathered bounds and the count of
// primitives sees what is drawn now: a measuring pass at the top of the root drawing's walk
// whose fills only widen the bounds (hctFillsOnlyMeasured), no clip, no block frame being
// kept (it counts widenings), no display-list cache being recorded. (The host a measuring pass
// draws into keeps nothing of what it is handed.)
bool hctMeasuredDrawUnseen(const HctDrawing* drawing, const HctViewState* view);
