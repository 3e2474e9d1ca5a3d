// Line weights stored as indexes in R2000 files.
#pragma once

#include <cstdint>

// The line weight of index: 0..23 give 0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53,
// 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211; 28 and 29 give -1 (by layer), 30 -2
// (by block), 31 -3 (default); 24 to 27, negative indexes and indexes above 31 give 0.
int16_t hctLineweightFromIndex(int32_t index);
