/*
 * Copies a blob's bytes out in order, holding a pointer into the current chunk and moving to the
 * next when it is used up. The blob must stay alive and unchanged while the reader is used.
 */
#include "toolkit/core/blob_reader.h"

#include <cstring>

HctBlobReader::HctBlobReader(const HctBlob* blob) {
  if (blob == nullptr || blob->chunkSize < 1 || blob->total < 0) return;
  nextChunk_ = blob->chunks != nullptr ? blob->chunks->first : nullptr;
  remaining_ = static_cast<size_t>(blob->total);
  chunkSize_ = static_cast<size_t>(blob->chunkSize);
}

bool HctBlobReader::loadNextChunk() {
  // The last chunk may be partly filled: of 5000 bytes in chunks of 4096, the second gives 904.
  const size_t size = chunkSize_ < remaining_ ? chunkSize_ : remaining_;
  if (nextChunk_ == nullptr || hctNodePayloadSize(nextChunk_) < size) return false;
  bytes_ = hctNodePayload(nextChunk_);
  available_ = size;
  nextChunk_ = nextChunk_->next;
  return true;
}

bool HctBlobReader::read(void* destination, size_t count) {
  // At the end even a read of 0 bytes fails.
  if (remaining_ == 0 || remaining_ < count || (destination == nullptr && count > 0)) return false;
  auto* target = static_cast<uint8_t*>(destination);
  while (count > 0) {
    if (available_ == 0 && !loadNextChunk()) return false;
    const size_t n = available_ < count ? available_ : count;
    std::memcpy(target, bytes_, n);
    target += n;
    bytes_ += n;
    count -= n;
    available_ -= n;
    remaining_ -= n;
  }
  return true;
}
