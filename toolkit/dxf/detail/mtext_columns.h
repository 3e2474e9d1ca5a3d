// The columns of an MTEXT, which a newer release keeps in the text's embedded object.
#pragma once

#include "toolkit/core/entity_records.h"
#include "toolkit/dxf/group_reader.h"

// Takes one group of an MTEXT's embedded object (the groups after its 101): 71 the column
// type, 72 the count, 44 the column width, 45 the gutter, 73 the auto-height flag, 74 the
// flow-reversed flag, 41 the defined height and each 46 the next column's height (those past
// kHctMTextColumnHeightsMax are dropped). Other groups (the text's frame repeated) are passed
// over.
void hctDxfMTextColumnGroup(const HctDxfGroup& group, HctMTextColumns* columns);
