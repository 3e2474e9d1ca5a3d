// Bit-for-bit equality of doubles, for keeps that hand a result computed once to a later input
// alike: values alike here are alike to every computation that reads them (0 and -0 differ, a
// NaN is alike to itself).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

inline uint64_t hctBitsOf(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline bool hctSameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Word by word: a memcmp of them is a library call.
inline bool hctSameBits(const double (&a)[3], const double (&b)[3]) {
  uint64_t x[3], y[3];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
}

// Vectors of a trivially copyable type compared as bytes.
template <typename T>
bool hctSameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}
