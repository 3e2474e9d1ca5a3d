// Readers between blob cursors and the DWG readers: bytes copied out of the bit stream,
// points and text lines read from a cursor.
#pragma once

#include <cstdint>

struct HctStream;

// Copies byteCount whole bytes from the current bit reader into the write cursor, in
// pieces of at most 512 bytes. 1; 0 when the reader holds fewer bytes (fatal 5, reader
// damaged, nothing copied or consumed) or the cursor cannot take them.
int hctStreamCopyFromBits(HctStream* stream, uint32_t byteCount);

// Reads 16 bytes as two doubles, taken as they stand. 1; 0 (out untouched) when fewer
// than 16 bytes remain.
int hctStreamReadPoint2d(HctStream* stream, double out[2]);

// Reads one text line of at most size bytes. endFlag becomes 0; with nothing left the
// result is 0. Bytes are stored until a CR or LF is stored or size bytes are stored. At a
// CR or LF endFlag becomes 1, the next byte is consumed when it is also CR or LF (CR LF,
// LF CR, CR CR, LF LF end one line), and the stored line end is replaced by NUL. Returns
// the bytes consumed for the line (its first line-end byte included). When size runs out
// first endFlag stays 0 and no NUL is stored; when the stream ends inside a line endFlag
// stays 0 and a NUL follows the stored bytes.
uint32_t hctStreamReadLine(HctStream* stream, char* buffer, uint32_t size, int* endFlag);
