/*
 * Decodes PNG bytes held in memory into a 32-bit image object. qvReadPngImage checks the signature
 * and the chunk lengths, lets libpng's simplified reader parse the header, checks the dimensions,
 * and only then allocates the rows and decodes into them. A second pass with the full reader adds
 * the physical pixel size, which nativeResolution later reports.
 */
#include "kit/gi/raster_files/png_raster_image.h"

#include <png.h>

#include <cstring>

#include "kit/rx/raise.h"
#include "kit/rx/rx_object.h"

std::int32_t QvGiPngRasterImage::nativeResolution(double& x, double& y) const {
  // A zero on either axis means no usable size, so the base class answers 0, 0 and unit 0.
  if (pixelsPerMetreX == 0 || pixelsPerMetreY == 0) return QvGiRasterImage::nativeResolution(x, y);
  x = double(pixelsPerMetreX);
  y = double(pixelsPerMetreY);
  return 2;
}

void QvGiPngRasterImage::copyLines(std::uint8_t* buffer, std::uint32_t first, std::uint32_t count) const {
  // The sum is taken in 64 bits: in 32 bits, first 0xFFFFFFFF with count 1 would wrap to 0 and
  // pass.
  if (std::uint64_t(first) + count > height) qvRaiseInvalidIndex();
  const std::size_t line = std::size_t(width) * 4;
  std::memcpy(buffer, rows.data() + line * first, line * count);
}

namespace {

// The physical pixel size the file gives, read by the full reader (the simplified one does
// not give it); none when the bytes do not get that far.
void readPixelSize(const std::uint8_t* bytes, std::size_t size, QvGiPngRasterImage& image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return;
  png_infop info = png_create_info_struct(png);
  struct Source {
    const std::uint8_t* bytes;
    std::size_t size, at;
  } source{bytes, size, 0};
  // png_error jumps back here with a nonzero value, which skips the block and goes on to the
  // cleanup below. Both png and info are set before setjmp and not changed after it, so they still
  // hold their values then. Keep objects with destructors out of this block, since the jump would
  // bypass them.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &source, [](png_structp reader, png_bytep out, png_size_t count) {
      auto* from = static_cast<Source*>(png_get_io_ptr(reader));
      // The position never passes size, so the subtraction cannot wrap; png_error does not return.
      if (count > from->size - from->at) png_error(reader, "truncated");
      std::memcpy(out, from->bytes + from->at, count);
      from->at += count;
    });
    png_read_info(png, info);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
      image.pixelsPerMetreX = x;
      image.pixelsPerMetreY = y;
    }
  }
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
}

}  // namespace

bool qvPngChunksBeforeDataFit(const std::uint8_t* bytes, std::size_t size) {
  // A chunk is its length (4 bytes, most significant first), its type (4), its data and a
  // check value (4).
  constexpr std::size_t kSignature = 8, kFrame = 12;
  // Testing size against kFrame first keeps size - kFrame from wrapping. In a 33-byte file, a
  // 13-byte header chunk at 8 leaves 33 - 8 - 12 = 13 bytes, so it fits; a length of 14 would be
  // refused.
  for (std::size_t at = kSignature; size >= kFrame && at <= size - kFrame;) {
    const std::uint32_t length = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                                 std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    // Tested before the length, so the length of the picture data itself is not judged.
    if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) return true;
    if (length > size - at - kFrame) return false;
    at += kFrame + length;
  }
  return true;
}

QvSmartPtr<QvGiRasterImage> qvReadPngImage(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return {};
  if (!qvPngChunksBeforeDataFit(bytes, size)) return {};
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&header, bytes, size) == 0) return {};
  // Frees libpng's state on every return from here on.
  struct Free {
    png_image& image;
    ~Free() { png_image_free(&image); }
  } release{header};
  // This bound keeps the row stride, at most 4 * 2^20 bytes, within a signed 32-bit value; the
  // pixel limit keeps the whole size to 2^30 bytes.
  constexpr png_uint_32 kLongestSide = 1u << 20;
  if (header.width == 0 || header.height == 0 || header.width > kLongestSide || header.height > kLongestSide ||
      std::uint64_t(header.width) * header.height > kQvPngPixelLimit)
    return {};
  // Must be set before the size and stride macros below, which compute from the format.
  header.format = PNG_FORMAT_BGRA;
  QvSmartPtr<QvGiPngRasterImage> image = QvRxObjectImpl<QvGiPngRasterImage>::createObject();
  QvGiPngRasterImage& picture = *image;
  picture.width = header.width;
  picture.height = header.height;
  picture.rows.resize(PNG_IMAGE_SIZE(header));
  // A negative stride stores the file's top row last: the rows run from the bottom one up.
  const png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(header));
  if (png_image_finish_read(&header, nullptr, picture.rows.data(), stride, nullptr) == 0) return {};
  // Done last because the size is optional: a failure in there leaves the decoded picture valid.
  readPixelSize(bytes, size, picture);
  return QvSmartPtr<QvGiRasterImage>(image.get());
}
