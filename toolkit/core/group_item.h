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

// Writes a binary item (codes 310 to 319) as the hex digits it is read from, decoded only
// when the item is read: the digits are kept up to the 255 bytes they give (an odd count's
// first digit alone forms the first byte; a character that is no hex digit counts as 0).
// 1; 0 for no cursor (error 163), a code that is not binary (error 166, nothing written),
// a null text or a failed write. *storedExtra (when not null) is set to how many bytes more
// the item takes in the blob than the same item written with its bytes.
int hctWriteGroupHexItem(HctStream* stream, int16_t code, const char* hexText,
                         int32_t* storedExtra);

// Reads one item (one written as hex digits comes back with its bytes). 1; 0 for no cursor
// (error 162), an unknown code (error 165; also digits stored for a code that is not
// binary), too few bytes, or a stored length that does not fit the item (fatal 5).
int hctReadGroupItem(HctStream* stream, HctGroupItem* item);
