// Distances, angles and numbers as text in the drawing's unit conventions, and their readers.
//
// Linear unit modes: 1 scientific, 2 decimal, 3 engineering (feet and decimal inches), 4
// architectural (feet and fractional inches), 5 fractional. Angular unit modes: 0 decimal
// degrees, 1 degrees/minutes/seconds, 2 grads, 3 radians, 4 surveyor's bearings. Zero bits
// (the DIMZIN convention): 1 suppress zero feet, 2 suppress zero inches, 4 suppress the
// leading zero of a decimal, 8 suppress its trailing zeros. The unit-mode flag (UNITMODE)
// selects the input-style form (1'2-1/2" instead of 1'-2 1/2").
//
// Formatting never fails. Every reader throws code 5 (eQvInvalidInput) at the first
// character it cannot accept and returns nothing.
#pragma once

#include <cstdint>

#include "kit/rx/wide_string.h"

// Zero-suppression bits.
inline constexpr int kQvZeroFeet = 1;
inline constexpr int kQvZeroInches = 2;
inline constexpr int kQvZeroLeading = 4;
inline constexpr int kQvZeroTrailing = 8;

// Fixed-point text of value with precision digits; separator (0: ".") stands for the point.
QvString qvFormatDecimalText(double value, int precision, int zeroBits, char16_t separator);
// A distance in the linear unit mode; values too large for a mode are written in scientific
// form. The last argument is not used.
QvString qvFormatLength(double value, int unitMode, int precision, int zeroBits, int unitModeFlag,
                        char16_t separator, int spare = 0);
// An angle in radians in the angular unit mode.
QvString qvFormatAngleText(double value, int unitMode, int precision, int zeroBits,
                           int unitModeFlag, char16_t separator);
// Degrees, minutes and seconds by precision: "45d", "45d30'", "45d30'15.5\"".
QvString qvFormatDms(std::int64_t degrees, std::int64_t minutes, double seconds, int precision);

// Readers over a cursor: each reads from cursor and leaves it after what it read.
// At least one digit: their value.
double qvParseDigits(const char16_t*& cursor);
// Digits, an optional fraction after ".", an optional exponent ("e", sign, digits); an
// exponent mark at the very end is ignored. No sign.
double qvParseNumber(const char16_t*& cursor);
// One "+" or "-" when present: -1 for "-", else 1.
int qvParseSign(const char16_t*& cursor);
// Degrees with optional minutes and seconds ("45", "45d30", "45d30'", "45d30'15\""), in
// degrees; a degree mark with nothing after it is left for the caller.
double qvParseDms(const char16_t*& cursor);

// A whole distance text in any linear form: "14.5", "1'-2 1/2\"", "1 1/2", "-3".
double qvParseLength(const QvString& text);
// A whole angle text in radians, reduced to [0, 2π]: degrees (the default or "d"), grads
// ("g"), radians ("r"), degrees/minutes/seconds and surveyor's bearings ("N45d0'0\"E").
double qvParseAngle(const QvString& text);

// The leading characters of text up to the first of separators; text keeps what follows that
// separator (one separator skipped), or becomes empty when there is none.
QvString qvSplitToken(QvString& text, const char16_t* separators);
// A base-10 integer with optional leading signs, within [minimum, maximum].
long qvParseIntInRange(const QvString& text, long minimum, long maximum);
