// The columns of an MTEXT read from its embedded object.
#include "toolkit/dxf/detail/mtext_columns.h"

// Stores one group per call in the column settings and ignores codes it has no case for. Each 46
// appends a height until the array is full and further ones are dropped, so heightCount must be
// zero before the first group and need not equal count.
void hctDxfMTextColumnGroup(const HctDxfGroup& group, HctMTextColumns* columns) {
  switch (group.code) {
    case 71: columns->type = static_cast<uint8_t>(hctDxfGroupInt16(group)); break;
    case 72: columns->count = hctDxfGroupInt16(group); break;
    case 44: columns->width = hctDxfGroupReal(group); break;
    case 45: columns->gutter = hctDxfGroupReal(group); break;
    case 73: columns->autoHeight = hctDxfGroupInt16(group) != 0; break;
    case 74: columns->flowReversed = hctDxfGroupInt16(group) != 0; break;
    case 41: columns->definedHeight = hctDxfGroupReal(group); break;
    case 46:
      if (columns->heightCount < kHctMTextColumnHeightsMax)
        columns->heights[columns->heightCount++] = hctDxfGroupReal(group);
      break;
    default: break;
  }
}
