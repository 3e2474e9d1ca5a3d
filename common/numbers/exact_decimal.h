// The rule both drawing readers use to read a short decimal text fast: its digits making an
// integer of at most 2^53 and its power of ten within 10^22, both are exact doubles, and the
// one IEEE multiplication or division of the two rounds the value correctly.
#pragma once

#include <cstdint>

inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest power of ten kExactPowersOfTen holds.
inline constexpr int kMostExactPowerOfTen = 22;
inline constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

static_assert(sizeof kExactPowersOfTen / sizeof kExactPowersOfTen[0] == kMostExactPowerOfTen + 1);
