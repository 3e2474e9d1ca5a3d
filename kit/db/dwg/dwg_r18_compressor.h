// The byte-oriented LZ77 coding of 2004-format pages: literal runs and matches that copy
// earlier output, in opcodes of one to several bytes, closed by 0x11 0x00 0x00. Compression is
// greedy with a hash of the next four bytes into a table of 0x8000 positions; offsets reach
// back at most 0xBFFF bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QvDwgR18Compressor {
 public:
  // The farthest a match reaches back.
  static constexpr std::size_t kMaxOffset = 0xBFFF;

  // Compresses count bytes of input into out (replacing its contents). An input of 1 to 3
  // bytes has no coded form: code 5.
  void compress(const std::uint8_t* input, std::size_t count, std::vector<std::uint8_t>& out);
  // Expands inputSize bytes of coded input into output, which holds outputSize bytes; returns
  // the bytes written, always the first ones of output: bytes the stream does not reach are
  // zeroed. A stream that does not fit both buffers (a match
  // reaching before the output's start or past its end, literals past either end, a byte below
  // 0x10 where an opcode must stand, no terminator) gives code 5, the output's bytes then left
  // unspecified; nothing is written outside the output.
  static std::size_t decompress(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                                std::size_t outputSize);
  // Where a coded input's bytes begin when it is one literal run of exactly outputSize bytes
  // closed by the terminator (the form of a page that does not compress), so that decompress
  // would write them as they stand; kNotOneRun for any other input, damaged ones too.
  static constexpr std::size_t kNotOneRun = SIZE_MAX;
  static std::size_t oneLiteralRunAt(const std::uint8_t* input, std::size_t inputSize, std::size_t outputSize);
  // The opcode bytes before a literal run of count bytes (4 or more), and the bytes closing the
  // coding after it: together with the run, the coded size of the shortest one-run form.
  static std::size_t literalRunOpcodes(std::size_t count);
  static constexpr std::size_t kClosingBytes = 3;

 private:
  struct Match {
    std::size_t length = 0;
    std::size_t offset = 0;
  };
  Match findMatch(std::size_t at);
  void writeMatch(const Match& match, std::size_t literalsAfter);
  void writeLiterals(std::size_t from, std::size_t count);
  void writeLengthOpcode(std::uint8_t bits, std::size_t length, std::size_t limit);
  void writeExtendedLength(std::size_t value);

  // Positions into the input by hash slot; -1 for none.
  std::vector<std::int64_t> table_;
  const std::uint8_t* input_ = nullptr;
  std::size_t count_ = 0;
  std::vector<std::uint8_t>* out_ = nullptr;
};
