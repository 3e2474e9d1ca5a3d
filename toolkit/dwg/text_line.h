// The text-file line reader of the DXF reader.
#pragma once

#include <cstdint>

#include "toolkit/core/runtime.h"

// Longest line a text drawing may hold, in characters.
inline constexpr uint32_t kHctMaxTextLine = 2050;

// Reads one line from file into buffer (size bytes, at most 131,072 used) and cuts it at
// the first byte below 32 other than tab. 1 for a line; 0 at the end of the file; 0 with
// error 298 ("DXF line too long") and fatal 6 for a line of 2,051 or more characters.
int hctReadTextLine(HctFile* file, char* buffer, uint32_t size);
