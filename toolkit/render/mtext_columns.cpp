// MText columns: reading their settings from extended data and flowing lines into them.
#include "toolkit/render/detail/mtext_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/core/stream.h"
#include "toolkit/render/detail/mtext_xdata.h"

namespace {

constexpr uint8_t kStatic = 1, kDynamic = 2;

bool endsColumnInfo(const HctXdataItem& item) {
  return item.code == 1001 || hctXdataItemIsText(item, "ACAD_MTEXT_COLUMN_INFO_END");
}

// Reads the next item where it is a real (1040): a column's height; any other is left to be
// read next.
bool readHeight(HctStream* stream, int32_t size, double* height) {
  const int32_t at = hctStreamTell(stream);
  HctXdataItem item{};
  if (hctReadMTextXdataItem(stream, size, &item) && item.code == 1040) {
    *height = item.value.real;
    return true;
  }
  hctStreamSeek(stream, at);
  return false;
}

// One pair of the column block: the setting named by code, its value item read; the heights
// of a 50 pair are read after it, as many as it counts up to the first item that is none.
void applyColumnPair(HctStream* stream, int32_t size, int16_t code, const HctXdataItem& value,
                     HctMTextColumns* columns) {
  if (value.code == 1070) {
    if (code == 75) columns->type = static_cast<uint8_t>(value.value.int16);
    if (code == 76) columns->count = value.value.int16;
    if (code == 79) columns->autoHeight = value.value.int16 == 1;
    if (code == 78) columns->flowReversed = value.value.int16 == 1;
  }
  if (value.code == 1040 && code == 48) columns->width = value.value.real;
  if (value.code == 1040 && code == 49) columns->gutter = value.value.real;
  if (code != 50 || value.code != 1070) return;
  double height = 0;
  for (int16_t i = 0; i < value.value.int16 && readHeight(stream, size, &height); ++i)
    if (columns->heightCount < kHctMTextColumnHeightsMax) columns->heights[columns->heightCount++] = height;
}

// Reads the column block's pairs up to its end; true where it ended at its closing text (the
// blocks after it may follow).
bool readColumnInfo(HctStream* stream, int32_t size, HctMTextColumns* columns) {
  *columns = HctMTextColumns{};
  HctXdataItem code{}, value{};
  while (hctReadMTextXdataItem(stream, size, &code) && !endsColumnInfo(code)) {
    if (code.code != 1070) continue;
    if (!hctReadMTextXdataItem(stream, size, &value)) return false;
    if (endsColumnInfo(value)) return value.code == 1000;
    applyColumnPair(stream, size, code.value.int16, value, columns);
  }
  return code.code == 1000;
}

void readDefinedHeight(HctStream* stream, int32_t size, double* height) {
  HctXdataItem code{}, value{};
  while (hctReadMTextXdataItem(stream, size, &code) && code.code != 1001 &&
         !hctXdataItemIsText(code, "ACAD_MTEXT_DEFINED_HEIGHT_END")) {
    if (code.code != 1070 || !hctReadMTextXdataItem(stream, size, &value)) continue;
    if (code.value.int16 == 46 && value.code == 1040) *height = value.value.real;
  }
}

// The blocks after the column block, up to the next application's marker: the defined
// height's, and whether the column entities' block lists any.
void readAfterColumnInfo(HctStream* stream, int32_t size, HctMTextColumns* columns, bool* columnEntities) {
  HctXdataItem item{};
  while (hctReadMTextXdataItem(stream, size, &item) && item.code != 1001) {
    if (hctXdataItemIsText(item, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"))
      readDefinedHeight(stream, size, &columns->definedHeight);
    if (hctXdataItemIsText(item, "ACAD_MTEXT_COLUMNS_BEGIN"))
      *columnEntities = !hctReadMTextColumnHandles(stream, size).empty();
  }
}


// Whether a column's width or height can lay text out: more than zero and a number.
bool isSoundMeasure(double value) { return value > 0 && std::isfinite(value); }

// Column index's own height (dynamic columns of their own heights): the one kept; past the
// heights a full record keeps (it may have dropped some the file gave) the last kept; past
// those the file gives the defined height.
double ownHeight(const HctMTextColumns& columns, uint32_t index) {
  if (index < columns.heightCount) return columns.heights[index];
  if (columns.heightCount == kHctMTextColumnHeightsMax) return columns.heights[columns.heightCount - 1];
  return columns.definedHeight;
}

uint32_t breakBudget(const HctMTextColumns& columns) {
  constexpr uint32_t kAny = std::numeric_limits<uint32_t>::max();
  if (columns.type == kDynamic && columns.autoHeight) return kHctMTextAutoHeightBreaks;
  if (columns.type == kDynamic && columns.count <= 0) return columns.heightCount > 0 ? columns.heightCount - 1u : 0;
  return columns.count > 0 ? static_cast<uint32_t>(columns.count - 1) : kAny;
}

// Whether the columns side by side, as many as the flow may make (the count, else the first
// and as many as the budget lets follow), span a width that is a number, so that every column
// has a place.
bool spansFinitely(const HctMTextColumns& columns, uint32_t budget) {
  const double most = columns.count > 0 ? columns.count : budget + 1.0;
  return std::isfinite(most * columns.width + (most - 1) * hctMTextColumnGutter(columns));
}

}  // namespace

double hctMTextColumnHeight(const HctMTextColumns& columns, uint32_t index) {
  if (columns.type != kDynamic || columns.autoHeight) return columns.definedHeight;
  const double own = ownHeight(columns, index);
  return isSoundMeasure(own) ? own : columns.definedHeight;
}

bool hctReadMTextColumnsXdata(HctDrawing* drawing, HctBlob* xdata, HctMTextData* mtext) {
  HctMTextColumns columns{};
  bool columnEntities = false;
  if (!hctReadMTextAcadBlock(drawing, xdata, "ACAD_MTEXT_COLUMN_INFO_BEGIN", [&](HctStream* stream, int32_t size) {
        // Columns of which no second may follow lay the text out as one whatever the rest says.
        if (readColumnInfo(stream, size, &columns) && breakBudget(columns) > 0)
          readAfterColumnInfo(stream, size, &columns, &columnEntities);
      }))
    return false;
  if (columns.type == kStatic && columnEntities) columns.type = 0;
  mtext->columns = columns;
  return true;
}

HctMTextColumnFlow hctBeginMTextColumnFlow(const HctMTextColumns& columns) {
  HctMTextColumnFlow flow{};
  const bool laidOut = (columns.type == kStatic || columns.type == kDynamic) && isSoundMeasure(columns.width);
  flow.limit = hctMTextColumnHeight(columns, 0);
  flow.budget = breakBudget(columns);
  if (laidOut && flow.budget > 0 && isSoundMeasure(flow.limit) && spansFinitely(columns, flow.budget))
    flow.columns = &columns;
  return flow;
}

bool hctMTextLineOpensColumn(HctMTextColumnFlow* flow, double advance, double lowest) {
  if (flow->columns == nullptr || flow->column >= flow->budget) return false;
  const double reach = flow->used + advance - std::min(lowest, 0.0);
  if (!flow->broken && !(reach > flow->limit)) return false;
  ++flow->column;
  flow->limit = hctMTextColumnHeight(*flow->columns, flow->column);
  flow->used = 0;
  flow->lowest = 0;
  flow->broken = false;
  return true;
}

void hctMTextColumnTakesLine(HctMTextColumnFlow* flow, double advance, double lowest, bool columnBreak) {
  flow->used += advance;
  flow->lowest = lowest;
  flow->broken = columnBreak;
}

double hctMTextColumnGutter(const HctMTextColumns& columns) {
  return columns.gutter >= 0 && std::isfinite(columns.gutter) ? columns.gutter : 0;
}

double hctMTextColumnAnchorX(const HctMTextColumns& columns, uint8_t attachment, uint32_t index, uint32_t columnsMade) {
  const double w = columns.width, g = hctMTextColumnGutter(columns);
  const double n = columns.count > 0 ? columns.count : std::max<uint32_t>(columnsMade, 1);
  const double total = (n - 1) * g + n * w;
  double first = 0;
  if (attachment == 2 || attachment == 5 || attachment == 8) first = -total / 2 + w / 2;
  if (attachment == 3 || attachment == 6 || attachment == 9) first = -total + w;
  return first + index * (w + g);
}
