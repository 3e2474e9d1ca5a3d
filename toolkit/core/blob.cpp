/*
 * Creates, frees, measures and overwrites blobs whose bytes lie in a list of equal chunks.
 * Overwriting first walks to the chunk that holds the offset and then copies piece by piece across
 * chunk borders. It never makes a blob longer: total and the chunk list stay as they are.
 */
#include "toolkit/core/blob.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/zeroed_alloc.h"

HctBlob* hctBlobNew(int16_t chunkSize) {
  if (chunkSize < 1) return nullptr;
  // The zeroed memory is what makes the blob empty: no chunk list and a total of 0.
  auto* blob = static_cast<HctBlob*>(hctSysZeroAlloc(sizeof(HctBlob)));
  if (blob == nullptr) {
    hctReportFatal(2);
    return nullptr;
  }
  blob->chunkSize = chunkSize;
  return blob;
}

int hctBlobFree(HctBlob* blob) {
  if (blob == nullptr) return 0;
  hctListFree(blob->chunks);
  hctSysFree(blob);
  return 1;
}

int32_t hctBlobSize(const HctBlob* blob) { return blob ? blob->total : 0; }

int hctBlobWriteAt(HctBlob* blob, int32_t offset, const void* bytes, int32_t count) {
  if (blob == nullptr || offset < 0 || count < 0) return 0;
  if (count == 0) return 1;
  if (bytes == nullptr || blob->chunks == nullptr) return 0;
  // Added in 64 bits, since offset + count could overflow 32.
  if (static_cast<int64_t>(offset) + count > blob->total) return 0;
  const auto* source = static_cast<const uint8_t*>(bytes);
  HctListNode* chunk = blob->chunks->first;
  // With chunks of 4096, offset 5000 skips one chunk and leaves offset 904 in the second.
  while (chunk != nullptr && offset >= blob->chunkSize) {
    offset -= blob->chunkSize;
    chunk = chunk->next;
  }
  while (count > 0) {
    // Every chunk but the last is full, so a range within total lies within the chunks;
    // the size checks only guard against a damaged chunk list.
    if (chunk == nullptr) return 0;
    size_t size = hctNodePayloadSize(chunk);
    if (static_cast<size_t>(offset) >= size) return 0;
    size_t n = size - static_cast<size_t>(offset);
    if (n > static_cast<size_t>(count)) n = static_cast<size_t>(count);
    std::memcpy(hctNodePayload(chunk) + offset, source, n);
    source += n;
    count -= static_cast<int32_t>(n);
    // Only the first chunk is entered partway; later ones are written from their start.
    offset = 0;
    chunk = chunk->next;
  }
  return 1;
}
