// Cursors over blobs: sequential writing, appending, reading, seeking, and the typed
// transfers built on them. Multi-byte values are stored little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/blob.h"
#include "toolkit/core/dictionary_entry.h"
#include "toolkit/core/handle.h"

// A cursor over one blob. A write cursor works on its own copy of the blob's fields,
// written back into the blob when it is closed (or rewound). A blob has at most one write
// cursor and no read cursor while it is written; several read cursors may be open.
struct HctStream {
  HctBlob fields;     // working copy of the blob's chunk list, total and chunk size
  uint8_t* buffer;    // chunkSize bytes right after the cursor: the chunk being read or written
  HctBlob* blob;      // the blob the cursor belongs to
  int32_t remaining;  // bytes not yet read (read cursor)
  uint8_t writing;    // 1 for a write cursor
  int16_t position;   // next byte in the buffer
  int16_t available;  // unread bytes left in the buffer (read cursor)
  HctListNode* nextChunk;  // chunk to load next (read cursor); each cursor keeps its own,
                           // so several read cursors on one blob do not disturb each other
  HctListNode* replaced;   // appending cursor: the partly filled last chunk the buffer
                           // continues; it stays stored until the buffer replaces it
};

// --- Opening and closing ---------------------------------------------------------------

// Write cursor at the start of a new, empty chunk list (total 0). Null for no blob, or on
// memory shortage (error 210, fatal 2).
HctStream* hctStreamOpenWrite(HctBlob* blob);
// Write cursor after the last stored byte (continues a partly filled last chunk). Null as
// for hctStreamOpenWrite, or when the blob's total disagrees with its chunks.
HctStream* hctStreamOpenAppend(HctBlob* blob);
// Read cursor at the start. Null as for hctStreamOpenWrite.
HctStream* hctStreamOpenRead(HctBlob* blob);
// Back to the start for reading (turns a cursor into a read cursor). A write cursor first
// stores its buffered bytes and hands the new contents to the blob. 1; 0 for no cursor or
// when the buffered bytes cannot be stored (222).
int hctStreamRewind(HctStream* stream);
// Stores the partial last chunk of a write cursor, writes the fields back into the blob
// and frees the cursor. 1; 0 when the last chunk could not be stored (error 222; the
// cursor is freed all the same) or for no cursor.
int hctStreamClose(HctStream* stream);
int hctStreamFinish(HctStream* stream);
// Frees a read cursor (its blob is unchanged). A write cursor is closed instead, as by
// hctStreamClose, so that its buffered bytes are not lost. Null allowed.
void hctStreamFree(HctStream* stream);

// --- Raw bytes -------------------------------------------------------------------------

// Appends count bytes. 1; 0 for no cursor, a read cursor, a null source with a count, a
// blob that would exceed 2^31 - 1 bytes, or when a full chunk cannot be stored (222).
int hctStreamWrite(HctStream* stream, const void* bytes, size_t count);
// Appends one byte; 1/0 as hctStreamWrite.
int hctStreamPutByte(HctStream* stream, uint8_t byte);
// Reads count bytes. 1; 0, copying nothing and moving nothing, when fewer than count bytes
// remain, for a write cursor or for no cursor.
int hctStreamRead(HctStream* stream, void* destination, size_t count);
// Reads one byte; 1; 0 at the end.
int hctStreamGetByte(HctStream* stream, uint8_t* destination);
// Puts back the byte just read. 1; 0 when nothing was read from the buffer (the cursor
// then stays as it is).
int hctStreamUngetByte(HctStream* stream, uint8_t byte);
// The unread bytes a read cursor's buffer holds now (0 for a write cursor or no cursor): *bytes
// points at them. Reading on loads no chunk while they last.
size_t hctStreamBufferedBytes(const HctStream* stream, const uint8_t** bytes);
// Consumes count of the bytes hctStreamBufferedBytes gave (count at most their number), as
// hctStreamRead of count bytes would.
void hctStreamSkipBuffered(HctStream* stream, size_t count);
// Positions a read cursor offset bytes from the start. 1; 0 when offset lies outside
// 0..total or for a write cursor.
int hctStreamSeek(HctStream* stream, int32_t offset);
// Bytes read so far (total - remaining); 0 for no cursor.
int32_t hctStreamTell(const HctStream* stream);
// Bytes written so far (total plus the buffered bytes of a write cursor); 0 for no cursor.
int32_t hctStreamSize(const HctStream* stream);

// --- Fixed-size transfers (hctStreamRead / hctStreamWrite of the given byte count) -----

int hctStreamRead8(HctStream* stream, void* destination);            // 8 bytes
int hctStreamReadPoint3d(HctStream* stream, double* destination);    // 24 bytes, 3 reals
int hctStreamReadThreeReals(HctStream* stream, double* destination); // 24 bytes, 3 reals
int hctStreamReadLong(HctStream* stream, int32_t* destination);      // 4 bytes
int hctStreamReadShort(HctStream* stream, int16_t* destination);     // 2 bytes
// Zero the destination, then read 4 / 2 bytes; 1 on success.
int hctStreamReadLongZ(HctStream* stream, int32_t* destination);
int hctStreamReadShortZ(HctStream* stream, int16_t* destination);
// Reads one 8-byte real.
int hctStreamReadReal(HctStream* stream, double* destination);
// Reads count reals one after another; stops with 0 at the first that fails.
int hctStreamReadRealArray(HctStream* stream, double* destination, size_t count);

int hctStreamWrite8(HctStream* stream, const void* source);            // 8 bytes
int hctStreamWritePoint2d(HctStream* stream, const double* source);    // 16 bytes
int hctStreamWritePoint3d(HctStream* stream, const double* source);    // 24 bytes
int hctStreamWriteLong(HctStream* stream, const int32_t* source);      // 4 bytes
int hctStreamWriteShort(HctStream* stream, const int16_t* source);     // 2 bytes
// Write a value's bytes; 1/0.
int hctStreamPutLong(HctStream* stream, int32_t value);
int hctStreamPutShort(HctStream* stream, int16_t value);
int hctStreamPutReal(HctStream* stream, double value);
// Writes three reals one by one; 0 as soon as one fails.
int hctStreamPutPoint3d(HctStream* stream, double x, double y, double z);

// --- Handles, names, strings -----------------------------------------------------------

// 8 handle bytes as stored; error 162 / 163 and 0 when there is no cursor.
int hctStreamReadHandle(HctStream* stream, HctHandle* handle);
int hctStreamWriteHandle(HctStream* stream, const HctHandle* handle);
// Two reals (16 bytes); error 163 and 0 when there is no cursor.
int hctStreamWritePoint2dChecked(HctStream* stream, double x, double y);
// One dictionary entry record (520 bytes); error 162 / 163 and 0 when there is no cursor.
// A name read without a terminator is cut to its first 511 bytes.
int hctStreamReadNameRecord(HctStream* stream, HctDictionaryEntry* record);
int hctStreamWriteNameRecord(HctStream* stream, const HctDictionaryEntry* record);
// 16-bit length (the text's length without its terminator) then the text's bytes. 0 for
// texts longer than 32,767 bytes.
int hctStreamWriteString(HctStream* stream, const char* text);
// Reads a 16-bit signed length and that many bytes, then a NUL; the buffer holds capacity
// + 1 bytes. A negative length or one above capacity calls the fatal procedure with 5 and
// fails with the buffer untouched; so does a length that cannot be read.
int hctStreamReadString(HctStream* stream, char* buffer, size_t capacity);
