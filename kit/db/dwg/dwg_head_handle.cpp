#include "kit/db/dwg/dwg_head_handle.h"

#include "kit/db/core/filers/filer.h"

namespace {

constexpr unsigned kHeadBits = 8 * kQvDwgHeadHandleBytes;

std::uint64_t bigEndianAt(const std::uint8_t* p) {
  std::uint64_t word;
  __builtin_memcpy(&word, p, 8);
  return __builtin_bswap64(word);
}

// The head's bits, first bit highest, taken from the front. Every head form ends inside them:
// a type takes at most 18 bits, a bit size 32, a handle code field 8 + 64.
class HeadBits {
 public:
  explicit HeadBits(const std::uint8_t* head) : high_(bigEndianAt(head)), low_(bigEndianAt(head + 8)) {}

  // The next n (1 to 64) bits.
  std::uint64_t take(unsigned n) {
    const std::uint64_t word = at_ == 0 ? high_ : at_ >= 64 ? low_ << (at_ - 64) : high_ << at_ | low_ >> (64 - at_);
    at_ += n;
    return word >> (64 - n);
  }

 private:
  std::uint64_t high_, low_;
  unsigned at_ = 0;
};

// Moves past the type: a bit short, or from 2010 on a two-bit code before a byte (0, 1) or a
// raw short.
void skipType(HeadBits& bits, int version) {
  const auto code = unsigned(bits.take(2));
  if (version >= kQvDwgVersionR2010Early) {
    bits.take(code <= 1 ? 8 : 16);
  } else if (code <= 1) {
    bits.take(code == 0 ? 16 : 8);
  }
}

}  // namespace

std::optional<std::uint64_t> qvDwgHeadHandle(const std::uint8_t* head, int version, std::uint32_t dataBits) {
  HeadBits bits(head);
  skipType(bits, version);
  // A data part ending inside the head would bound what follows.
  if (version >= kQvDwgVersionR2010Early) {
    if (dataBits <= kHeadBits) return std::nullopt;
  } else if (version >= kQvDwgVersionCompact) {
    if (__builtin_bswap32(std::uint32_t(bits.take(32))) <= kHeadBits) return std::nullopt;
  }
  const unsigned count = unsigned(bits.take(8)) & 0x0F;
  if (count > 8) return std::nullopt;
  return count == 0 ? 0 : bits.take(8 * count);
}
