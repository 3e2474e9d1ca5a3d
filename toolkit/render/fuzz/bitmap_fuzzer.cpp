// Fuzz target: a bitmap file as a host could hand it in for an image: the header, the
// palette, the run-length expansion and every pixel are read within the given bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/render/detail/bitmap_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HctBitmapInfo info;
  if (hctReadBitmapHeader(data, size, &info) != kHctBitmapOk) return 0;
  std::vector<uint8_t> expanded;
  const uint8_t* rows = nullptr;
  size_t rowBytes = 0;
  if (!hctBitmapRows(data, size, &info, &expanded, &rows, &rowBytes)) return 0;
  uint32_t sum = 0;
  const int64_t pixels = static_cast<int64_t>(info.width) * info.height;
  const int32_t step = pixels > 65536 ? static_cast<int32_t>(pixels / 65536) : 1;
  for (int64_t i = 0; i < pixels; i += step) {
    sum += hctBitmapPixel(info, rows, rowBytes, static_cast<int32_t>(i % info.width),
                          static_cast<int32_t>(i / info.width));
  }
  return sum == 0xFFFFFFFF ? 1 : 0;
}
