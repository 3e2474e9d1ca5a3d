// Fuzzes the 2007 page coding: the input expands into an output of the size its first two
// bytes give (code 5 is the only refusal, and nothing is written past the output), and the
// input itself compresses and expands back unchanged.
//
// Input: bytes 0-1 the output size (least significant first), the rest the coded stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/db/dwg/dwg_r21_compressor.h"
#include "kit/rx/error.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr std::size_t kGuard = 64;
constexpr std::uint8_t kGuardByte = 0xA5;

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t outputSize = std::size_t(data[0]) | std::size_t(data[1]) << 8;
  std::vector<std::uint8_t> output(outputSize + kGuard, kGuardByte);
  try {
    const std::size_t written = QvDwgR21Compressor::decompress(data + 2, size - 2, output.data(), outputSize);
    require(written <= outputSize);
  } catch (const QvError& error) {
    require(error.code() == eQvInvalidInput);
  }
  for (std::size_t i = outputSize; i < output.size(); ++i) require(output[i] == kGuardByte);
  if (size > 2) {
    static QvDwgR21Compressor engine;
    std::vector<std::uint8_t> coded, back(size - 2);
    engine.compress(data + 2, size - 2, coded);
    require(QvDwgR21Compressor::decompress(coded.data(), coded.size(), back.data(), back.size()) == back.size());
    require(std::equal(back.begin(), back.end(), data + 2));
  }
  return 0;
}
