// The bad-input run of the loaders: copies of a drawing cut at 20 points and 500 copies with
// one byte changed (the first 100 of them inside the file's first bytes, which decide how the
// rest is read), each given to read; a read ends with 0 or one of the codes a damaged file may
// give, never with a crash, a hang or an unbounded allocation (the sanitizer run watches the
// last two).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/rx/result_codes.h"

// read: the code of reading the copy (0 when it reads).
template <class Read>
void loaderExpectDamagedCopiesRefused(const std::vector<std::uint8_t>& whole, std::size_t headBytes,
                                      const std::set<QvResultCode>& codes, Read&& read) {
  auto expectCode = [&](std::vector<std::uint8_t>& bytes, const std::string& what) {
    const QvResultCode code = read(bytes);
    EXPECT_TRUE(code == 0 || codes.count(code) != 0) << what << ": " << code;
  };
  for (std::size_t cut = 1; cut <= 20; ++cut) {
    std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * cut / 21));
    expectCode(bytes, "cut " + std::to_string(cut));
  }
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::size_t> position(0, whole.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int i = 0; i < 500; ++i) {
    std::vector<std::uint8_t> bytes = whole;
    const std::size_t at = i < 100 ? position(random) % headBytes : position(random);
    bytes[at] = std::uint8_t(value(random));
    expectCode(bytes, "byte " + std::to_string(at));
  }
}
