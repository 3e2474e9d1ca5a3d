// The 5-bit numbers under which DWG files of R2000 and later store a lineweight (in an
// entity's common data, a layer's flags and the drawing header). Lineweights are hundredths of
// a millimetre; -1, -2 and -3 are by layer, by block and the default.
#pragma once

#include <cstdint>

// The lineweight of index (taken as a signed 16-bit value): 0 for a negative index or one above
// 31. Indices 28 and 29 both read as -1.
std::int16_t qvLineWeightFromIndexTable(int index);
// The first index whose lineweight is lineWeight (taken as a signed 16-bit value), or -1 when
// none is (-1 itself is written as 29).
std::int16_t qvLineWeightToIndexTable(int lineWeight);
