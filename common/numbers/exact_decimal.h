// The rule both drawing readers use to read a short decimal text fast: its digits making an
// integer of at most 2^53 and its power of ten within 10^22, both are exact doubles, and the
// one IEEE multiplication or division of the two rounds the value correctly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest power of ten kExactPowersOfTen holds.
inline constexpr int kMostExactPowerOfTen = 22;
inline constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;

static_assert(sizeof kExactPowersOfTen / sizeof kExactPowersOfTen[0] == kMostExactPowerOfTen + 1);

namespace exact_decimal_detail {

// Digits up to this integer leave room for one more without passing 2^53.
inline constexpr std::uint64_t kLastExactDigitsBefore = (kLargestExactInteger - 9) / 10;
static_assert(kLastExactDigitsBefore == 900719925474098);

// The digits from at on added to digits, each leaving room for one more without passing 2^53:
// the first other character, or null when a digit would not fit.
inline const char* addExactDigits(const char* at, const char* end, std::uint64_t& digits) {
  for (; at != end && *at >= '0' && *at <= '9'; ++at) {
    if (digits > kLastExactDigitsBefore) return nullptr;
    digits = digits * 10 + std::uint64_t(*at - '0');
  }
  return at;
}

}  // namespace exact_decimal_detail

// The double of a plain decimal (blanks: space, tab to carriage return; a sign, digits with a
// point, no exponent) whose digits make an integer below 2^53 with at most 22 of them after the
// point: that integer and the power of ten are exact doubles, so their one rounded quotient is
// the correctly rounded value. end, when given, receives the first character after the
// decimal. Nothing for any other text. The text ends where the view does, as at a 0 byte.
inline std::optional<double> exactDecimalValue(std::string_view text, const char** end = nullptr) {
  using exact_decimal_detail::addExactDigits;
  const char* at = text.data();
  const char* const stop = at + text.size();
  while (at != stop && (*at == ' ' || (*at >= 9 && *at <= 13))) ++at;
  const bool negative = at != stop && *at == '-';
  if (at != stop && (*at == '-' || *at == '+')) ++at;
  std::uint64_t digits = 0;
  const char* const whole = at;
  at = addExactDigits(at, stop, digits);
  if (at == nullptr) return std::nullopt;
  bool sawDigit = at != whole;
  std::size_t places = 0;
  if (at != stop && *at == '.') {
    const char* const fraction = ++at;
    at = addExactDigits(at, stop, digits);
    if (at == nullptr) return std::nullopt;
    places = std::size_t(at - fraction);
    if (places > std::size_t(kMostExactPowerOfTen)) return std::nullopt;
    sawDigit = sawDigit || places > 0;
  }
  if (!sawDigit || (at != stop && (*at == 'e' || *at == 'E'))) return std::nullopt;
  if (end != nullptr) *end = at;
  const double value = places > 0 ? double(digits) / kExactPowersOfTen[places] : double(digits);
  return negative ? -value : value;
}
