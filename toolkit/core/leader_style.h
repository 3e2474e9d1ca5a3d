// The effective settings of a leader: its dimension style and the "DSTYLE" overrides in
// its extended data.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctEntityHeader;
struct HctXdataItem;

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

// Called for each (dimension variable group code, value item) pair of a "DSTYLE" list.
using HctDstyleVisitor = void (*)(HctDrawing* drawing, int16_t code, const HctXdataItem& value, void* context);

// Walks the "DSTYLE" override lists in the entity's extended data of the "ACAD"
// application: every 1070 item inside the list's braces and the item that follows it go
// to visit. Nothing for an entity without extended data or a drawing without "ACAD".
void hctVisitDstyleOverrides(HctDrawing* drawing, const HctEntityHeader& entity, HctDstyleVisitor visit,
                             void* context);
