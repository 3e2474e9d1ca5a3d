// Reading a blob's bytes in order straight from its chunks: the bytes a read stream over
// the blob gives, failing where it fails (fewer bytes left than asked for, or a chunk list
// shorter than the blob's total says), without the stream's cursor and chunk buffer to
// allocate and the copy of each chunk into that buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/blob.h"

class HctBlobReader {
 public:
  // A reader at the start of the bytes the blob holds now (none for a null blob).
  explicit HctBlobReader(const HctBlob* blob);

  // Copies the next count bytes into destination. False when fewer are left (nothing read)
  // or a chunk is missing or shorter than the blob's total says.
  bool read(void* destination, size_t count);

 private:
  bool loadNextChunk();

  const HctListNode* nextChunk_ = nullptr;
  const uint8_t* bytes_ = nullptr;  // the unread bytes of the current chunk
  size_t available_ = 0;
  size_t remaining_ = 0;  // bytes not yet read
  size_t chunkSize_ = 0;
};
