#include "tools/make_shx/shp_parser.h"

#include <charconv>
#include <set>

namespace mireval::shx {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> splitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

[[noreturn]] void fail(int line, const std::string& what) {
  throw ShpError("line " + std::to_string(line) + ": " + what);
}

// A number of the .shp form: a leading 0 (after an optional "-") means hexadecimal.
int32_t parseNumber(std::string_view text, int line) {
  std::string cleaned;
  for (const char c : text)
    if (c != '(' && c != ')' && c != ' ' && c != '\t') cleaned += c;
  bool negative = false;
  std::string_view digits(cleaned);
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  const int base = digits.size() > 1 && digits.front() == '0' ? 16 : 10;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    fail(line, "not a number: \"" + std::string(text) + "\"");
  return negative ? -value : value;
}

// One value of a byte list with the line it came from.
struct ShpValue {
  int32_t value;
  int line;
};

uint8_t twosComplement(const ShpValue& value) {
  if (value.value < -128 || value.value > 255) fail(value.line, "byte out of range: " + std::to_string(value.value));
  return static_cast<uint8_t>(value.value & 0xFF);
}

// Octant values are sign and magnitude: a negative one (clockwise) sets bit 7.
uint8_t octantByte(const ShpValue& value) {
  if (value.value < -127 || value.value > 255) fail(value.line, "octant out of range: " + std::to_string(value.value));
  return value.value < 0 ? static_cast<uint8_t>(0x80 | -value.value) : static_cast<uint8_t>(value.value);
}

// Encodes a shape's values command by command, so that the octant bytes of codes 10 and 11
// get their sign-and-magnitude form; everything else is a byte in two's complement.
class ShapeEncoder {
 public:
  ShapeEncoder(const std::vector<ShpValue>& values, const ShpFont& font) : values_(values), font_(font) {}

  std::vector<uint8_t> encode(bool skipName) {
    if (skipName) {  // font info: plain bytes
      for (const ShpValue& value : values_) out_.push_back(twosComplement(value));
      return out_;
    }
    while (at_ < values_.size()) command(static_cast<uint8_t>(twosComplement(values_[at_++])));
    return out_;
  }

 private:
  bool more() const { return at_ < values_.size(); }
  void plain(size_t count) {
    for (size_t i = 0; i < count && more(); ++i) out_.push_back(twosComplement(values_[at_++]));
  }
  void octant() {
    if (more()) out_.push_back(octantByte(values_[at_++]));
  }
  bool zeroPairNext() const {
    return at_ + 1 < values_.size() && values_[at_].value == 0 && values_[at_ + 1].value == 0;
  }
  void subshape() {
    if (font_.kind == ShpKind::Unifont) return plain(2);
    if (font_.kind != ShpKind::BigFont || !more()) return plain(1);
    const int32_t first = values_[at_].value;
    plain(1);
    if (first == 0) return plain(6);  // number high, low, dx, dy, width, height
    for (const ShpRange& range : font_.ranges)
      if (range.first <= first && first <= range.last) return plain(1);
  }
  void command(uint8_t code) {
    out_.push_back(code);
    switch (code) {
      case 3:
      case 4:
        plain(1);
        break;
      case 7:
        subshape();
        break;
      case 8:
        plain(2);
        break;
      case 9:
        while (more() && !zeroPairNext()) plain(2);
        plain(2);
        break;
      case 10:
        plain(1);
        octant();
        break;
      case 11:
        plain(4);
        octant();
        break;
      case 12:
        plain(3);
        break;
      case 13:
        while (more() && !zeroPairNext()) plain(3);
        plain(2);
        break;
      default:
        break;
    }
  }

  const std::vector<ShpValue>& values_;
  const ShpFont& font_;
  std::vector<uint8_t> out_;
  size_t at_ = 0;
};

uint16_t parseU16(std::string_view text, int line) {
  const int32_t value = parseNumber(text, line);
  if (value < 0 || value > 0xFFFF) fail(line, "number out of range: " + std::string(text));
  return static_cast<uint16_t>(value);
}

void parseBigFontRanges(std::string_view rest, int line, ShpFont& font) {
  const auto parts = splitCommas(rest);
  if (parts.size() < 2) fail(line, "*BIGFONT needs a character count and a range count");
  const uint16_t rangeCount = parseU16(parts[1], line);
  if (parts.size() != 2 + 2u * rangeCount) fail(line, "*BIGFONT range list does not match its count");
  for (uint16_t i = 0; i < rangeCount; ++i)
    font.ranges.push_back(ShpRange{parseU16(parts[2 + 2 * i], line), parseU16(parts[3 + 2 * i], line)});
  font.kind = ShpKind::BigFont;
}

}  // namespace

ShpFont parseShp(std::string_view text) {
  ShpFont font;
  ShpShape* current = nullptr;
  std::vector<ShpValue> values;
  // Ends the current record: its values become its bytes.
  auto finish = [&] {
    if (current != nullptr) current->bytes = ShapeEncoder(values, font).encode(current == &font.info);
    current = nullptr;
    values.clear();
  };
  std::set<uint16_t> numbers;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    line = trim(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    if (line.front() == '*') {
      finish();
      if (line.starts_with("*BIGFONT")) {
        parseBigFontRanges(line.substr(8), lineNumber, font);
        current = nullptr;
        continue;
      }
      const auto parts = splitCommas(line.substr(1));
      if (parts.size() < 2) fail(lineNumber, "a record needs \"*number,bytes,name\"");
      std::string name;
      for (size_t i = 2; i < parts.size(); ++i) name += (i > 2 ? "," : "") + std::string(parts[i]);
      if (parts[0] == "UNIFONT") {
        font.kind = ShpKind::Unifont;
        font.hasInfo = true;
        font.info = ShpShape{0, name, {}};
        current = &font.info;
        continue;
      }
      const uint16_t number = parseU16(parts[0], lineNumber);
      if (number == 0) {
        font.hasInfo = true;
        font.info = ShpShape{0, name, {}};
        current = &font.info;
        continue;
      }
      if (!numbers.insert(number).second) fail(lineNumber, "duplicate shape number " + std::to_string(number));
      font.shapes.push_back(ShpShape{number, name, {}});
      current = &font.shapes.back();
      continue;
    }
    if (current == nullptr) fail(lineNumber, "bytes without a record");
    for (const std::string_view part : splitCommas(line))
      if (!part.empty()) values.push_back(ShpValue{parseNumber(part, lineNumber), lineNumber});
  }
  finish();
  return font;
}

}  // namespace mireval::shx
