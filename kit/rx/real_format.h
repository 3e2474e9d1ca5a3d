// printf-style formatting of doubles with the letters "f", "e", "E", "g" and "G", on the
// correctly rounded digits of real_digits.h. Exponents are written with a sign and exactly three
// digits ("1.e-300", "1e+006"); infinities and NaNs as "Infinity" and "NaN" after any "-".
//
// The general format's style: 0 plain, 1 keep trailing zeros and the point (like printf's "#"
// flag), 2 end a number without fraction digits with ".0". Precisions run from 0 to 400 (the
// general format takes at least 1); others, and other letters, fail with code 5.
#pragma once

#include <cstddef>
#include <string>

#include "kit/rx/wide_string.h"

// "f": count digits after the point, from the shortest digits when they are no longer.
std::string qvFormatFixedText(double value, int precision);
// "e" or "E": one digit, the point (always), precision digits, the exponent.
std::string qvFormatExponentText(char letter, double value, int precision);
// "g" or "G": precision significant digits, exponential form when the exponent is below -4 or
// not below the precision.
std::string qvFormatGeneralText(char letter, double value, int precision, int style);
// Dispatches on the letter.
std::string qvFormatRealText(char letter, double value, int precision, int style);

QvString qvFormatReal(char letter, double value, int precision, int style);
QvString qvFormatFixed(double value, int precision);
QvString qvFormatExponent(char letter, double value, int precision);
QvString qvFormatGeneral(char letter, double value, int precision, int style);

// The same into a caller's buffer of size bytes with a final 0: the characters written (without
// it). A buffer too small for the text fails with code 5 and holds an empty text.
std::size_t qvFormatRealChars(char* buffer, std::size_t size, char letter, double value,
                              int precision, int style);
