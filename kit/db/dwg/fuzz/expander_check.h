// The check both page-coding fuzz targets make. Input: bytes 0-1 the output size (least
// significant first), the rest the coded stream. The stream expands into an output of that size
// (code 5 is the only refusal, and nothing is written past the output), and the stream itself
// compresses and expands back unchanged (from minimumRoundTrip bytes on). An expander that
// counts the bytes it wrote never counts more than the output holds, and fills the whole output
// on the way back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

inline void qvFuzzRequire(bool ok) {
  if (!ok) std::abort();
}

// Expands with the compressor's static decompress(input, size, output, outputSize); true if it
// wrote exactly expected bytes (as far as it counts them), never more than outputSize.
template <class Compressor>
bool qvExpandsTo(const std::uint8_t* input, std::size_t size, std::uint8_t* output, std::size_t outputSize,
                 std::size_t expected) {
  if constexpr (std::is_void_v<decltype(Compressor::decompress(input, size, output, outputSize))>) {
    Compressor::decompress(input, size, output, outputSize);
    return true;
  } else {
    const std::size_t written = Compressor::decompress(input, size, output, outputSize);
    qvFuzzRequire(written <= outputSize);
    return written == expected;
  }
}

// Compressor: compress(input, count, out) and a static decompress(input, size, output, outputSize).
template <class Compressor>
void qvCheckPageCoding(Compressor& engine, const std::uint8_t* data, std::size_t size, std::size_t minimumRoundTrip) {
  constexpr std::size_t kGuard = 64;
  constexpr std::uint8_t kGuardByte = 0xA5;
  if (size < 2) return;
  const std::size_t outputSize = std::size_t(data[0]) | std::size_t(data[1]) << 8;
  std::vector<std::uint8_t> output(outputSize + kGuard, kGuardByte);
  try {
    qvExpandsTo<Compressor>(data + 2, size - 2, output.data(), outputSize, outputSize);
  } catch (const QvError& error) {
    qvFuzzRequire(error.code() == eQvInvalidInput);
  }
  for (std::size_t i = outputSize; i < output.size(); ++i) qvFuzzRequire(output[i] == kGuardByte);
  if (size - 2 < std::max<std::size_t>(minimumRoundTrip, 1)) return;
  std::vector<std::uint8_t> coded, back(size - 2);
  engine.compress(data + 2, size - 2, coded);
  qvFuzzRequire(qvExpandsTo<Compressor>(coded.data(), coded.size(), back.data(), back.size(), back.size()));
  qvFuzzRequire(std::equal(back.begin(), back.end(), data + 2));
}
