// The solid-model text an "ADPART" proxy entity carries in its data bits.
#include <cstdint>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/dwg/detail/object_decoding.h"

namespace {

// Bytes taken from the blob per block piece.
constexpr uint32_t kPiece = 512;

// Bits of a blob, most significant first; past the end only 0 bits, and ended set.
class BlobBits {
 public:
  explicit BlobBits(HctBlob* blob) : cursor_(blob != nullptr ? hctStreamOpenRead(blob) : nullptr) {}
  ~BlobBits() { hctStreamFree(cursor_); }
  BlobBits(const BlobBits&) = delete;
  BlobBits& operator=(const BlobBits&) = delete;

  uint32_t bit() {
    if (mask_ == 0) {
      if (cursor_ == nullptr || hctStreamGetByte(cursor_, &byte_) != 1) {
        ended_ = true;
        return 0;
      }
      mask_ = 0x80;
    }
    const uint32_t value = (byte_ & mask_) != 0 ? 1 : 0;
    mask_ >>= 1;
    return value;
  }
  uint32_t bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 1 | bit();
    return value;
  }
  // BL: 00 four bytes low first, 01 one byte, 10 zero; 11 (the end marker) sets *end.
  int32_t bitLong(bool* end) {
    const uint32_t prefix = bits(2);
    *end = prefix == 3;
    if (prefix == 1) return static_cast<int32_t>(bits(8));
    if (prefix != 0) return 0;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= bits(8) << (8 * i);
    return static_cast<int32_t>(value);
  }
  bool ended() const { return ended_; }

 private:
  HctStream* cursor_;
  uint8_t byte_ = 0;
  uint8_t mask_ = 0;
  bool ended_ = false;
};

// The format's character transform of solid-model text.
uint8_t untransform(uint8_t byte) { return byte >= 33 && byte <= 126 ? static_cast<uint8_t>(159 - byte) : byte; }

}  // namespace

int32_t hctReadSolidText(HctBlob* data, HctStream* text) {
  if (data == nullptr || text == nullptr) return 0;
  BlobBits in(data);
  if (in.bit() == 1) return 0;  // no solid data
  in.bits(11);  // a flag bit and a one-byte version
  int32_t appended = 0;
  uint8_t piece[kPiece];
  while (!in.ended()) {
    bool end = false;
    const int32_t length = in.bitLong(&end);
    if (end || length == 0 || in.ended()) break;
    if (length < 0) continue;
    for (uint32_t left = static_cast<uint32_t>(length); left != 0 && !in.ended();) {
      const uint32_t n = left < kPiece ? left : kPiece;
      uint32_t got = 0;
      while (got < n) {
        const auto byte = static_cast<uint8_t>(in.bits(8));
        if (in.ended()) break;
        piece[got++] = untransform(byte);
      }
      if (got != 0 && hctStreamWrite(text, piece, got) != 1) return appended;
      appended += static_cast<int32_t>(got);
      left -= n;
    }
  }
  return appended;
}
