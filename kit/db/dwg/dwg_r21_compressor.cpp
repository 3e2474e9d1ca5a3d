#include "kit/db/dwg/dwg_r21_compressor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/processor/processor_features.h"
#endif

#include "kit/db/dwg/dwg_short_copy.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

constexpr std::size_t kBuckets = 0x20000;
constexpr std::size_t kSlotsPerBucket = 4;
constexpr std::size_t kShuffleBlockBytes = 32;
// Matches this far back need four equal bytes.
constexpr std::size_t kFarDistance = 8193;
// A candidate this long ends the search of its bucket.
constexpr std::size_t kGoodEnough = 15;
constexpr std::size_t kLongLiteralRun = 278;

// The stored order of a final part of t literal bytes (t below 32): the stored index of each
// plain byte in turn.
constexpr const char* kTailOrders[kShuffleBlockBytes] = {
    "",
    "0",
    "1 0",
    "2 1 0",
    "0-3",
    "4 0-3",
    "5 1-4 0",
    "6 5 1-4 0",
    "0-7",
    "8 0-7",
    "9 1-8 0",
    "10 9 1-8 0",
    "8-11 0-7",
    "12 8-11 0-7",
    "13 9-12 1-8 0",
    "14 13 9-12 1-8 0",
    "8-15 0-7",
    "9-16 8 0-7",
    "17 9-16 1-8 0",
    "18 17 16 8-15 0-7",
    "16-19 8-15 0-7",
    "20 16-19 8-15 0-7",
    "21 20 16-19 8-15 0-7",
    "22 21 20 16-19 8-15 0-7",
    "16-23 8-15 0-7",
    "17-24 16 8-15 0-7",
    "25 17-24 16 8-15 0-7",
    "26 25 17-24 16 8-15 0-7",
    "24-27 16-23 8-15 0-7",
    "28 24-27 16-23 8-15 0-7",
    "29 28 24-27 16-23 8-15 0-7",
    "30 26-29 18-25 10-17 2-9 1 0",
};

using Order = std::array<std::uint8_t, kShuffleBlockBytes>;

// A number of an order's text at text (moved past it).
constexpr std::size_t orderNumber(const char*& text) {
  std::size_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = 10 * value + std::size_t(*text - '0');
  return value;
}

constexpr std::array<Order, kShuffleBlockBytes> parsedTailOrders() {
  std::array<Order, kShuffleBlockBytes> made{};
  for (std::size_t t = 1; t < kShuffleBlockBytes; ++t) {
    const char* text = kTailOrders[t];
    std::size_t at = 0;
    while (*text != '\0') {
      const std::size_t from = orderNumber(text);
      std::size_t to = from;
      if (*text == '-') to = orderNumber(++text);
      for (std::size_t i = from; i <= to; ++i) made[t][at++] = std::uint8_t(i);
      if (*text == ' ') ++text;
    }
  }
  return made;
}

constexpr std::array<Order, kShuffleBlockBytes> kOrders = parsedTailOrders();

#if defined(__x86_64__)
// The byte shuffles that put a tail of t stored bytes (4 to 31) in plain order, each 16 bytes:
// the tail is read as two windows, its first and its last bytes, and written as two pieces,
// its first and its last plain bytes, which overlap where the tail is shorter than both.
// From 16 bytes on the windows and pieces are 16 bytes each, and piece p is window 0 shuffled
// by masks[2p] joined with window 1 shuffled by masks[2p + 1]; below 16 they are halves of one
// register (8 bytes each, from 8; 4 each below, in its first 8 bytes), shuffled by masks[0].
// A mask byte with the high bit set gives zero.
using TailMasks = std::array<std::array<std::uint8_t, 16>, 4>;

constexpr std::array<TailMasks, kShuffleBlockBytes> tailMasks() {
  std::array<TailMasks, kShuffleBlockBytes> made{};
  for (std::size_t t = 4; t < kShuffleBlockBytes; ++t) {
    TailMasks& masks = made[t];
    for (auto& mask : masks) mask.fill(0x80);
    const Order& order = kOrders[t];
    if (t >= 16) {
      for (std::size_t piece = 0; piece < 2; ++piece)
        for (std::size_t j = 0; j < 16; ++j) {
          const std::size_t stored = order[piece == 0 ? j : t - 16 + j];
          if (stored < 16)
            masks[2 * piece][j] = std::uint8_t(stored);
          else
            masks[2 * piece + 1][j] = std::uint8_t(stored - (t - 16));
        }
      continue;
    }
    const std::size_t half = t >= 8 ? 8 : 4;
    const auto windowAt = [&](std::size_t stored) { return stored < half ? stored : half + stored - (t - half); };
    for (std::size_t j = 0; j < half; ++j) {
      masks[0][j] = std::uint8_t(windowAt(order[j]));
      masks[0][half + j] = std::uint8_t(windowAt(order[t - half + j]));
    }
  }
  return made;
}

constexpr std::array<TailMasks, kShuffleBlockBytes> kTailMasks = tailMasks();

// A tail of 4 to 31 stored bytes put in order by byte shuffles (kTailMasks): only the tail's
// bytes are read and only its plain bytes written.
__attribute__((target("ssse3"))) void unshuffleTailByMasks(const std::uint8_t* stored, std::size_t tail,
                                                           std::uint8_t* out) {
  const TailMasks& masks = kTailMasks[tail];
  const auto mask = [&](std::size_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks[i].data())); };
  if (tail >= 16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + tail - 16));
    const __m128i head = _mm_or_si128(_mm_shuffle_epi8(first, mask(0)), _mm_shuffle_epi8(last, mask(1)));
    const __m128i end = _mm_or_si128(_mm_shuffle_epi8(first, mask(2)), _mm_shuffle_epi8(last, mask(3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + tail - 16), end);
    return;
  }
  const std::size_t half = tail >= 8 ? 8 : 4;
  std::uint64_t first = 0, last = 0;
  std::memcpy(&first, stored, half);
  std::memcpy(&last, stored + tail - half, half);
  const __m128i window = half == 8 ? _mm_set_epi64x(std::int64_t(last), std::int64_t(first))
                                   : _mm_cvtsi64_si128(std::int64_t(first | last << 32));
  const __m128i plain = _mm_shuffle_epi8(window, mask(0));
  const auto low = std::uint64_t(_mm_cvtsi128_si64(plain));
  const auto high = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(plain, plain)));
  if (half == 8) {
    std::memcpy(out, &low, 8);
    std::memcpy(out + tail - 8, &high, 8);
  } else {
    const auto end = std::uint32_t(low >> 32);
    std::memcpy(out, &low, 4);
    std::memcpy(out + tail - 4, &end, 4);
  }
}
#endif

// Whether tails are put in order by byte shuffles (unshuffleTailByMasks).
bool shufflesBytes() {
#if defined(__x86_64__)
  return Processor().ssse3;
#else
  return false;
#endif
}

// A whole group of 32 stored bytes put in order: its four 8-byte parts reversed.
inline void unshuffleGroup(const std::uint8_t* stored, std::uint8_t* out) {
#if defined(__x86_64__)
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(second, 0x4E));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_shuffle_epi32(first, 0x4E));
#else
  for (std::size_t part = 0; part < 4; ++part) std::memcpy(out + 8 * part, stored + 24 - 8 * part, 8);
#endif
}

// A run of count stored literal bytes put in order into out (byShuffles: shufflesBytes()).
inline void unshuffleRun(const std::uint8_t* stored, std::size_t count, std::uint8_t* out, bool byShuffles) {
  for (; count >= kShuffleBlockBytes; count -= kShuffleBlockBytes) {
    unshuffleGroup(stored, out);
    stored += kShuffleBlockBytes;
    out += kShuffleBlockBytes;
  }
  switch (count) {
    case 0:
      return;
    case 1:
      out[0] = stored[0];
      return;
    case 2:
    case 3:
      // The order of 2 is 1 0, that of 3 is 2 1 0.
      for (std::size_t i = 0; i < count; ++i) out[i] = stored[count - 1 - i];
      return;
    default:
      break;
  }
#if defined(__x86_64__)
  if (byShuffles) return unshuffleTailByMasks(stored, count, out);
#endif
  const Order& order = kOrders[count];
  for (std::size_t i = 0; i < count; ++i) out[i] = stored[order[i]];
}

[[noreturn]] void invalid() { throw QvError(eQvInvalidInput); }

// The reading side of an expansion: every step checked against both buffers, but for what
// their room already answers. While the input holds more than kAmpleInput bytes and the output
// more than kAmpleOutput, a step runs fast: the bytes of its opcode (5 at the most) and the 0
// to 7 literals a match of the short forms carries are read without a check each (the counts of
// long literal runs, which may take more, are checked as they are read), and such a match (50
// bytes at the most) and its literals are written without a check of the output's room. Where
// the output has the room, a match moves in whole steps that may write past it (never past the
// output's end): what follows writes over those bytes, and the expansion's end zeroes the rest.
template <bool kShuffles>
class Expander {
 public:
  Expander(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
      : in_(in),
        inEnd_(in + inSize),
        inFast_(inSize > kAmpleInput ? inEnd_ - kAmpleInput : in),
        out_(out),
        outStart_(out),
        outEnd_(out + outSize),
        outFast_(outSize > kAmpleOutput ? outEnd_ - kAmpleOutput : out) {}

  // Answers the bytes written and zeroes the rest of the output.
  std::size_t run() {
    if (in_ == inEnd_) return finish();
    bool afterLiterals = false;
    if (*in_ >= 0x20 && *in_ <= 0x2F) {
      need(4);
      const std::size_t count = in_[3] & 7u;
      in_ += 4;
      copyLiterals(count);
      afterLiterals = count != 0;
    } else {
      if (*in_ >= 0x10) invalid();
      copyLiterals(literalRunLength<false>(next<true>()));
      afterLiterals = true;
    }
    while (in_ < inFast_ && out_ < outFast_) afterLiterals = afterLiterals ? step<true, true>() : step<true, false>();
    while (in_ != inEnd_) afterLiterals = afterLiterals ? step<false, true>() : step<false, false>();
    return finish();
  }

 private:
  static constexpr std::size_t kAmpleInput = 16;
  // The longest match of the short forms and 32 bytes past it, with room to spare.
  static constexpr std::size_t kAmpleOutput = 96;

  std::size_t finish() {
    std::fill(out_, outEnd_, std::uint8_t(0));
    return std::size_t(out_ - outStart_);
  }

  // One opcode and what it copies; answers whether literals ended it. kFast: the input holds
  // more than kAmpleInput bytes and the output more than kAmpleOutput. kAfterLiterals: literals
  // ended the step before.
  template <bool kFast, bool kAfterLiterals>
  bool step() {
    const std::uint8_t opcode = next<!kFast>();
    if (!kAfterLiterals && opcode < 0x10) {
      copyLiterals(literalRunLength<kFast>(opcode));
      return true;
    }
    return match<kFast, kAfterLiterals>(opcode) != 0;
  }

  template <bool kChecked>
  std::uint8_t next() {
    if (kChecked && in_ == inEnd_) invalid();
    return *in_++;
  }
  void need(std::size_t count) const {
    if (std::size_t(inEnd_ - in_) < count) invalid();
  }
  std::size_t room() const { return std::size_t(outEnd_ - out_); }
  std::size_t written() const { return std::size_t(out_ - outStart_); }

  template <bool kFast>
  std::size_t literalRunLength(std::uint8_t opcode) {
    if (opcode < 0x0F) return std::size_t(opcode) + 8;
    const std::uint8_t more = next<!kFast>();
    if (more != 0xFF) return std::size_t(more) + 23;
    std::size_t length = kLongLiteralRun;
    for (;;) {
      need(2);
      const std::size_t value = std::size_t(in_[0]) | std::size_t(in_[1]) << 8;
      in_ += 2;
      length += value;
      if (length > room()) invalid();
      if (value != 0xFFFF) return length;
    }
  }

  void copyLiterals(std::size_t count) {
    if (count == 0) return;
    need(count);
    if (count > room()) invalid();
    takeLiterals(count);
  }
  // count literals put in order with no check of either buffer.
  void takeLiterals(std::size_t count) {
    unshuffleRun(in_, count, out_, kShuffles);
    in_ += count;
    out_ += count;
  }

  // The 0 to 7 literals a match's last byte carries. Up to 3 stand in reverse order: where both
  // buffers hold 4 bytes (kRoomy: known to), the 4 stored bytes reversed and moved down past
  // those not taken are written whatever the count (what follows writes over the bytes past
  // it); else copyLiterals (kRoomy: takeLiterals).
  template <bool kRoomy>
  void copyCarriedLiterals(std::size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
      if (count < 4 && (kRoomy || (std::size_t(inEnd_ - in_) >= 4 && room() >= 4))) {
        std::uint32_t stored = 0;
        std::memcpy(&stored, in_, 4);
        const auto plain = std::uint32_t(std::uint64_t(__builtin_bswap32(stored)) >> (8 * (4 - count)));
        std::memcpy(out_, &plain, 4);
        in_ += count;
        out_ += count;
        return;
      }
    }
    if (kRoomy)
      takeLiterals(count);
    else
      copyLiterals(count);
  }

  // Reads the match of opcode, copies it and its literals and returns the literal count its
  // last byte carries. The short forms (3 to 50 bytes from 1 or more back) here, the long
  // ones (up to 65,791 bytes, of distance 0 when empty) in longMatch.
  template <bool kFast, bool kAfterLiterals>
  std::size_t match(std::uint8_t opcode) {
    std::size_t length = 0, distance = 0;
    std::uint8_t last = 0;
    // The forms by how often they come: the two-byte one first.
    if (opcode >= 0x30 && (kAfterLiterals || opcode < 0xF0)) {
      last = next<!kFast>();
      length = opcode >> 4;
      distance = (opcode & 0x0Fu) + 16u * (last >> 3) + 1;
    } else if (opcode >= 0x30 || opcode < 0x10) {
      const std::uint8_t b1 = next<!kFast>();
      last = next<!kFast>();
      length = (opcode & 0x0Fu) + 19 + ((last & 0x80) ? 16 : 0);
      distance = b1 + 256u * ((last >> 3) & 0x0Fu) + 1;
    } else if (opcode < 0x20) {
      const std::uint8_t b1 = next<!kFast>();
      last = next<!kFast>();
      length = (opcode & 0x0Fu) + 3;
      distance = b1 + 256u * (last >> 3) + 1;
    } else {
      return longMatch<kFast>(opcode);
    }
    if (distance > written()) invalid();
    // A fast step's output holds the match and 32 bytes past it: kAmpleOutput stands for the
    // room.
    if constexpr (kFast) {
      qvDwgCopyMatchInRoom(out_, distance, length, kAmpleOutput);
    } else {
      if (length > room()) invalid();
      qvDwgCopyMatchInRoom(out_, distance, length, room());
    }
    out_ += length;
    copyCarriedLiterals<kFast>(last & 7u);
    return last & 7u;
  }

  template <bool kFast>
  std::size_t longMatch(std::uint8_t opcode) {
    std::size_t length = 0, distance = 0;
    std::uint8_t last = 0;
    if (opcode < 0x28) {
      const std::uint8_t b1 = next<!kFast>(), b2 = next<!kFast>();
      last = next<!kFast>();
      length = (opcode & 7u) + (last & 0xF8u);
      distance = b1 + 256u * b2;
    } else {
      const std::uint8_t b1 = next<!kFast>(), b2 = next<!kFast>(), b3 = next<!kFast>();
      last = next<!kFast>();
      length = (opcode & 7u) + 8u * b3 + 2048u * (last >> 3) + 256;
      distance = b1 + 256u * b2 + 1;
    }
    if (length != 0) {
      if (distance == 0 || distance > written() || length > room()) invalid();
      qvDwgCopyMatchInRoom(out_, distance, length, room());
      out_ += length;
    }
    copyCarriedLiterals<false>(last & 7u);
    return last & 7u;
  }

  const std::uint8_t* in_;
  const std::uint8_t* inEnd_;
  const std::uint8_t* inFast_;
  std::uint8_t* out_;
  std::uint8_t* outStart_;
  std::uint8_t* outEnd_;
  std::uint8_t* outFast_;
};

#if defined(__x86_64__)
// The expansion where tails are put in order by byte shuffles, made for the processors that
// have them: the shuffles of a tail go inline.
__attribute__((target("ssse3"))) std::size_t expandByShuffles(const std::uint8_t* input, std::size_t inputSize,
                                                              std::uint8_t* output, std::size_t outputSize) {
  return Expander<true>(input, inputSize, output, outputSize).run();
}
#endif

}  // namespace

QvDwgR21Compressor::QvDwgR21Compressor() = default;

void QvDwgR21Compressor::unshuffle(const std::uint8_t* stored, std::size_t count, std::uint8_t* out) {
  unshuffleRun(stored, count, out, shufflesBytes());
}

void QvDwgR21Compressor::shuffle(const std::uint8_t* plain, std::size_t count, std::uint8_t* stored) {
  std::size_t at = 0;
  for (; count - at >= kShuffleBlockBytes; at += kShuffleBlockBytes)
    for (std::size_t part = 0; part < 4; ++part) std::memcpy(stored + at + 24 - 8 * part, plain + at + 8 * part, 8);
  const std::size_t tail = count - at;
  const Order& order = kOrders[tail];
  for (std::size_t i = 0; i < tail; ++i) stored[at + order[i]] = plain[at + i];
}

std::size_t QvDwgR21Compressor::decompress(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                                           std::size_t outputSize) {
#if defined(__x86_64__)
  if (shufflesBytes()) return expandByShuffles(input, inputSize, output, outputSize);
#endif
  return Expander<false>(input, inputSize, output, outputSize).run();
}

std::size_t QvDwgR21Compressor::bucketOf(std::size_t at) const {
  return std::size_t(input_[at]) + 256 * std::size_t(input_[at + 1]) + 65536 * std::size_t(input_[at + 2] & 1);
}

void QvDwgR21Compressor::testCandidate(std::size_t from, std::size_t at, Match& best) const {
  const std::uint8_t* in = input_;
  if (in[from] != in[at] || in[from + 1] != in[at + 1] || in[from + 2] != in[at + 2]) return;
  const std::size_t distance = at - from;
  if (distance > kMaxDistance) return;
  if (distance >= kFarDistance && (at + 3 >= count_ || in[from + 3] != in[at + 3])) return;
  std::size_t length = kMinMatch;
  while (length < kMaxMatch && at + length < count_ && in[from + length] == in[at + length]) ++length;
  if (length <= best.length) return;
  best = {length, distance};
}

QvDwgR21Compressor::Match QvDwgR21Compressor::findMatch(std::size_t at) {
  std::uint32_t* bucket = slots_.data() + kSlotsPerBucket * bucketOf(at);
  Match best;
  std::size_t filled = 0;
  for (; filled < kSlotsPerBucket && bucket[filled] != 0; ++filled) {
    testCandidate(bucket[filled] - 1u, at, best);
    if (best.length > kGoodEnough) {
      ++filled;
      break;
    }
  }
  if (best.length != 0 || filled == kSlotsPerBucket) {
    for (std::size_t slot = kSlotsPerBucket - 1; slot > 0; --slot) bucket[slot] = bucket[slot - 1];
    bucket[0] = std::uint32_t(at + 1);
  } else {
    bucket[filled] = std::uint32_t(at + 1);
  }
  return best;
}

void QvDwgR21Compressor::compress(const std::uint8_t* input, std::size_t count, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(count);
  if (count == 0) return;
  slots_.assign(kBuckets * kSlotsPerBucket, 0u);
  input_ = input;
  count_ = count;
  out_ = &out;
  std::size_t pending = 1, at = 1;
  if (count >= kMinMatch) slots_[kSlotsPerBucket * bucketOf(0)] = 1;
  while (count - at >= kMinMatch) {
    const Match match = findMatch(at);
    if (match.length == 0) {
      ++pending;
      ++at;
      continue;
    }
    writeLiterals(at - pending, pending);
    writeMatch(match, pending != 0);
    at += match.length;
    pending = 0;
  }
  writeLiterals(at - pending, pending + (count - at));
  input_ = nullptr;
  out_ = nullptr;
}

void QvDwgR21Compressor::writeLiterals(std::size_t from, std::size_t count) {
  std::vector<std::uint8_t>& out = *out_;
  if (count == 0) return;
  if (count < 8) {
    if (out.empty()) {
      out.insert(out.end(), {0x20, 0x00, 0x00, std::uint8_t(count)});
    } else {
      out.back() = std::uint8_t(out.back() | count);
    }
  } else if (count < 23) {
    out.push_back(std::uint8_t(count - 8));
  } else if (count < kLongLiteralRun) {
    out.insert(out.end(), {0x0F, std::uint8_t(count - 23)});
  } else {
    out.insert(out.end(), {0x0F, 0xFF});
    const std::size_t rest = count - kLongLiteralRun;
    for (std::size_t i = 0; i < rest / 0xFFFF; ++i) out.insert(out.end(), {0xFF, 0xFF});
    const std::size_t last = rest % 0xFFFF;
    out.insert(out.end(), {std::uint8_t(last), std::uint8_t(last >> 8)});
  }
  const std::size_t start = out.size();
  out.resize(start + count);
  shuffle(input_ + from, count, out.data() + start);
}

void QvDwgR21Compressor::writeMatch(const Match& match, bool afterLiterals) {
  std::vector<std::uint8_t>& out = *out_;
  const std::size_t length = match.length, distance = match.distance, back = distance - 1;
  if ((length < 15 || (length == 15 && afterLiterals)) && distance <= 512) {
    out.insert(out.end(), {std::uint8_t((back & 0x0F) | (length << 4)), std::uint8_t((back >> 1) & 0xF8)});
  } else if (length > 18 || distance > 8192) {
    if (length <= 50 && distance <= 4096) {
      const std::size_t extra = length - 19;
      out.insert(out.end(), {std::uint8_t((extra & 0x0F) | (afterLiterals ? 0 : 0xF0)), std::uint8_t(back & 0xFF),
                             std::uint8_t(((back >> 5) & 0x78) | ((extra & 0x10) ? 0x80 : 0))});
    } else if (length > 255) {
      const std::size_t extra = length - 256;
      out.insert(out.end(), {std::uint8_t((length & 7) | 0x28), std::uint8_t(back & 0xFF), std::uint8_t(back >> 8),
                             std::uint8_t((extra >> 3) & 0xFF), std::uint8_t((extra >> 8) & 0xF8)});
    } else {
      out.insert(out.end(), {std::uint8_t((length & 7) | 0x20), std::uint8_t(distance & 0xFF),
                             std::uint8_t(distance >> 8), std::uint8_t(length & 0xF8)});
    }
  } else {
    out.insert(out.end(), {std::uint8_t((length - 3) | 0x10), std::uint8_t(back & 0xFF),
                           std::uint8_t((back >> 5) & 0xF8)});
  }
}
