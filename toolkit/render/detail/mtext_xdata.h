// The blocks of an MText's "ACAD" extended data in which a file older than a setting keeps
// it: each opened and closed by a text (1000 item), its settings pairs of a 1070 item naming
// the setting's group code and the item holding its value.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/xdata_item.h"

struct HctBlob;
struct HctDrawing;
struct HctStream;

// Whether the item is the text (a 1000 item).
bool hctXdataItemIsText(const HctXdataItem& item, const char* text);

// Reads the next item of an extended data stream of size bytes; false at its end or where the
// item cannot be read.
bool hctReadMTextXdataItem(HctStream* stream, int32_t size, HctXdataItem* item);

// Opens xdata and reads it up to the text opening one of ACAD's blocks, then calls
// read(stream, size) with the stream just past that text; false (read not called) where it
// holds no such block.
bool hctReadMTextAcadBlockWith(HctDrawing* drawing, HctBlob* xdata, const char* opening,
                               void (*read)(HctStream* stream, int32_t size, void* context), void* context);
template <typename Read>
bool hctReadMTextAcadBlock(HctDrawing* drawing, HctBlob* xdata, const char* opening, Read read) {
  return hctReadMTextAcadBlockWith(
      drawing, xdata, opening,
      [](HctStream* stream, int32_t size, void* context) { (*static_cast<Read*>(context))(stream, size); }, &read);
}

// Reads the items after the column entities' opening text up to its end
// ("ACAD_MTEXT_COLUMNS_END", or the next application's marker): the handles of its 1005
// items, in their order.
std::vector<HctHandle> hctReadMTextColumnHandles(HctStream* stream, int32_t size);
