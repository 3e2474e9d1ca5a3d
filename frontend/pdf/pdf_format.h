// Locale-independent formatting of PDF numbers, names and text strings.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// Appends v rounded to at most `decimals` (0 to 9) fraction digits, without trailing zeros,
// without exponent and without a minus sign on zero ("12.5", "-0.004", "3"). The caller
// passes only finite values.
void AppendPdfNumber(std::string& out, double v, int decimals);

// The longest text AppendPdfNumber writes (a double near its largest, 9 decimals).
inline constexpr size_t kMostPdfNumberChars = 330;

// AppendPdfNumber's text written at out, which has room for kMostPdfNumberChars; returns
// its end. One, three and eight decimals (the coordinates of forms and pages, the scale of a
// placed form) take shorter ways of their own.
char* PutPdfNumber(char* out, double v, int decimals);
// PutPdfNumber with three decimals, the coordinates' count, on its own shorter way.
char* PutPdfCoordinate(char* out, double v);
// PutPdfNumber with one decimal, a glyph form's coordinates' count, on its own shorter way.
char* PutPdfTenths(char* out, double v);
// PutPdfTenths of tenths / 10, written from the count of tenths itself.
char* PutPdfTenthsOf(char* out, int32_t tenths);

// scaled rounded half away from zero, for |scaled| below 2^53: there the truncation and the
// part it drops are exact. (Comparisons, not branches: which way a coordinate rounds cannot
// be foreseen.)
inline int64_t RoundedHalfAway(double scaled) {
  const auto truncated = static_cast<int64_t>(scaled);
  const double dropped = scaled - static_cast<double>(truncated);
  return truncated + static_cast<int64_t>(dropped >= 0.5) - static_cast<int64_t>(dropped <= -0.5);
}

// std::round(v), zero's sign included, without the library call.
inline double RoundHalfAway(double v) {
  // From 2^52 on every double is whole (or infinite, or not a number).
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  return std::copysign(static_cast<double>(RoundedHalfAway(v)), v);
}

// Appends a PDF name object ("/Title"): bytes outside '!'..'~' and the delimiters
// ()<>[]{}/%# are written as #xx.
void AppendPdfName(std::string& out, std::string_view name);

// Appends a PDF text string. Plain ASCII becomes a literal string "(...)" with '(' ')' '\\'
// escaped and control bytes as octal escapes; anything else is taken as UTF-8 and written as
// UTF-16BE with a byte-order mark in a hex string "<FEFF...>". Malformed UTF-8 sequences
// become U+FFFD.
void AppendPdfTextString(std::string& out, std::string_view utf8);

// Decodes UTF-8 into UTF-16 code units (surrogate pairs above U+FFFF); malformed sequences,
// overlong forms and encoded surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// A PDF date for the "CreationDate" and "ModDate" information keys, in UTC:
// "D:YYYYMMDDHHmmSSZ". Documents carry no time stamp unless the caller sets one.
std::string FormatPdfDate(std::time_t time);
