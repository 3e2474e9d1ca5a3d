// MText columns: the settings a file older than them keeps in the MText's extended data, and
// how the lines of a horizontal MText flow from one column into the next.
#pragma once

#include <cstdint>

#include "toolkit/core/entity_records.h"

struct HctBlob;
struct HctDrawing;

// Reads the columns a file older than them keeps in the MText's "ACAD" extended data into
// mtext->columns: the block from "ACAD_MTEXT_COLUMN_INFO_BEGIN" to "..._END", pairs of a
// 1070 code and its value (75 the type, 76 the count, 79 the auto-height flag, 78 the
// flow-reversed flag, all 1070; 48 the width and 49 the gutter, 1040; 50 a 1070 count of the
// 1040 column heights that follow), and, in the blocks after it (as such files write them),
// the defined height (46, 1040) of the block "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN". Static
// columns whose later columns the file keeps as MText entities of their own (listed in the
// block "ACAD_MTEXT_COLUMNS_BEGIN" after it) are drawn each by its entity: the MText is left
// as one column. False (mtext unchanged) without a column block.
bool hctReadMTextColumnsXdata(HctDrawing* drawing, HctBlob* xdata, HctMTextData* mtext);

// The breaks dynamic columns of the defined height may make: as many columns after the first.
inline constexpr uint32_t kHctMTextAutoHeightBreaks = 65535;

// The flow of an MText's lines into its columns (horizontal text): a line opens the next
// column where the column's lines with it would reach below the column's height (its advance
// from the column's top plus its depth below its baseline), or where the line before it
// ended with a column break ("\N"), while columns are left: static columns and dynamic ones
// of their own heights count - 1 breaks (dynamic ones of a count of 0: one fewer than they
// have heights), dynamic ones of the defined height kHctMTextAutoHeightBreaks (a static count
// of 0: any number); the last column takes the lines left. An MText without columns, with no
// column to follow the first, whose columns have no width (zero or less, or not a number),
// whose columns side by side (count of them, or as many as may follow the first and it) are
// too wide for a number, or whose first column has no height, is one column.
struct HctMTextColumnFlow {
  const HctMTextColumns* columns;  // null: one column
  uint32_t column;                 // the column being filled
  uint32_t budget;                 // columns that may follow the first
  double limit;                    // the height of the column being filled
  double used;                     // the advance its lines take
  double lowest;                   // the depth of its last line below the baseline (0 or less)
  bool broken;                     // its last line ended with a column break
};

HctMTextColumnFlow hctBeginMTextColumnFlow(const HctMTextColumns& columns);

// The height of column index: the defined height, or for dynamic columns of their own heights
// its own; past the heights the file gives the defined height (as reading a file fills the
// heights it leaves out), past those a full record keeps (kHctMTextColumnHeightsMax) the last
// kept. An own height of zero or less, or not a number, gives the defined height.
double hctMTextColumnHeight(const HctMTextColumns& columns, uint32_t index);

// Whether the flow lays lines out in more than one column.
inline bool hctMTextFlowsColumns(const HctMTextColumnFlow& flow) { return flow.columns != nullptr; }

// Whether the next line, of advance (as a line after the column's first) and lowest (its
// box's minimum y, 0 for an empty box), opens the next column; when it does the flow moves on
// to it.
bool hctMTextLineOpensColumn(HctMTextColumnFlow* flow, double advance, double lowest);

// Notes a line placed in the flow's column: its advance, its lowest point and whether it
// ended with a column break.
void hctMTextColumnTakesLine(HctMTextColumnFlow* flow, double advance, double lowest, bool columnBreak);

// The height the lines of the flow's column take: their advance and the last one's depth.
inline double hctMTextColumnContentHeight(const HctMTextColumnFlow& flow) {
  return flow.used - (flow.lowest < 0 ? flow.lowest : 0);
}

// The space between two columns: the gutter given, none where it is less than zero or not a
// number.
double hctMTextColumnGutter(const HctMTextColumns& columns);

// The x of column index's anchor from the insertion point, for the attachment's horizontal
// place: the left edge (attachments 1, 4, 7), the middle (2, 5, 8) or the right edge
// (3, 6, 9) of that column, the count columns (or columns, where count is 0) placed together
// as the attachment places a block.
double hctMTextColumnAnchorX(const HctMTextColumns& columns, uint8_t attachment, uint32_t index, uint32_t columnsMade);
