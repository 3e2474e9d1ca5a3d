// The LZ77 coding of 2007 files (header data, page map, section map, data pages): literal runs
// and matches whose opcodes depend on what precedes them, literal bytes stored in a fixed
// shuffled order, every match's last byte carrying the count (0-7) of literals after it.
// Compression remembers four positions per bucket of three leading bytes (a 2 MB table the
// engine makes at its first compression and clears per call); matches reach 3 to 65,791 bytes, 1 to 65,535 back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QvDwgR21Compressor {
 public:
  static constexpr std::size_t kMinMatch = 3;
  static constexpr std::size_t kMaxMatch = 65791;
  static constexpr std::size_t kMaxDistance = 0xFFFF;

  QvDwgR21Compressor();

  // Compresses count bytes of input into out (replacing its contents). The caller keeps the
  // input as it is when out is not smaller.
  void compress(const std::uint8_t* input, std::size_t count, std::vector<std::uint8_t>& out);
  // Expands all inputSize bytes of coded input into output (outputSize bytes); returns the bytes
  // written, the first ones of output, and zeroes the rest. A literal run or match past either
  // buffer, a match reaching before the output's start, or an opcode cut short gives code 5
  // (the output's bytes then unspecified); nothing is written outside the output.
  static std::size_t decompress(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                                std::size_t outputSize);

  // Literal shuffle: out[i] = stored[order[i]] for a run of count stored bytes (count below
  // 32 picks its table, whole groups of 32 go 24-31, 16-23, 8-15, 0-7).
  static void unshuffle(const std::uint8_t* stored, std::size_t count, std::uint8_t* out);
  static void shuffle(const std::uint8_t* plain, std::size_t count, std::uint8_t* stored);

 private:
  struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
  };
  std::size_t bucketOf(std::size_t at) const;
  Match findMatch(std::size_t at);
  void testCandidate(std::size_t from, std::size_t at, Match& best) const;
  void writeLiterals(std::size_t from, std::size_t count);
  void writeMatch(const Match& match, bool afterLiterals);

  // Positions plus one by slot (0: empty); four slots per bucket, the most recent first.
  std::vector<std::uint32_t> slots_;
  const std::uint8_t* input_ = nullptr;
  std::size_t count_ = 0;
  std::vector<std::uint8_t>* out_ = nullptr;
};
