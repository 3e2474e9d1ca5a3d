// Test helpers: running the bit writer into a byte vector and reading vectors back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/core/tests/drawing_builder.h"

namespace bit_test {

// All bytes of a blob.
using ::blobBytes;

// Bytes written by body between Begin and End; *bits receives the bit count.
inline std::vector<uint8_t> written(const std::function<void()>& body, uint32_t* bits = nullptr) {
  auto writer = std::make_unique<HctBitWriter>();
  hctBitWriterBegin(writer.get());
  body();
  uint32_t count = 0;
  HctBlob* blob = hctBitWriterEnd(writer.get(), &count);
  std::vector<uint8_t> bytes = blobBytes(blob);
  hctBlobFree(blob);
  hctBitWriterRelease(writer.get());
  if (bits != nullptr) *bits = count;
  return bytes;
}

// A reader over a copy of the bytes, current while the object lives. The copy is exactly
// as long as the data so that AddressSanitizer catches any read past it.
class MemoryReader {
 public:
  explicit MemoryReader(const std::vector<uint8_t>& bytes)
      : bytes_(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]) {
    std::copy(bytes.begin(), bytes.end(), bytes_.get());
    hctBitReaderOpenMemory(&reader_, bytes_.get(), static_cast<uint32_t>(bytes.size()));
    hctSetCurrentBitReader(&reader_);
  }
  ~MemoryReader() { hctSetCurrentBitReader(nullptr); }
  MemoryReader(const MemoryReader&) = delete;
  MemoryReader& operator=(const MemoryReader&) = delete;
  HctBitReader& reader() { return reader_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;  // exactly the data's size
  HctBitReader reader_;
};

}  // namespace bit_test
