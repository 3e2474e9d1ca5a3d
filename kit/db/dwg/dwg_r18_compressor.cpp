#include "kit/db/dwg/dwg_r18_compressor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kit/db/dwg/dwg_short_copy.h"
#include "kit/rx/error.h"

namespace {

constexpr std::size_t kTableSize = 0x8000;
constexpr std::size_t kShortOffset = 0x400;
constexpr std::size_t kMiddleOffset = 0x4000;
constexpr std::size_t kSearchMargin = 19;
constexpr std::uint8_t kTerminator = 0x11;

[[noreturn]] void invalid() { throw QvError(eQvInvalidInput); }

// The reading side of an expansion: every step checked against both buffers. Where the output
// has the room, copies move whole steps and may write past the bytes they copy (never past the
// output's end): what follows writes over those bytes, and the expansion's end zeroes the rest.
class Expander {
 public:
  Expander(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
      : in_(in), inEnd_(in + inSize), out_(out), outStart_(out), outEnd_(out + outSize) {}

  // Answers the bytes written and zeroes the rest of the output. Input that ends before the
  // terminator is refused where the next byte is wanted.
  std::size_t run() {
    std::size_t literals = 0;
    for (;;) {
      copyCarriedLiterals(literals);
      std::uint8_t opcode = next();
      if (opcode < 0x10) {
        // A literal run stands only where the match before carries no literals.
        if (literals != 0) invalid();
        copyLiterals(literalRunLength(opcode));
        opcode = next();
      }
      if (opcode == kTerminator) {
        need(2);
        std::fill(out_, outEnd_, std::uint8_t(0));
        return std::size_t(out_ - outStart_);
      }
      // Every match is 3 bytes or longer, so a full output refuses it.
      if (opcode < 0x10) invalid();
      literals = match(opcode);
    }
  }

 private:
  std::uint8_t next() {
    if (in_ == inEnd_) invalid();
    return *in_++;
  }
  // The next two bytes, checked once.
  std::pair<std::uint8_t, std::uint8_t> nextTwo() {
    if (std::size_t(inEnd_ - in_) < 2) invalid();
    in_ += 2;
    return {in_[-2], in_[-1]};
  }
  void need(std::size_t count) {
    if (std::size_t(inEnd_ - in_) < count) invalid();
    in_ += count;
  }
  std::size_t literalRunLength(std::uint8_t opcode) {
    if (opcode != 0) return std::size_t(opcode) + 3;
    return 18 + extended();
  }
  // Zero bytes add 255 each; the first other byte adds its value and ends the length.
  std::size_t extended() {
    std::size_t value = 0;
    for (;;) {
      const std::uint8_t b = next();
      if (b != 0) return value + b;
      value += 255;
    }
  }
  // A literal run (4 bytes or more): where it is 32 bytes long or shorter and both buffers hold
  // 32 bytes from it on, two 16-byte moves; else qvDwgCopyApart's choice without its test for
  // shorter counts.
  void copyLiterals(std::size_t count) {
    const std::size_t inRoom = std::size_t(inEnd_ - in_), outRoom = std::size_t(outEnd_ - out_);
    if (inRoom < count || outRoom < count) invalid();
    if (count <= 32 && inRoom >= 32 && outRoom >= 32) {
      qvDwgMove16(out_, in_);
      qvDwgMove16(out_ + 16, in_ + 16);
    } else if (count <= 16) {
      qvDwgCopyFourToSixteen(out_, in_, count);
    } else {
      qvDwgCopyShort(out_, in_, count);
    }
    in_ += count;
    out_ += count;
  }
  // The 0 to 3 literals a match carries: where both buffers hold four bytes, four moved
  // whatever the count; else bytes 0, count / 2 and count - 1, which name them all.
  void copyCarriedLiterals(std::size_t count) {
    const std::size_t inRoom = std::size_t(inEnd_ - in_), outRoom = std::size_t(outEnd_ - out_);
    if (inRoom >= 4 && outRoom >= 4) {
      std::uint8_t four[4];
      __builtin_memcpy(four, in_, 4);
      __builtin_memcpy(out_, four, 4);
    } else if (count != 0) {
      if (inRoom < count || outRoom < count) invalid();
      out_[0] = in_[0];
      out_[count / 2] = in_[count / 2];
      out_[count - 1] = in_[count - 1];
    }
    in_ += count;
    out_ += count;
  }
  // Decodes and copies one match; answers the literal count that follows it.
  std::size_t match(std::uint8_t opcode) {
    std::size_t length = 0, offset = 0, literals = 0;
    if (opcode >= 0x40) {
      length = (opcode >> 4) - 1;
      const std::uint8_t b1 = next();
      offset = ((std::size_t(b1) << 2) | ((opcode >> 2) & 3)) + 1;
      literals = opcode & 3;
    } else if (opcode >= 0x20) {
      length = (opcode & 0x1F) != 0 ? (opcode & 0x1F) + 2 : 33 + extended();
      const auto [b1, b2] = nextTwo();
      offset = ((std::size_t(b2) << 6) | (b1 >> 2)) + 1;
      literals = b1 & 3;
    } else {
      length = (opcode & 7) != 0 ? (opcode & 7) + 2 : 9 + extended();
      const auto [b1, b2] = nextTwo();
      offset = 0x4000 + ((std::size_t(opcode & 8) << 11) | (std::size_t(b2) << 6) | (b1 >> 2));
      literals = b1 & 3;
    }
    if (offset > std::size_t(out_ - outStart_) || length > std::size_t(outEnd_ - out_)) invalid();
    qvDwgCopyMatchInRoom(out_, offset, length, std::size_t(outEnd_ - out_));
    out_ += length;
    return literals;
  }

  const std::uint8_t* in_;
  const std::uint8_t* inEnd_;
  std::uint8_t* out_;
  std::uint8_t* outStart_;
  std::uint8_t* outEnd_;
};

std::size_t hashSlot(const std::uint8_t* at) {
  const std::uint32_t h = ((((std::uint32_t(at[3]) << 6) ^ at[2]) << 5 ^ at[1]) << 5) ^ at[0];
  return (h + (h >> 5)) & 0x7FFF;
}

}  // namespace

std::size_t QvDwgR18Compressor::decompress(const std::uint8_t* input, std::size_t inputSize,
                                           std::uint8_t* output, std::size_t outputSize) {
  return Expander(input, inputSize, output, outputSize).run();
}

std::size_t QvDwgR18Compressor::literalRunOpcodes(std::size_t count) {
  return count <= 18 ? 1 : 2 + (count - 19) / 255;
}

std::size_t QvDwgR18Compressor::oneLiteralRunAt(const std::uint8_t* input, std::size_t inputSize,
                                                std::size_t outputSize) {
  // A run's length has one coded form: opcode + 3 (4 to 18), else a 0 opcode, a zero byte for
  // each 255 and a last byte of 1 to 255, on top of 18.
  if (outputSize < 4) return kNotOneRun;
  const std::size_t zeros = outputSize <= 18 ? 0 : (outputSize - 19) / 255;
  const std::size_t at = literalRunOpcodes(outputSize);
  // The run's opcodes, the run, then the terminator and its two bytes.
  if (inputSize < at || inputSize - at < outputSize + kClosingBytes || input[at + outputSize] != kTerminator)
    return kNotOneRun;
  if (outputSize <= 18) return input[0] == outputSize - 3 ? at : kNotOneRun;
  if (input[0] != 0 || input[at - 1] != outputSize - 18 - 255 * zeros) return kNotOneRun;
  std::size_t i = 1;
  for (std::uint64_t word = 0; i + 8 <= at - 1; i += 8) {
    std::memcpy(&word, input + i, 8);
    if (word != 0) return kNotOneRun;
  }
  for (; i < at - 1; ++i)
    if (input[i] != 0) return kNotOneRun;
  return at;
}

QvDwgR18Compressor::Match QvDwgR18Compressor::findMatch(std::size_t at) {
  const std::uint8_t* cur = input_ + at;
  std::size_t slot = hashSlot(cur);
  std::int64_t candidate = table_[slot];
  Match found;
  if (candidate >= 0 && at - std::size_t(candidate) <= kMaxOffset) {
    std::size_t offset = at - std::size_t(candidate);
    if (offset > kShortOffset && cur[3] != input_[candidate + 3]) {
      slot = (slot & 0x7FF) ^ 0x401F;
      candidate = table_[slot];
      offset = candidate >= 0 ? at - std::size_t(candidate) : 0;
      if (candidate < 0 || offset > kMaxOffset ||
          (offset > kShortOffset && cur[3] != input_[candidate + 3])) {
        table_[slot] = std::int64_t(at);
        return {};
      }
    }
    const std::uint8_t* from = input_ + candidate;
    if (from[0] == cur[0] && from[1] == cur[1] && from[2] == cur[2]) {
      std::size_t length = 3;
      while (at + length < count_ && from[length] == cur[length]) ++length;
      found = {length, offset};
    }
  }
  table_[slot] = std::int64_t(at);
  return found;
}

void QvDwgR18Compressor::compress(const std::uint8_t* input, std::size_t count,
                                  std::vector<std::uint8_t>& out) {
  if (count != 0 && count < 4) throw QvError(eQvInvalidInput);
  out.clear();
  out.reserve(count / 2 + 16);
  table_.assign(kTableSize, -1);
  input_ = input;
  count_ = count;
  out_ = &out;
  std::size_t literalStart = 0;
  std::size_t cur = 4;
  Match pending;
  while (count > kSearchMargin && cur < count - kSearchMargin) {
    const Match found = findMatch(cur);
    // A match of 3 reaching past 0x4000 would code as 0x11, the terminator: it is not taken.
    if (found.length <= 2 || (found.length == 3 && found.offset > kMiddleOffset)) {
      ++cur;
      continue;
    }
    const std::size_t literals = cur - literalStart;
    if (pending.length != 0) writeMatch(pending, literals);
    writeLiterals(literalStart, literals);
    pending = found;
    cur += found.length;
    literalStart = cur;
  }
  const std::size_t literals = count - literalStart;
  if (pending.length != 0) writeMatch(pending, literals);
  writeLiterals(literalStart, literals);
  for (std::uint8_t b : {kTerminator, std::uint8_t(0), std::uint8_t(0)}) out.push_back(b);
  out_ = nullptr;
  input_ = nullptr;
}

void QvDwgR18Compressor::writeMatch(const Match& match, std::size_t literalsAfter) {
  const std::uint8_t carried = literalsAfter < 4 ? std::uint8_t(literalsAfter) : 0;
  std::uint8_t first = 0, second = 0;
  if (match.length < 15 && match.offset <= kShortOffset) {
    const std::size_t v = match.offset - 1;
    first = std::uint8_t(((match.length + 1) << 4) | ((v & 3) << 2) | carried);
    second = std::uint8_t(v >> 2);
  } else if (match.offset <= kMiddleOffset) {
    writeLengthOpcode(0x20, match.length, 33);
    const std::size_t v = match.offset - 1;
    first = std::uint8_t(((v & 0x3F) << 2) | carried);
    second = std::uint8_t(v >> 6);
  } else {
    const std::size_t v = match.offset - 0x4000;
    writeLengthOpcode((v & 0x4000) != 0 ? 0x18 : 0x10, match.length, 9);
    first = std::uint8_t(((v & 0x3F) << 2) | carried);
    second = std::uint8_t(v >> 6);
  }
  out_->push_back(first);
  out_->push_back(second);
}

void QvDwgR18Compressor::writeLiterals(std::size_t from, std::size_t count) {
  if (count == 0) return;
  if (count > 3) writeLengthOpcode(0x00, count - 1, 17);
  out_->insert(out_->end(), input_ + from, input_ + from + count);
}

void QvDwgR18Compressor::writeLengthOpcode(std::uint8_t bits, std::size_t length,
                                           std::size_t limit) {
  if (length <= limit) {
    out_->push_back(std::uint8_t(bits | (length - 2)));
    return;
  }
  out_->push_back(bits);
  writeExtendedLength(length - limit);
}

void QvDwgR18Compressor::writeExtendedLength(std::size_t value) {
  if (value > 255) {
    out_->insert(out_->end(), (value - 1) / 255, std::uint8_t(0));
    value = (value - 1) % 255 + 1;
  }
  out_->push_back(std::uint8_t(value));
}
