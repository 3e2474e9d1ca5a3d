// Bounded reading of the bytes a record's blob holds: values are read one after another and
// a read past the end fails, so that counts read from a blob can be checked against what is
// left before anything is looped over or allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"

class HctBlobCursor {
 public:
  // Copies the blob's bytes (none for a null or unreadable blob).
  explicit HctBlobCursor(HctBlob* blob) {
    const int32_t size = blob != nullptr ? hctBlobSize(blob) : 0;
    HctStream* stream = size > 0 ? hctStreamOpenRead(blob) : nullptr;
    if (stream == nullptr) return;
    bytes_.resize(static_cast<size_t>(size));
    if (hctStreamRead(stream, bytes_.data(), bytes_.size()) == 0) bytes_.clear();
    hctStreamFree(stream);
  }

  // Reads one little-endian value; false (value zeroed, the cursor failed from then on)
  // when fewer bytes are left.
  template <typename T>
  bool read(T* value) {
    if (failed_ || left() < sizeof(T)) {
      failed_ = true;
      *value = T{};
      return false;
    }
    std::memcpy(value, bytes_.data() + offset_, sizeof(T));
    offset_ += sizeof(T);
    return true;
  }

  // True when count items of itemBytes each fit in what is left (a negative count fails).
  bool fits(int64_t count, size_t itemBytes) const {
    return !failed_ && count >= 0 && static_cast<uint64_t>(count) <= left() / (itemBytes ? itemBytes : 1);
  }

  bool skip(size_t count) {
    if (failed_ || left() < count) return failed_ = true, false;
    offset_ += count;
    return true;
  }

  size_t left() const { return bytes_.size() - offset_; }
  bool failed() const { return failed_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t offset_ = 0;
  bool failed_ = false;
};
