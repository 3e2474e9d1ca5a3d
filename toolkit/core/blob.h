// Chunked memory blobs: variable-length data attached to records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/list.h"

// A blob: its data bytes in a list of chunks of a fixed size; every chunk but the last
// holds exactly chunkSize bytes.
struct HctBlob {
  HctList* chunks;    // chunk list, or null before anything was stored
  int32_t total;      // data bytes stored in the chunks
  int16_t chunkSize;  // bytes per chunk, fixed at creation
};

// Chunk size of nearly every blob.
inline constexpr int16_t kHctDefaultChunkSize = 4096;
// Chunk size of the insert lists kept with block records.
inline constexpr int16_t kHctInsertListChunkSize = 128;

// New empty blob (no chunk list, total 0); null on memory shortage (no error code set,
// fatal 2) or a chunk size below 1.
HctBlob* hctBlobNew(int16_t chunkSize);
// Frees the chunk list with its chunks and the blob; 1; 0 for no blob.
int hctBlobFree(HctBlob* blob);
// Bytes stored; 0 for no blob.
int32_t hctBlobSize(const HctBlob* blob);
// Overwrites count stored bytes from offset on, chunk by chunk. 1; 0 (nothing written)
// for no blob, a null source with a count, or a range outside 0..total.
int hctBlobWriteAt(HctBlob* blob, int32_t offset, const void* bytes, int32_t count);
