// Locale-independent value formats of the drawing dump.
#include "toolkit/dump/dump_text.h"

#include <charconv>
#include <cmath>

std::string hctDumpReal(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kHctDumpRealPlaces);
  std::string out(text, result.ptr);
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string hctDumpReals(const double* values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += hctDumpReal(values[i]);
  }
  return out;
}

std::string hctDumpInteger(int64_t value) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string hctDumpText(const char* text, size_t capacity) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (size_t i = 0; text != nullptr && i < capacity && text[i] != '\0'; ++i) {
    auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
  return out;
}

std::string hctDumpHandle(const HctHandle& handle) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t byte : handle.bytes) {
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  size_t first = out.find_first_not_of('0');
  return first == std::string::npos ? "0" : out.substr(first);
}
