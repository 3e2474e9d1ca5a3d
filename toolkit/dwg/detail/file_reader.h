// Byte-aligned readers of the drawing file itself: the older layout, the file walk and
// the object map. All go through the run-time file adapters.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"

struct HctBlob;

// RS: 2 bytes little-endian; bytes missing at the end of the file count as 0.
int16_t hctFileReadShort(HctFile* file);
// RL: 4 bytes little-endian; bytes missing at the end of the file count as 0.
int32_t hctFileReadLong(HctFile* file);
// RD: 8 bytes little-endian with the exponent rule (missing bytes count as 0, which gives
// 0.0 for a value cut short in its exponent).
double hctFileReadDouble(HctFile* file);
// The next byte, 0 to 255, or -1 at the end of the file.
int hctFileGetByte(HctFile* file);
// Moves count bytes forward. 0 on success, -1 when the seek fails.
int hctFileSkip(HctFile* file, int32_t count);
// Copies size bytes from position into a new write cursor over blob (8,192 bytes at a
// time). 1; 0 when the range does not lie inside the file, a read comes short or the blob
// cannot take the bytes (the blob then holds what was stored).
int hctFileToBlob(HctFile* file, HctBlob* blob, uint32_t position, uint32_t size);

// Signed modular char of the object map: 7 value bits per byte, least significant group
// first, bit 7 continues; the last byte's bit 6 is the sign and bits 0-5 its value.
// Returns the bytes read (1 to 6) with *value set; 0 with *value 0 when the file ends, a
// seventh byte is needed (fatal 5) or the value does not fit 32 bits (fatal 5).
int hctReadMapModularChar(HctFile* file, int32_t* value);
// Unsigned modular char into a handle: up to 10 bytes of 7 value bits, least significant
// group first, continuation in bit 7; the value is stored big-endian (bits beyond 64
// dropped). Returns the bytes read; 0 with the null handle when the file ends or an
// eleventh byte is needed (fatal 5).
int hctReadMapHandleDelta(HctFile* file, HctHandle* out);
// The same two numbers read from the bytes [*at, end) in memory, *at moved past the bytes
// read; end counts as the end of the file.
int hctMapModularCharAt(const uint8_t** at, const uint8_t* end, int32_t* value);
int hctMapHandleDeltaAt(const uint8_t** at, const uint8_t* end, HctHandle* out);
