// The version-stamp search the load driver runs on the first bytes of a DXF file.
#pragma once

#include <cstddef>
#include <cstdint>

// 1 when text (NUL-terminated, not empty) occurs in the first length bytes of buffer,
// at any position including the very end; 0 otherwise or for a null argument.
int hctFindInBuffer(const uint8_t* buffer, size_t length, const char* text);

// The version index of the first stamp found in the buffer, trying "AC1002", "AC1003",
// "AC1004", "AC1006", "AC1009", "AC1012", "AC1014", "AC1015" in this order (0 to 7);
// otherwise "AC1013" gives 6 and sets the context's ac1013Seen flag, "AC1500" gives 7;
// -1 when none occurs. The flag is cleared at the start of every search.
int hctFindVersionStamp(const uint8_t* buffer, size_t length);
