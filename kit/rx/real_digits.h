// Correctly rounded conversions between doubles and decimal text, on the standard library's
// std::from_chars and std::to_chars (no lock, no big-integer pool of our own).
#pragma once

#include <string>

#include "kit/rx/ansi_string.h"
#include "kit/rx/wide_string.h"

// The decimal digits of a double: value = 0.d1d2d3... x 10^decpt, no sign, no point, no
// trailing zeros. Infinity and NaN give "Infinity" and "NaN" with decpt 9999; zero gives "0"
// with decpt 1; a value rounded away to nothing (modes 3 and 5) gives no digits and decpt
// -count.
struct QvRealDigits {
  std::string digits;
  int decpt = 0;
  bool negative = false;  // the sign bit, also of zero and NaN
};

inline constexpr int kQvSpecialDecpt = 9999;

// Digit generation modes: 0 and 1 the shortest digits that read back as the same double;
// 2 max(1, count) significant digits; 3 count digits after the point; 4 and 5 as 2 and 3 but
// the shortest digits when those are no longer; 6 to 9 as 2 to 5. Exact ties round to even.
QvRealDigits qvRealDigits(double value, int mode, int count);

// The same as a zero-terminated digit string from the kit's heap, handed back with
// qvFreeDigits; decpt and sign through the outputs, the string's end through end when given.
char* qvRealToDigits(double value, int mode, int count, int* decpt, int* sign, char** end);
void qvFreeDigits(char* digits);

// The double a text starts with (after blanks: tab, line feed, vertical tab, form feed,
// carriage return, space): an optional sign, digits with an optional point, an optional
// exponent. Correctly rounded, ties to even; overflow gives an infinity, underflow 0 (both set
// errno to ERANGE). No number gives 0 with end at the start of the text. Infinity and NaN
// texts are not numbers. end receives the first character after the number.
double qvTextToReal(const char* text, const char** end = nullptr);
double qvWideTextToReal(const char16_t* text, const char16_t** end = nullptr);
// The number a string's text starts with (no end position).
double qvParseReal(const QvString& text);
double qvParseRealAnsi(const QvAnsiString& text);
