// Reads arbitrary bytes as a PNG file and walks every line of the picture it gives. Bytes that
// are no readable PNG give no picture; a crash, a hang, a read past the bytes or a picture whose
// lines do not hold its size is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/gi/raster_files/png_raster_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QvSmartPtr<QvGiRasterImage> image = qvReadPngImage(data, size);
  if (!image) return 0;
  const std::uint32_t width = image->widthInPixels(), height = image->heightInPixels();
  if (width == 0 || height == 0 || image->bitsPerPixel() != 32 || image->linesAddress() == nullptr) std::abort();
  std::vector<std::uint8_t> line(std::size_t(width) * 4);
  std::uint32_t sum = 0;
  for (std::uint32_t row = 0; row < height; ++row) {
    image->copyLines(line.data(), row, 1);
    for (std::uint8_t byte : line) sum += byte;
  }
  static volatile std::uint32_t seen;
  seen = sum;
  return 0;
}
