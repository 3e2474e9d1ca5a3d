// Handle arithmetic and hexadecimal handle text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/handle.h"

// a becomes a OR b, byte by byte (nothing for null).
void hctHandleOr(HctHandle* a, const HctHandle* b);

// Adds 1 with carry from the last byte toward the first. 1; 0 when every byte was 0xFF
// (the handle wraps to the null handle) or for null.
int16_t hctHandleIncrement(HctHandle* handle);

// 8 minus the number of leading zero bytes; 0 for the null handle.
int16_t hctHandleSignificantBytes(const HctHandle* handle);

// 0 to 9 for "0".."9", 10 to 15 for "A".."F" and "a".."f", 0 for anything else.
int16_t hctHexDigitValue(char digit);

// Half the text's length, rounded up (0 for null).
int32_t hctHexByteCount(const char* text);

// Converts pairs of digits to bytes; with an odd length the first digit alone forms the
// first byte. At most capacity bytes are written; *count (when not null) is the number
// written. 1 when the whole text fitted, 0 when it did not (the first capacity bytes are
// written) or for a null text or output. Characters that are no hex digit count as 0. The
// output may be the text's own storage (each byte is written after the digits it comes from
// are read).
int16_t hctHexToBytes(const char* text, uint8_t* bytes, size_t capacity, int32_t* count);

// Converts the text and right-aligns its bytes in the handle, zero-filling the leading
// bytes. 1; 0 with the null handle when the value needs more than 8 bytes (leading zero
// digits do not count) or for null arguments.
int16_t hctHexToHandle(const char* text, HctHandle* handle);
