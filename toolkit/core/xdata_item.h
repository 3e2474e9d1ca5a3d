// The extended-data item: the in-memory and in-blob form of one extended-data group.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

struct HctStream;

// Bytes of an item's value: the longest text (255 bytes and its NUL) or binary chunk
// (255 bytes) that a file can give.
inline constexpr int kHctXdataValueCapacity = 256;

// One extended-data group (codes 1000 to 1071). In a blob: code (2 bytes), length (2
// bytes), 4 bytes of no meaning, then length bytes of value.
struct HctXdataItem {
  int16_t code;    // group code, 1000 to 1071
  int16_t length;  // bytes in value (after reading: kept only for 1004, else 0)
  union {
    char text[kHctXdataValueCapacity];      // 1000 (NUL-terminated in memory)
    uint8_t bytes[kHctXdataValueCapacity];  // 1004 binary chunk
    HctHandle handle;                       // 1001 application, 1003 layer, 1005 handle
    char brace;                             // 1002: '{' or '}'
    double point[3];                        // 1010 to 1013
    double real;                            // 1040 to 1042
    int16_t int16;                          // 1070
    int32_t int32;                          // 1071
  } value;
};

// Sets the item's length from its code (1000 the text's length; 1001, 1003, 1005, 1040 to
// 1042: 8; 1002: 1; 1010 to 1013: 24; 1070: 2; 1071: 4; other codes keep theirs), then
// writes the 8-byte header and the value. 1; 0 for no cursor or item, a length outside
// 0..kHctXdataValueCapacity, or a failed write.
int hctWriteXdataItem(HctStream* stream, HctXdataItem* item);

// Reads the 8-byte header and the value; 1000 is NUL-terminated after its bytes; the
// length field keeps the byte count only for 1004 (0 otherwise). 1; 0 for no cursor or
// item, too few bytes, or a stored length that does not fit the value (fatal 5; the item
// is then left untouched).
int hctReadXdataItem(HctStream* stream, HctXdataItem* item);
