// Windows bitmap files: header, palette, run-length expansion and single pixels.
#include "toolkit/render/detail/bitmap_reader.h"

#include <cstring>
#include <new>

namespace {

// The bitmap header starts right after the file header, so field offsets in it are counted from
// here.
constexpr int64_t kFileHeaderSize = 14;

// Little-endian reads inside [0, size); false past the end.
struct ByteReader {
  const uint8_t* bytes;
  size_t size;

  // The count is compared with the bytes left instead of being added to the offset, so large
  // values from the file cannot overflow. A count of 0 is accepted at the very end of the data.
  bool has(int64_t at, int64_t count) const {
    return at >= 0 && count >= 0 && at <= static_cast<int64_t>(size) &&
           count <= static_cast<int64_t>(size) - at;
  }
  // Neither read checks its range; callers establish it with has() first.
  uint32_t u16(int64_t at) const { return bytes[at] | (bytes[at + 1] << 8); }
  uint32_t u32(int64_t at) const {
    return u16(at) | (u16(at + 2) << 16);
  }
};

bool refusedSignature(const uint8_t* b) {
  static const char* const kRefused[] = {"BA", "CI", "CP", "IC", "PT"};
  for (const char* s : kRefused) {
    if (b[0] == static_cast<uint8_t>(s[0]) && b[1] == static_cast<uint8_t>(s[1])) return true;
  }
  return false;
}

// Run-length data is accepted only at its own depth: kind 1 with 8 bits, kind 2 with 4.
bool knownKind(int16_t bits, int32_t compression) {
  switch (compression) {
    case 0: return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
    case 1: return bits == 8;
    case 2: return bits == 4;
    default: return false;
  }
}

// Reads the bitmap header at offset 14 into info (sizes only). False when it is damaged.
bool readCoreOrInfoHeader(const ByteReader& r, int64_t headerSize, HctBitmapInfo* info) {
  constexpr int64_t at = kFileHeaderSize;
  if (!r.has(at, headerSize)) return false;
  int64_t width = 0, height = 0;
  // The 12-byte header holds unsigned 16-bit sizes and no compression field, so such a picture is
  // never top-down.
  if (headerSize == 12) {
    width = r.u16(at + 4);
    height = r.u16(at + 6);
    info->bitCount = static_cast<int16_t>(r.u16(at + 10));
    info->compression = 0;
  } else if (headerSize >= 40 && headerSize <= 64) {
    // Sizes are signed here, and a negative height marks rows stored top first. They are widened
    // to 64 bits, so negating even -2147483648 below is defined.
    width = static_cast<int32_t>(r.u32(at + 4));
    height = static_cast<int32_t>(r.u32(at + 8));
    info->bitCount = static_cast<int16_t>(r.u16(at + 14));
    info->compression = static_cast<int32_t>(r.u32(at + 16));
  } else {
    return false;
  }
  info->topDown = height < 0;
  if (height < 0) height = -height;
  // Both factors are at most 2^31, so the 64-bit product cannot overflow before it is compared.
  if (width <= 0 || height <= 0 || width * height > kHctBitmapMaxPixels) return false;
  if (!knownKind(info->bitCount, info->compression)) return false;
  if (info->topDown && info->compression != 0) return false;
  info->width = static_cast<int32_t>(width);
  info->height = static_cast<int32_t>(height);
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes.
  info->rowSize = (width * info->bitCount + 31) / 32 * 4;
  return true;
}

void readPalette(const ByteReader& r, int64_t headerSize, HctBitmapInfo* info) {
  const int64_t entrySize = headerSize == 12 ? 3 : 4;
  const int64_t at = kFileHeaderSize + headerSize;
  // The entry count comes from the gap between header and pixels, not from a header field. With a
  // 40-byte header and pixels at 1078, (1078 - 54) / 4 gives 256. The caller has checked that the
  // pixel offset lies within the file, which keeps the entry reads inside it too.
  int64_t count = (info->dataOffset - at) / entrySize;
  if (count > 256) count = 256;
  if (count < 0) count = 0;
  if (info->bitCount > 8) count = 0;
  info->paletteCount = static_cast<int32_t>(count);
  for (int64_t i = 0; i < count; ++i) {
    const int64_t e = at + i * entrySize;
    // Entries are stored blue, green, red and packed as 0xRRGGBB.
    info->palette[i] = (r.bytes[e + 2] << 16) | (r.bytes[e + 1] << 8) | r.bytes[e];
  }
}

// Writes the decoded pixels of one run-length picture into out (width by height bytes,
// bottom-up). A run or offset that would leave the row or the picture is cut off there.
class RunLengthExpander {
 public:
  // out must already hold width * height bytes; pixels the data never reaches keep the value it
  // was filled with.
  RunLengthExpander(const HctBitmapInfo& info, std::vector<uint8_t>* out)
      : width_(info.width), height_(info.height), nibbles_(info.compression == 2), out_(out) {}

  void run(const uint8_t* data, size_t size) {
    size_t i = 0;
    // Codes come in pairs, so a lone last byte ends the picture.
    while (i + 1 < size && y_ < height_) {
      const uint8_t count = data[i], value = data[i + 1];
      i += 2;
      if (count > 0) {
        // A 4-bit run alternates the two halves of its value: count 3 with 0x12 writes 1, 2, 1.
        for (int k = 0; k < count; ++k) put(nibbles_ ? nibble(value, k) : value);
        continue;
      }
      if (value == 0) {
        newLine();
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        // An offset moves the position without writing; the pixels it skips stay as they were.
        if (i + 1 >= size) return;
        x_ += data[i];
        y_ += data[i + 1];
        i += 2;
      } else {
        i = absolute(data, size, i, value);
      }
    }
  }

 private:
  static uint8_t nibble(uint8_t pair, int k) {
    return k % 2 == 0 ? static_cast<uint8_t>(pair >> 4) : static_cast<uint8_t>(pair & 0xF);
  }

  size_t absolute(const uint8_t* data, size_t size, size_t i, int count) {
    const size_t bytes = nibbles_ ? (count + 1) / 2 : count;
    for (int k = 0; k < count; ++k) {
      const size_t at = i + (nibbles_ ? k / 2 : k);
      // Returning size ends the loop in run(), so truncated data keeps what was decoded so far.
      if (at >= size) return size;
      put(nibbles_ ? nibble(data[at], k) : data[at]);
    }
    // Five 4-bit pixels fill 3 bytes and advance by 4. The result may pass the end of the data,
    // which also stops run().
    return i + (bytes + 1) / 2 * 2;  // absolute runs are padded to 16 bits
  }

  void put(uint8_t value) {
    if (x_ < width_ && y_ < height_) {
      (*out_)[static_cast<size_t>(y_) * width_ + x_] = value;
    }
    // The column stops at the width, so an overlong run does not spill into the next row; only a
    // new line brings it back to 0.
    if (x_ < width_) ++x_;
  }

  void newLine() {
    x_ = 0;
    ++y_;
  }

  int64_t width_, height_;
  bool nibbles_;
  std::vector<uint8_t>* out_;
  int64_t x_ = 0, y_ = 0;
};

// One byte per pixel from a 16-colour uncompressed picture.
void expandNibbles(const uint8_t* rows, const HctBitmapInfo& info, std::vector<uint8_t>* out) {
  // Row padding is dropped on the way: a row 5 pixels wide takes 4 bytes in the file and 5 in out.
  for (int64_t y = 0; y < info.height; ++y) {
    const uint8_t* row = rows + y * info.rowSize;
    for (int64_t x = 0; x < info.width; ++x) {
      const uint8_t pair = row[x / 2];
      (*out)[static_cast<size_t>(y * info.width + x)] =
          x % 2 == 0 ? static_cast<uint8_t>(pair >> 4) : static_cast<uint8_t>(pair & 0xF);
    }
  }
}

}  // namespace

int32_t hctReadBitmapHeader(const uint8_t* bytes, size_t size, HctBitmapInfo* info) {
  std::memset(info, 0, sizeof *info);
  // Set first, so that each early return below reports a failure unless it names another result.
  info->result = kHctBitmapNotBitmap;
  const ByteReader r{bytes, size};
  // These 18 bytes cover the signature, the pixel offset and the header's size, all read before
  // the next range check.
  if (!bytes || !r.has(0, kFileHeaderSize + 4)) return info->result;
  if (refusedSignature(bytes)) return info->result = kHctBitmapRefusedKind;
  if (bytes[0] != 'B' || bytes[1] != 'M') return info->result;
  info->dataOffset = r.u32(10);
  const int64_t headerSize = r.u32(14);
  if (!readCoreOrInfoHeader(r, headerSize, info)) return info->result;
  if (info->dataOffset < kFileHeaderSize + headerSize || !r.has(info->dataOffset, 0)) {
    return info->result;
  }
  readPalette(r, headerSize, info);
  // Only uncompressed pixels have a size known in advance; run-length data is checked against its
  // end while it is expanded.
  if (info->compression == 0 && !r.has(info->dataOffset, info->rowSize * info->height)) {
    return info->result;
  }
  return info->result = kHctBitmapOk;
}

bool hctBitmapRows(const uint8_t* bytes, size_t size, HctBitmapInfo* info,
                   std::vector<uint8_t>* expanded, const uint8_t** rows, size_t* rowBytes) {
  if (info->result != kHctBitmapOk) return false;
  const uint8_t* data = bytes + info->dataOffset;
  const size_t dataSize = size - static_cast<size_t>(info->dataOffset);
  // These rows are used in place, so they point into bytes and last only as long as it does.
  // Otherwise they point into expanded.
  if (info->compression == 0 && info->bitCount != 4) {
    *rows = data;
    *rowBytes = dataSize;
    return true;
  }
  try {
    expanded->assign(static_cast<size_t>(info->width) * info->height, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (info->compression == 0) expandNibbles(data, *info, expanded);
  else RunLengthExpander(*info, expanded).run(data, dataSize);
  // From here info describes the expanded rows and no longer the file, so it must not be passed
  // here again with the same bytes. The palette and the row order still apply.
  info->bitCount = 8;
  info->compression = 0;
  info->rowSize = info->width;
  *rows = expanded->data();
  *rowBytes = expanded->size();
  return true;
}

// Expects info and rows as hctBitmapRows left them: 4-bit pictures are 8-bit by then, so the
// default case sees only 24 and 32 bits.
uint32_t hctBitmapPixel(const HctBitmapInfo& info, const uint8_t* rows, size_t rowBytes,
                        int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= info.width || y >= info.height) return 0;
  // y counts from the top, while rows are normally stored bottom first: in a picture 10 high, y 0
  // is stored row 9.
  const int64_t stored = info.topDown ? y : info.height - 1 - y;
  const int64_t at = stored * info.rowSize;
  auto inside = [&](int64_t offset, int64_t count) {
    return at + offset + count <= static_cast<int64_t>(rowBytes);
  };
  const uint8_t* row = rows + at;
  switch (info.bitCount) {
    case 1: {
      if (!inside(x / 8, 1)) return 0;
      // The leftmost pixel is the highest bit: x 10 is bit 5 of byte 1.
      const uint32_t bit = (row[x / 8] >> (7 - x % 8)) & 1;
      return info.paletteCount == 2 ? bit : info.palette[bit];
    }
    case 8:
      if (!inside(x, 1)) return 0;
      return row[x] < info.paletteCount ? info.palette[row[x]] : 0;
    default: {
      const int64_t step = info.bitCount / 8;
      // The fourth byte of a 32-bit pixel is neither required nor read.
      if (!inside(x * step, 3)) return 0;
      const uint8_t* p = row + x * step;
      return (p[2] << 16) | (p[1] << 8) | p[0];
    }
  }
}
