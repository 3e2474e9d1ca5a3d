/*
 * Turns pattern text into patterns in one pass over its lines, with no state kept between calls.
 * The main loop cuts off a line, strips its comment, and either starts a new pattern from a header
 * or hands the numbers to the family parser, which returns a fault instead of throwing. A family
 * joins the pattern started last, so headers must precede their numbers.
 */
#include "kit/db/hatch/pattern_file.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "kit/rx/plain_ascii.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr std::size_t kFamilyNumbers = 5;  // angle, base x and y, offset x and y
constexpr double kZeroOffset = 1e-10;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A number as formatted input reads it: blanks and a plus sign before it, anything after it.
std::optional<double> parseNumber(std::string_view field) {
  field = trimmed(field);
  // std::from_chars takes a minus sign but no plus, so "+0.5" would be refused without this step.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // std::from_chars also accepts "inf" and "nan", hence the finite test. Text after the number is
  // ignored: "12abc" gives 12.
  if (error != std::errc() || end == field.data() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Single-byte text widened unit by unit.
QvString widened(std::string_view text) {
  std::u16string wide(text.size(), u'\0');
  qvWidenToUnits(text.data(), text.size(), wide.data());
  return QvString(wide.c_str(), int(wide.size()));
}

// One line family from a line of numbers, or the fault that refuses it.
std::optional<QvPatternLineFault> parseFamily(std::string_view line, QvHatchPatternLine& family) {
  std::vector<double> numbers;
  while (true) {
    const std::size_t comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    const bool last = comma == std::string_view::npos;
    if (const std::optional<double> number = parseNumber(field)) {
      // An empty field before the last comma is a fault: "0,,0" is refused, while "0,0,0,0,1,"
      // gives five numbers.
      numbers.push_back(*number);
    } else if (!(last && trimmed(field).empty())) {  // a trailing comma is no field
      return QvPatternLineFault::kNotANumber;
    }
    if (last) break;
    line.remove_prefix(comma + 1);
  }
  // Must come before the dash count below, whose unsigned subtraction would wrap for fewer than
  // five numbers. Exactly five is a family without dashes; 69 is the most accepted.
  if (numbers.size() <= kFamilyNumbers - 1) return QvPatternLineFault::kTooFewNumbers;
  if (numbers.size() - kFamilyNumbers > std::size_t(kQvPatternDashLimit)) return QvPatternLineFault::kTooManyDashes;
  family.angle = numbers[0] * kDegreesToRadians;
  family.basePoint = QvGePoint2d(numbers[1], numbers[2]);
  family.offset = QvGeVector2d(numbers[3], numbers[4]);
  if (family.offset.length() <= kZeroOffset) return QvPatternLineFault::kZeroOffset;
  for (std::size_t i = kFamilyNumbers; i < numbers.size(); ++i) family.dashes.append(numbers[i]);
  return std::nullopt;
}

}  // namespace

std::vector<QvHatchPattern> qvParsePatternText(std::string_view text, std::vector<QvPatternWarning>& warnings) {
  std::vector<QvHatchPattern> patterns;
  int lineNumber = 0;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    // A line ends at a carriage return or a line feed; a pair counts as one end.
    std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = std::string_view();
    } else {
      // Only "\r\n" is a pair; "\n\r" ends two lines, the second one empty.
      const bool pair = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
      text.remove_prefix(end + (pair ? 2 : 1));
    }
    // Counted before any line is skipped, so blank and comment lines keep warning numbers in step
    // with the text.
    ++lineNumber;
    // Measured with the comment still on, so a long comment alone can refuse a line.
    if (line.size() > kQvPatternLineLimit) {
      warnings.push_back({lineNumber, QvPatternLineFault::kTooLong});
      continue;
    }
    line = line.substr(0, line.find(';'));
    if (line.find_first_of(",*") == std::string_view::npos) continue;
    // For "*ANSI31, iron" the head is "*ANSI31"; the description is dropped.
    const std::string_view head = line.substr(0, line.find(','));
    if (!head.empty() && head.front() == '*') {
      patterns.push_back({widened(head.substr(1)), {}});
      continue;
    }
    QvHatchPatternLine family;
    if (patterns.empty()) {
      warnings.push_back({lineNumber, QvPatternLineFault::kNoPattern});
    } else if (const std::optional<QvPatternLineFault> fault = parseFamily(line, family)) {
      warnings.push_back({lineNumber, *fault});
    } else {
      patterns.back().lines.append(family);
    }
  }
  return patterns;
}
