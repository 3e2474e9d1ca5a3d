// The effective settings of a leader: its dimension style and the "DSTYLE" overrides in
// its extended data.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctEntityHeader;

// Leader settings.
struct HctLeaderStyle {
  double scale;       // DIMSCALE
  double arrowSize;   // DIMASZ
  double gap;         // DIMGAP
  int16_t textAbove;  // DIMTAD
  int16_t arrowIndex; // hctArrowNameToIndex
  HctHandle arrowBlock;
  int16_t colour;     // DIMCLRD
};

// Fills out from the dimension style and the leader's "DSTYLE" overrides (application
// "ACAD"). out starts as scale 1, arrow size 0.09, gap 0.09, the rest zero; 0 with those
// values when the style cannot be read, else 1.
int hctReadDimStyleOverrides(HctDrawing* drawing, const HctEntityHeader* leader, HctLeaderStyle* out,
                             const HctHandle& dimStyle);
