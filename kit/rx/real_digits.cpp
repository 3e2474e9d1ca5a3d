/*
 * Turns doubles into decimal digits and text back into doubles, leaving the rounding to
 * std::to_chars and std::from_chars. On the way out the library's text is taken apart into bare
 * digits and a decimal exponent, with the sign kept separately. On the way in the text is scanned
 * first, to find where the number ends and how large it is, because std::from_chars accepts
 * neither blanks nor a plus sign and does not tell overflow from underflow. The wide and string
 * versions all end in qvTextToReal.
 */
#include "kit/rx/real_digits.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "kit/rx/error.h"
#include "kit/rx/memory.h"

namespace {

// One digit is always left, so a lone "0" survives.
void dropTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Digits and decimal point of a text "d.ddde[+-]xx" made by std::to_chars in scientific form.
QvRealDigits fromScientific(const char* text, const char* end) {
  // For 125 the text is "1.25e+02": the digits become "125" and the power 2 becomes decpt 3, since
  // 0.125 x 10^3 is 125.
  QvRealDigits result;
  const char* exponent = std::find(text, end, 'e');
  for (const char* at = text; at < exponent; ++at)
    if (*at != '.') result.digits += *at;
  int power = 0;
  // std::from_chars reads a minus sign but not a plus, so a plus is stepped over.
  std::from_chars(exponent + 1 + (exponent[1] == '+'), end, power);
  result.decpt = power + 1;
  dropTrailingZeros(result.digits);
  return result;
}

QvRealDigits shortest(double magnitude) {
  char text[64];
  auto done = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  return fromScientific(text, done.ptr);
}

QvRealDigits significant(double magnitude, int count) {
  // At most 1000 digits, a point and an exponent of up to five characters are written, so the
  // buffer cannot run out.
  char text[1200];
  const int precision = std::clamp(count, 1, 1000) - 1;
  auto done = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                            precision);
  return fromScientific(text, done.ptr);
}

// Rounded to count digits after the point (0 to 400).
QvRealDigits places(double magnitude, int count) {
  // The largest double has 309 integer digits; with the point and 400 places that makes 710
  // characters.
  char text[800];
  count = std::clamp(count, 0, 400);
  auto done = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, count);
  QvRealDigits result;
  int integerDigits = 0;
  bool afterPoint = false;
  for (const char* at = text; at < done.ptr; ++at) {
    if (*at == '.') {
      afterPoint = true;
      continue;
    }
    integerDigits += afterPoint ? 0 : 1;
    result.digits += *at;
  }
  const std::size_t lead = result.digits.find_first_not_of('0');
  // Only zeros are left after rounding: 0.004 with count 2 prints as "0.00" and gives no digits
  // with decpt -2.
  if (lead == std::string::npos) return QvRealDigits{"", -count, false};
  result.digits.erase(0, lead);
  // Leading zeros move the point. 0.0625 with count 3 prints as "0.062", so the digits are "0062"
  // with one integer digit and two leading zeros: decpt is -1, and 0.62 x 10^-1 is 0.062.
  result.decpt = integerDigits - int(lead);
  dropTrailingZeros(result.digits);
  return result;
}

// Negative when the number ends in integer zeros: 1200 has digits "12" and decpt 4, which gives
// -2.
int fractionDigits(const QvRealDigits& digits) {
  return int(digits.digits.size()) - digits.decpt;
}

}  // namespace

QvRealDigits qvRealDigits(double value, int mode, int count) {
  QvRealDigits result;
  const double magnitude = std::fabs(value);
  if (std::isinf(value) || std::isnan(value)) {
    result = {std::isinf(value) ? "Infinity" : "NaN", kQvSpecialDecpt, false};
  } else if (magnitude == 0) {
    result = {"0", 1, false};
  } else {
    if (mode >= 6) mode -= 4;
    switch (mode) {
      case 2: result = significant(magnitude, count); break;
      case 3: result = places(magnitude, count); break;
      case 4:
        result = shortest(magnitude);
        // The shortest digits win when they fit: 0.1 with count 17 stays "1" instead of showing
        // the digits of its binary neighbour.
        if (int(result.digits.size()) > std::max(1, count)) result = significant(magnitude, count);
        break;
      case 5:
        result = shortest(magnitude);
        if (fractionDigits(result) > count) result = places(magnitude, count);
        break;
      default: result = shortest(magnitude);
    }
  }
  // Set last because the branches above replace the whole result, and taken from value because
  // magnitude has lost the sign.
  result.negative = std::signbit(value);
  return result;
}

char* qvRealToDigits(double value, int mode, int count, int* decpt, int* sign, char** end) {
  QvRealDigits result = qvRealDigits(value, mode, count);
  // The extra byte takes the final zero, which the copy below brings along from c_str.
  auto* text = static_cast<char*>(qvMemAlloc(result.digits.size() + 1));
  if (text == nullptr) qvRaise(eQvOutOfMemory);
  std::memcpy(text, result.digits.c_str(), result.digits.size() + 1);
  if (decpt != nullptr) *decpt = result.decpt;
  if (sign != nullptr) *sign = result.negative ? 1 : 0;
  if (end != nullptr) *end = text + result.digits.size();
  return text;
}

void qvFreeDigits(char* digits) { qvMemFree(digits); }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The exponent digits at text (no sign), clamped to 19,999 (clamped then set); end past them.
long clampedExponent(const char* text, const char*& end, bool& clamped) {
  constexpr long kLargest = 19999;
  long value = 0;
  for (end = text; isDigit(*end); ++end) {
    value = value * 10 + (*end - '0');
    // Once over the limit the value is put back to it for every further digit, so a digit run of
    // any length cannot overflow, and end still moves past all of it.
    if (value > kLargest) {
      value = kLargest;
      clamped = true;
    }
  }
  return value;
}

}  // namespace

double qvTextToReal(const char* text, const char** end) {
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  const char* const mantissa = at;
  long leadingPower = 0;  // the decimal exponent of the first significant digit, plus one
  bool sawDigit = false;
  bool sawSignificant = false;
  bool sawPoint = false;
  for (;; ++at) {
    if (isDigit(*at)) {
      sawDigit = true;
      sawSignificant = sawSignificant || *at != '0';
      // Tracks the size without computing the value: "123.4" gives 3 and "0.0012" gives -2. Zeros
      // before the first significant digit count only after the point.
      if (!sawPoint && sawSignificant) ++leadingPower;
      if (sawPoint && !sawSignificant) --leadingPower;
    } else if (*at == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
  }
  if (!sawDigit) {
    if (end != nullptr) *end = text;
    return 0.0;
  }
  const char* const mantissaEnd = at;
  bool clamped = false;
  long power = 0;
  bool negativePower = false;
  // The letter belongs to the number only when a digit follows, so "1e+" reads as 1 and end is
  // left at the "e".
  if ((*at == 'e' || *at == 'E') &&
      (isDigit(at[1]) || ((at[1] == '+' || at[1] == '-') && isDigit(at[2])))) {
    negativePower = at[1] == '-';
    const char* digits = at + 1 + (at[1] == '+' || at[1] == '-');
    power = clampedExponent(digits, at, clamped);
    leadingPower += negativePower ? -power : power;
  }
  if (end != nullptr) *end = at;
  // The text itself is in the form std::from_chars reads, but for an exponent past the clamp.
  double value = 0.0;
  std::from_chars_result parsed = std::from_chars(mantissa, at, value);
  if (clamped || parsed.ptr != at) {
    const std::string number =
        std::string(mantissa, mantissaEnd) + (negativePower ? "e-" : "e") + std::to_string(power);
    value = 0.0;
    parsed = std::from_chars(number.data(), number.data() + number.size(), value);
  }
  // std::from_chars reports both directions with the same error and leaves value alone, so the
  // tracked power decides: "1e400" reaches 401 and gives infinity, "1e-400" reaches -399 and gives
  // 0.
  if (parsed.ec == std::errc::result_out_of_range) {
    errno = ERANGE;
    value = leadingPower > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

double qvWideTextToReal(const char16_t* text, const char16_t** end) {
  std::string narrow;
  // Copying stops at the first unit outside ASCII. Each unit becomes one char, so the offset of
  // the narrow end is also the offset in the wide text.
  for (const char16_t* at = text; *at != 0 && *at < 0x80; ++at) narrow += char(*at);
  const char* narrowEnd = nullptr;
  double value = qvTextToReal(narrow.c_str(), &narrowEnd);
  if (end != nullptr) *end = text + (narrowEnd - narrow.c_str());
  return value;
}

double qvParseReal(const QvString& text) { return qvWideTextToReal(text.c_str()); }

double qvParseRealAnsi(const QvAnsiString& text) { return qvTextToReal(text.c_str()); }
