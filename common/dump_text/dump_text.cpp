// Locale-independent value spellings of the drawing dumps.
#include "common/dump_text/dump_text.h"

#include <charconv>
#include <cmath>

namespace {
// Numbers go through std::to_chars, which ignores the locale and writes no terminator, so each
// string is built up to result.ptr.
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

std::string dumpReal(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The largest double has 309 digits before the point; with sign, point and nine places that
  // makes 320 characters.
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kDumpRealPlaces);
  std::string out(text, result.ptr);
  // -1e-12 comes out as -0.000000000 and loses its sign; -1e-9 keeps it because of its final 1.
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string dumpReals(const double* values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += dumpReal(values[i]);
  }
  return out;
}

std::string dumpInteger(int64_t value) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string dumpText(const char* text, size_t capacity) {
  std::string out = "\"";
  // The capacity is tested before the byte is read, so a full field without a NUL is not read past
  // its end.
  for (size_t i = 0; text != nullptr && i < capacity && text[i] != '\0'; ++i) {
    // Unsigned, since a negative char would give a negative index into kHexDigits.
    auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 15];
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

std::string dumpHandle(uint64_t value) {
  char text[17];
  auto result = std::to_chars(text, text + sizeof text, value, 16);
  std::string out(text, result.ptr);
  for (char& c : out) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}
