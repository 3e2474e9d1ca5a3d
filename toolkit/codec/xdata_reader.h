// Walking the raw extended data of the record just read, group by group, in the three
// buffer forms the readers leave it in (R13 and later, the older layout, text drawings).
#pragma once

#include <cstdint>

#include "toolkit/core/xdata_item.h"

struct HctBlob;

// Size of the extended-data buffer.
inline constexpr uint32_t kHctXdataBufferSize = 32768;

// How the buffer was filled.
enum class HctXdataForm : uint8_t {
  kR13,    // application records: 16-bit size, handle code/counter byte and bytes, groups
  kOlder,  // the older layout's groups as stored in the file
  kText,   // groups as the text-drawing reader appends them
};

// The extended-data buffer with its walk state. The reader of a record fills data (at
// most kHctXdataBufferSize bytes) and filled; the walk never reads at or past filled.
struct HctXdataBuffer {
  const uint8_t* data = nullptr;
  uint32_t filled = 0;  // bytes of data that hold extended data
  HctXdataForm form = HctXdataForm::kR13;
  uint32_t position = 0;     // next byte to read
  uint32_t recordStart = 0;  // start of the application record being read (R13 and later)
  uint32_t recordLeft = 0;   // bytes of that record from its start; 0: start a new record
  // References the caller resolves after each 1001 / 1003 item:
  int16_t applicationIndex = 0;  // older layout: application-id table index
  int16_t layerIndex = 0;        // older layout: layer table index
  char applicationName[256] = {};  // text drawings: application name
  char layerName[256] = {};        // text drawings: layer name
};

// Puts the read position at the start of the buffer and (R13 and later) ends the current
// application record so that the next item starts a new one.
void hctRewindXdata(HctXdataBuffer* buffer);

// Decodes the next group into item. 1 with an item; 0 at the end of the extended data
// (filled length reached, a zero record size), at a group code outside the known ones, or
// at a group or record that would run past the filled length or its application record
// (the rest is not read). Doubles follow the exponent rule.
int hctNextXdataItem(HctXdataBuffer* buffer, HctXdataItem* item);

// Changes an item before it is stored (resolves the application or layer it names).
using HctXdataItemFix = void (*)(const HctXdataBuffer& buffer, HctXdataItem* item, const void* context);

// Writes every item the buffer gives into a new blob of HctXdataItem items, each passed to
// fix (when not null) first. 1 with *out the blob, null when there are no items; 0 when
// the blob cannot be written (nothing is left behind).
int hctXdataToBlob(HctXdataBuffer* buffer, HctXdataItemFix fix, const void* context, HctBlob** out);
