#include "frontend/pdf/pdf_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr std::array<int64_t, 10> kPowersOfTen = {1,         10,         100,         1000,
                                                   10000,     100000,     1000000,     10000000,
                                                   100000000, 1000000000};
constexpr char kHexDigits[] = "0123456789ABCDEF";

// "00" to "99", the last two digits of a number written at once.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the last two digits of value before p and drops them from value; the new start.
char* PutTwoDigits(char* p, uint64_t& value) {
  const size_t pair = static_cast<size_t>(value % 100);
  value /= 100;
  p -= 2;
  std::memcpy(p, kDigitPairs.data() + 2 * pair, 2);
  return p;
}

// The three decimal digits of n (0 to 999), leading zeros included.
constexpr std::array<char, 3> ThreeDigits(int n) {
  return {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// The fraction of a number written with three decimals, by its thousandths: "" for 0, else the
// point and the digits without trailing zeros (".5", ".25", ".125").
struct FractionText {
  std::array<char, 4> text{};
  uint8_t length = 0;
};

constexpr auto kThousandths = [] {
  std::array<FractionText, 1000> fractions{};
  for (int f = 1; f < 1000; ++f) {
    FractionText& fraction = fractions[static_cast<size_t>(f)];
    const std::array<char, 3> digits = ThreeDigits(f);
    int kept = 3;
    while (digits[static_cast<size_t>(kept - 1)] == '0') --kept;
    fraction.text[0] = '.';
    for (int i = 0; i < kept; ++i) fraction.text[static_cast<size_t>(i + 1)] = digits[static_cast<size_t>(i)];
    fraction.length = static_cast<uint8_t>(kept + 1);
  }
  return fractions;
}();

// Writes the whole number value before p, the last digit just before it; the new start.
char* PutWholeBefore(char* p, uint64_t value) {
  while (value >= 100) p = PutTwoDigits(p, value);
  if (value >= 10) return PutTwoDigits(p, value);
  *--p = static_cast<char>('0' + value);
  return p;
}

// "0" to "999" and the count of their digits: the whole part of a number below 1,000 is
// copied as four bytes at once, the byte after its digits left for the next to overwrite.
struct WholeText {
  std::array<char, 3> text{};
  uint8_t length = 0;
};

constexpr auto kWholesBelowThousand = [] {
  std::array<WholeText, 1000> wholes{};
  for (int w = 0; w < 1000; ++w) {
    WholeText& whole = wholes[static_cast<size_t>(w)];
    const std::array<char, 3> digits = ThreeDigits(w);
    const int length = w >= 100 ? 3 : w >= 10 ? 2 : 1;
    for (int i = 0; i < length; ++i) whole.text[static_cast<size_t>(i)] = digits[static_cast<size_t>(3 - length + i)];
    whole.length = static_cast<uint8_t>(length);
  }
  return wholes;
}();
static_assert(sizeof(WholeText) == 4);

// Writes the sign and the whole part (below 10,000) of a number forwards at out, with room
// for a byte more than it writes; its end.
char* PutShortWhole(char* out, bool negative, uint64_t whole) {
  *out = '-';
  out += negative ? 1 : 0;
  if (whole < 1000) {
    const WholeText& text = kWholesBelowThousand[whole];
    std::memcpy(out, &text, sizeof text);
    return out + text.length;
  }
  std::memcpy(out, kDigitPairs.data() + 2 * (whole / 100), 2);
  std::memcpy(out + 2, kDigitPairs.data() + 2 * (whole % 100), 2);
  return out + 4;
}

// Writes a number whose magnitude, in units of its last decimal (one or three), is 1 to
// 10^4 - 1 in whole numbers (the range of page coordinates) forwards at out: the sign, the
// whole part of one to four digits, then the fraction: for three decimals from its table, for
// one its digit after the point unless it is 0. Its end.
template <int kDecimals>
char* PutShortFixed(char* out, bool negative, uint64_t units) {
  static_assert(kDecimals == 1 || kDecimals == 3);
  constexpr uint64_t kPerWhole = kDecimals == 1 ? 10 : 1000;
  const uint64_t whole = units / kPerWhole;
  const uint64_t fraction = units - whole * kPerWhole;
  out = PutShortWhole(out, negative, whole);
  if constexpr (kDecimals == 1) {
    out[0] = '.';
    out[1] = static_cast<char>('0' + fraction);
    return out + (fraction != 0 ? 2 : 0);
  } else {
    const FractionText& text = kThousandths[fraction];
    std::memcpy(out, text.text.data(), text.text.size());
    return out + text.length;
  }
}

// Fallback for magnitudes beyond 64-bit fixed-point scaling.
char* PutLargeNumber(char* out, double v, int decimals) {
  char buffer[kMostPdfNumberChars + 8];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

bool IsRegularNameByte(unsigned char c) {
  if (c < '!' || c > '~') return false;
  return std::strchr("()<>[]{}/%#", c) == nullptr;
}

bool IsPlainAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

void AppendLiteralString(std::string& out, std::string_view ascii) {
  out.push_back('(');
  for (unsigned char c : ascii) {
    if (c == '(' || c == ')' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == 0x7F) {
      out.push_back('\\');
      out.push_back(static_cast<char>('0' + ((c >> 6) & 7)));
      out.push_back(static_cast<char>('0' + ((c >> 3) & 7)));
      out.push_back(static_cast<char>('0' + (c & 7)));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back(')');
}

void AppendHexUnit(std::string& out, char16_t unit) {
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHexDigits[(unit >> shift) & 0xF]);
}

// Length of a UTF-8 sequence from its lead byte (0 for a byte that cannot lead) and the
// smallest code point that needs it.
struct LeadInfo {
  int length;
  char32_t minimum;
};

LeadInfo ReadLead(unsigned char lead) {
  if (lead < 0x80) return {1, 0};
  if ((lead & 0xE0) == 0xC0) return {2, 0x80};
  if ((lead & 0xF0) == 0xE0) return {3, 0x800};
  if ((lead & 0xF8) == 0xF0) return {4, 0x10000};
  return {0, 0};
}

// Decodes one code point at text[pos], advancing pos; U+FFFD for a malformed sequence
// (pos then advances by one byte).
char32_t DecodeOne(std::string_view text, size_t& pos) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text[pos]);
  const LeadInfo info = ReadLead(lead);
  if (info.length == 0 || static_cast<size_t>(info.length) > text.size() - pos) {
    ++pos;
    return kReplacement;
  }
  if (info.length == 1) {
    ++pos;
    return lead;
  }
  char32_t code = lead & (0x7F >> info.length);
  for (int i = 1; i < info.length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  pos += static_cast<size_t>(info.length);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < info.minimum || code > 0x10FFFF || surrogate) return kReplacement;
  return code;
}

// PutPdfNumber for decimals 0 to 9, made in a buffer from the last digit backwards and copied
// at once: the decimals without their trailing zeros, then the point when a decimal is left,
// then the whole part and the sign. Such a text has at most 18 characters; a fixed 24 bytes
// from its start are copied, which is cheaper than a copy of its own length.
char* PutNumber(char* out, double v, int decimals) {
  const double scaled = v * static_cast<double>(kPowersOfTen[static_cast<size_t>(decimals)]);
  if (!(std::fabs(scaled) < 9.0e15)) return PutLargeNumber(out, v, decimals);
  const int64_t rounded = RoundedHalfAway(scaled);
  if (rounded == 0) {
    *out = '0';
    return out + 1;
  }
  constexpr size_t kCopied = 24;
  uint64_t magnitude = rounded < 0 ? 0 - static_cast<uint64_t>(rounded) : static_cast<uint64_t>(rounded);
  char buffer[2 * kCopied] = {};
  char* const end = buffer + kCopied;
  char* p = end;
  int digits = decimals;
  for (; digits > 0 && magnitude % 10 == 0; --digits) magnitude /= 10;
  for (; digits >= 2; digits -= 2) p = PutTwoDigits(p, magnitude);
  if (digits == 1) {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (p != end) *--p = '.';
  p = PutWholeBefore(p, magnitude);
  if (rounded < 0) *--p = '-';
  std::memcpy(out, p, kCopied);
  return out + (end - p);
}

// PutPdfNumber for one or three decimals, by PutShortFixed where the magnitude lies in its
// range (below 10^7 thousandths), by PutNumber beyond.
template <int kDecimals>
char* PutShortNumber(char* out, double v) {
  static_assert(kDecimals == 1 || kDecimals == 3);
  constexpr auto kScale = static_cast<double>(kPowersOfTen[kDecimals]);
  constexpr auto kLimit = static_cast<double>(kPowersOfTen[4 + kDecimals] - 1);
  const double scaled = v * kScale;
  if (!(std::fabs(scaled) < kLimit)) return PutNumber(out, v, kDecimals);
  const int64_t rounded = RoundedHalfAway(scaled);
  if (rounded == 0) {
    *out = '0';
    return out + 1;
  }
  const auto magnitude = static_cast<uint64_t>(rounded < 0 ? -rounded : rounded);
  return PutShortFixed<kDecimals>(out, rounded < 0, magnitude);
}

// PutPdfNumber with eight decimals (the scale of a placed form): the whole part before the
// point as PutNumber writes it, the fraction as four pairs of digits from the table, cut
// after its last digit that is not 0.
char* PutEightDecimals(char* out, double v) {
  constexpr uint64_t kUnit = kPowersOfTen[8];
  const double scaled = v * static_cast<double>(kUnit);
  if (!(std::fabs(scaled) < 9.0e15)) return PutLargeNumber(out, v, 8);
  const int64_t rounded = RoundedHalfAway(scaled);
  if (rounded == 0) {
    *out = '0';
    return out + 1;
  }
  const uint64_t magnitude = rounded < 0 ? 0 - static_cast<uint64_t>(rounded) : static_cast<uint64_t>(rounded);
  const uint64_t whole = magnitude / kUnit;
  const uint64_t fraction = magnitude % kUnit;
  *out = '-';
  out += rounded < 0 ? 1 : 0;
  if (whole < 10) {
    *out++ = static_cast<char>('0' + whole);
  } else {  // below 9 * 10^7: at most eight digits
    constexpr size_t kWholeRoom = 16;
    char digits[kWholeRoom + 8];
    char* const end = digits + kWholeRoom;
    const char* start = PutWholeBefore(end, whole);
    std::memcpy(out, start, 8);
    out += end - start;
  }
  if (fraction == 0) return out;
  const auto pair = [](uint64_t twoDigits) { return kDigitPairs.data() + 2 * twoDigits; };
  *out = '.';
  std::memcpy(out + 1, pair(fraction / 1000000), 2);
  std::memcpy(out + 3, pair(fraction / 10000 % 100), 2);
  std::memcpy(out + 5, pair(fraction / 100 % 100), 2);
  std::memcpy(out + 7, pair(fraction % 100), 2);
  int kept = 8;
  for (uint64_t rest = fraction; rest % 10 == 0; rest /= 10) --kept;
  return out + 1 + kept;
}

}  // namespace

char* PutPdfCoordinate(char* out, double v) { return PutShortNumber<3>(out, v); }

char* PutPdfTenths(char* out, double v) { return PutShortNumber<1>(out, v); }

char* PutPdfTenthsOf(char* out, int32_t tenths) {
  // Within PutShortNumber's range the count is its rounded value; beyond it, tenths / 10
  // scaled back by ten rounds to the count again.
  constexpr int64_t kLimit = kPowersOfTen[5] - 1;
  const int64_t count = tenths;
  if (count == 0) {
    *out = '0';
    return out + 1;
  }
  const uint64_t magnitude = static_cast<uint64_t>(count < 0 ? -count : count);
  if (magnitude >= static_cast<uint64_t>(kLimit)) return PutNumber(out, static_cast<double>(count) / 10, 1);
  return PutShortFixed<1>(out, count < 0, magnitude);
}

char* PutPdfNumber(char* out, double v, int decimals) {
  if (decimals == 3) return PutPdfCoordinate(out, v);
  if (decimals == 1) return PutPdfTenths(out, v);
  if (decimals == 8) return PutEightDecimals(out, v);
  return PutNumber(out, v, std::clamp(decimals, 0, 9));
}

void AppendPdfNumber(std::string& out, double v, int decimals) {
  char text[kMostPdfNumberChars];
  out.append(text, PutPdfNumber(text, v, decimals));
}

void AppendPdfName(std::string& out, std::string_view name) {
  out.push_back('/');
  for (unsigned char c : name) {
    if (IsRegularNameByte(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('#');
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 0xF]);
    }
  }
}

void AppendPdfTextString(std::string& out, std::string_view utf8) {
  if (IsPlainAscii(utf8)) {
    AppendLiteralString(out, utf8);
    return;
  }
  out.append("<FEFF");
  for (char16_t unit : Utf8ToUtf16(utf8)) AppendHexUnit(out, unit);
  out.push_back('>');
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string units;
  units.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t code = DecodeOne(utf8, pos);
    if (code >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
  }
  return units;
}

std::string FormatPdfDate(std::time_t time) {
  std::tm parts{};
  if (gmtime_r(&time, &parts) == nullptr) return "D:19700101000000Z";
  const int64_t fields[] = {parts.tm_year + 1900LL, parts.tm_mon + 1LL, parts.tm_mday,
                            parts.tm_hour, parts.tm_min, parts.tm_sec};
  std::string text = "D:";
  for (size_t i = 0; i < std::size(fields); ++i) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, fields[i]);
    const auto digits = static_cast<size_t>(result.ptr - buffer);
    const size_t width = i == 0 ? 4 : 2;
    if (digits < width) text.append(width - digits, '0');
    text.append(buffer, digits);
  }
  text.push_back('Z');
  return text;
}
