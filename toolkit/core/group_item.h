// The group-code item: the form in which an XRECORD object keeps its data.
#pragma once

#include <cstdint>

#include "toolkit/core/group_codes.h"
#include "toolkit/core/handle.h"

struct HctStream;

// Bytes of a text value: the longest text line a DXF file may give (2,050) and its NUL.
inline constexpr int kHctGroupTextCapacity = 2051;
// Longest binary value: its length is stored in one byte.
inline constexpr int kHctGroupBinaryCapacity = 255;

// One group-code item. In a blob: the 2-byte group code, then the value in the encoding
// that the code's class fixes (hctGroupValueKind).
struct HctGroupItem {
  int16_t code;    // group code
  int16_t length;  // byte count of a binary value (binary values only)
  union {
    char text[kHctGroupTextCapacity];      // NUL-terminated
    uint8_t bytes[kHctGroupTextCapacity];  // binary value (length bytes)
    double point[3];
    double real;
    int16_t int16;  // also the one-byte values of codes 280 to 289, taken as signed
    int32_t int32;
    HctHandle handle;  // in HctHandle order (most significant byte first)
  } value;
};

// Writes the code and the value. 1; 0 for no cursor (error 163), a code outside the
// accepted ranges or one the reader could not decode (error 166, nothing written), a
// binary value longer than 255 bytes, or a failed write.
int hctWriteGroupItem(HctStream* stream, const HctGroupItem* item);

// Reads one item. 1; 0 for no cursor (error 162), an unknown code (error 165), too few
// bytes, or a stored length that does not fit the item (fatal 5).
int hctReadGroupItem(HctStream* stream, HctGroupItem* item);
