/*
 * Turns a format text and typed arguments into a string, or into a size estimate, with one set of
 * templates for both unit widths. formatText copies literal units, lets parseConversion resolve
 * flags, width, precision and size, and hands the result to convert, which checks the argument's
 * kind and sends numbers to printNumber and texts and characters to fitted. Parser and converter
 * share one ArgCursor per call, so a "*" count is taken before the value it belongs to.
 * estimateText uses the same parser and has to take arguments in the same order.
 */
#include "kit/rx/formatter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "kit/rx/ansi_string.h"
#include "kit/rx/code_page.h"
#include "kit/rx/text_algorithms.h"
#include "kit/rx/wide_string.h"

// Keeps only a pointer, so the string must outlive the argument unchanged; formatting ends at its
// first 0 unit.
QvFormatArg::QvFormatArg(const QvString& text) : kind_(Kind::WideText), wide_(text.c_str()) {}

QvFormatArg::QvFormatArg(const QvAnsiString& text)
    : kind_(Kind::NarrowText), narrow_(text.c_str()) {}

namespace {

using Kind = QvFormatArg::Kind;

// For integers Default and Long both mean 32 bits; only Wide64 keeps the whole value.
enum class Size { Default, Short, Long, Wide64 };

// One conversion of a format text, with width and precision resolved (-1: not given).
struct Conversion {
  std::string flags;
  int width = -1;
  int precision = -1;
  Size size = Size::Default;
  char letter = 0;  // 0 when the format text ended inside the conversion
};

// Hands out the arguments in order; null once they are used up.
class ArgCursor {
 public:
  explicit ArgCursor(QvFormatArgs args) : args_(args) {}
  const QvFormatArg* next() { return at_ < args_.size() ? &args_[at_++] : nullptr; }
  // An integer argument for "*"; -1 when there is none or it is of another kind.
  int nextCount() {
    // The argument is used up even when it is of the wrong kind.
    const QvFormatArg* arg = next();
    if (arg == nullptr || arg->kind() != Kind::Integer) return -1;
    return int(std::clamp<std::int64_t>(arg->integer(), -kQvFormatMaxWidth, kQvFormatMaxWidth));
  }

 private:
  QvFormatArgs args_;
  std::size_t at_ = 0;
};

template <class C>
int readNumber(const C*& p) {
  std::int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    // Limiting the value at each digit keeps it from overflowing, while the remaining digits are
    // still read: 99999999999 gives 65536.
    value = std::min<std::int64_t>(value * 10 + (*p - '0'), kQvFormatMaxWidth);
    ++p;
  }
  return int(value);
}

// Reads the conversion after a '%' at p (p ends after it). "*" takes its count from args.
template <class C>
Conversion parseConversion(const C*& p, ArgCursor& args) {
  Conversion conversion;
  for (; *p == '-' || *p == '+' || *p == '0' || *p == ' ' || *p == '#'; ++p)
    conversion.flags += char(*p);
  if (*p == '*') {
    ++p;
    conversion.width = args.nextCount();
    // A negative count means left-aligned, as in C: -5 becomes the flag '-' and width 5.
    if (conversion.width < -1) {
      conversion.flags += '-';
      conversion.width = -conversion.width;
    }
  } else if (*p >= '0' && *p <= '9') {
    conversion.width = readNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      conversion.precision = std::max(args.nextCount(), -1);
    } else {
      // A '.' without digits gives precision 0, which differs from -1, no precision.
      conversion.precision = readNumber(p);
    }
  }
  // Prefixes may repeat, and the last one that sets a size wins. F, L and N are skipped without
  // effect. The loop's own ++p passes the last unit of each prefix, hence p += 2 for the three
  // units of "I64".
  for (;; ++p) {
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      conversion.size = Size::Wide64;
      p += 2;
    } else if (p[0] == 'l' && p[1] == 'l') {
      conversion.size = Size::Wide64;
      ++p;
    } else if (*p == 'h') {
      conversion.size = Size::Short;
    } else if (*p == 'l' || *p == 'w') {
      conversion.size = Size::Long;
    } else if (*p != 'F' && *p != 'L' && *p != 'N') {
      break;
    }
  }
  // The terminating 0 is not stepped over, so a caller's loop still finds the end of the format.
  if (*p != 0) conversion.letter = char(*p++);
  return conversion;
}

bool isIntegerLetter(char c) {
  return std::string_view("diouxXp").find(c) != std::string_view::npos;
}
bool isRealLetter(char c) { return std::string_view("eEfgGaA").find(c) != std::string_view::npos; }
bool isTextLetter(char c) { return c == 's' || c == 'S'; }
bool isCharLetter(char c) { return c == 'c' || c == 'C'; }

// ---- formatting ----

// The output text of one unit type; texts and characters of the other width are converted.
template <class C>
std::basic_string<C> textOf(const QvFormatArg& arg);

// The argument's kind alone decides whether its text is converted; the conversion's letter and
// size are not consulted.
template <>
std::u16string textOf<char16_t>(const QvFormatArg& arg) {
  if (arg.kind() == Kind::WideText) return arg.wideText() ? arg.wideText() : u"(null)";
  if (arg.narrowText() == nullptr) return u"(null)";
  return qvMultiByteToWideText(kQvCodePageThreadAnsi, arg.narrowText(),
                               qvTextLength(arg.narrowText()));
}

template <>
std::string textOf<char>(const QvFormatArg& arg) {
  if (arg.kind() == Kind::NarrowText) return arg.narrowText() ? arg.narrowText() : "(null)";
  if (arg.wideText() == nullptr) return "(null)";
  return qvWideToMultiByteText(kQvCodePageThreadAnsi, arg.wideText(), qvTextLength(arg.wideText()));
}

template <class C>
std::basic_string<C> characterOf(std::int64_t value) {
  const char16_t unit = char16_t(value);
  if constexpr (sizeof(C) == 2) {
    return std::u16string(1, unit);
  } else {
    return qvWideToMultiByteText(kQvCodePageThreadAnsi, &unit, 1);
  }
}

template <class C>
std::basic_string<C> widen(const std::string& ascii) {
  return std::basic_string<C>(ascii.begin(), ascii.end());
}

// The C library's formatting of one number, with a format of our own making.
template <class V>
std::string printNumber(const Conversion& conversion, const char* lengthLetters, V value) {
  // Flags "-", width 8, precision 2 and letter 'f' give "%-8.2f". The length letters must match
  // the type V, since snprintf reads the value by them.
  std::string directive = "%" + conversion.flags;
  if (conversion.width >= 0) directive += std::to_string(conversion.width);
  if (conversion.precision >= 0) directive += "." + std::to_string(conversion.precision);
  directive += lengthLetters;
  directive += conversion.letter;
  // The first call only measures. The second needs one char more for the terminator, which the
  // resize then drops. A size of 0 is possible too: the value 0 with precision 0 prints nothing.
  const int size = std::snprintf(nullptr, 0, directive.c_str(), value);
  if (size <= 0) return std::string();
  std::string out(std::size_t(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), directive.c_str(), value);
  out.resize(std::size_t(size));
  return out;
}

std::string printInteger(Conversion conversion, std::int64_t value) {
  const bool isSigned = conversion.letter == 'd' || conversion.letter == 'i';
  if (conversion.letter == 'p') {
    // A pointer ignores the flags, width and size given and prints as 16 upper-case hex digits:
    // 255 gives 00000000000000FF.
    conversion = Conversion{"0", 16, -1, Size::Wide64, 'X'};
  }
  // The value is cut to 16 bits, so 70000 prints as 4464 with "%hd".
  if (conversion.size == Size::Short) value = isSigned ? std::int16_t(value) : std::uint16_t(value);
  // Both branches are cast to 64 bits because the common type of int32_t and uint32_t is unsigned,
  // which would make "%d" print -1 as 4294967295.
  if (conversion.size != Size::Wide64 && conversion.size != Size::Short)
    value = isSigned ? std::int64_t(std::int32_t(value)) : std::int64_t(std::uint32_t(value));
  if (isSigned) return printNumber(conversion, "ll", (long long)value);
  return printNumber(conversion, "ll", (unsigned long long)value);
}

// A text cut to the precision and padded with blanks to the width.
template <class C>
std::basic_string<C> fitted(std::basic_string<C> text, const Conversion& conversion) {
  // Cutting comes before padding, and both count output units after any conversion: "abcdef" with
  // width 6, precision 3 and '-' becomes "abc" and three blanks.
  if (conversion.precision >= 0 && text.size() > std::size_t(conversion.precision))
    text.resize(std::size_t(conversion.precision));
  if (conversion.width > 0 && text.size() < std::size_t(conversion.width)) {
    const std::basic_string<C> pad(std::size_t(conversion.width) - text.size(), C(' '));
    text = conversion.flags.find('-') != std::string::npos ? text + pad : pad + text;
  }
  return text;
}

// The text one conversion writes, or "<?>" when its argument is missing or of another kind.
template <class C>
std::basic_string<C> convert(const Conversion& conversion, ArgCursor& args) {
  const char letter = conversion.letter;
  // Returns before args.next(), as the unknown letters below do, so the next conversion gets the
  // argument.
  if (letter == 'n') return {};
  const bool known = isIntegerLetter(letter) || isRealLetter(letter) || isTextLetter(letter) ||
                     isCharLetter(letter);
  if (!known) return std::basic_string<C>(1, C(letter));
  // Taken before its kind is checked, so a mismatch prints "<?>" and later conversions still meet
  // their own arguments.
  const QvFormatArg* arg = args.next();
  const Kind kind = arg == nullptr ? Kind::Integer : arg->kind();
  if (arg != nullptr && isIntegerLetter(letter) && kind == Kind::Integer)
    return widen<C>(printInteger(conversion, arg->integer()));
  if (arg != nullptr && isRealLetter(letter) && kind == Kind::Real)
    return widen<C>(printNumber(conversion, "", arg->real()));
  if (arg != nullptr && isTextLetter(letter) &&
      (kind == Kind::WideText || kind == Kind::NarrowText))
    return fitted(textOf<C>(*arg), conversion);
  // An integer is accepted as a character code, as in C. The new Conversion leaves the precision
  // at -1, so "%.0c" still prints its character.
  if (arg != nullptr && isCharLetter(letter) && (kind == Kind::Character || kind == Kind::Integer))
    return fitted(characterOf<C>(arg->integer()), Conversion{conversion.flags, conversion.width});
  return std::basic_string<C>({C('<'), C('?'), C('>')});
}

template <class C>
std::basic_string<C> formatText(const C* format, QvFormatArgs list) {
  std::basic_string<C> out;
  if (format == nullptr) return out;
  ArgCursor args(list);
  for (const C* p = format; *p != 0;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    ++p;
    if (*p == '%') {
      out += *p++;
      continue;
    }
    const Conversion conversion = parseConversion(p, args);
    // A format that ends inside a conversion keeps what was written so far: "ab%5" gives "ab".
    if (conversion.letter == 0) break;
    out += convert<C>(conversion, args);
  }
  return out;
}

// ---- the estimate ----

std::size_t textEstimate(const QvFormatArg* arg) {
  if (arg == nullptr) return 1;
  if (arg->kind() == Kind::WideText)
    return arg->wideText() ? std::max(qvTextLength(arg->wideText()), 1) : 6;
  if (arg->kind() == Kind::NarrowText)
    return arg->narrowText() ? std::max(qvTextLength(arg->narrowText()), 1) : 6;
  return 1;
}

template <class C>
std::size_t estimateText(const C* format, QvFormatArgs list) {
  if (format == nullptr) return 0;
  // With an integer argument, "ab%5d" is estimated at 2 + 2 + 32 = 36 in a wide format and 1 + 1 +
  // 32 = 34 in a narrow one.
  const std::size_t literal = sizeof(C) == 2 ? 2 : 1;
  std::size_t total = 0;
  ArgCursor args(list);
  for (const C* p = format; *p != 0;) {
    if (*p++ != '%') {
      total += literal;
      continue;
    }
    if (*p == '%') {
      ++p;
      total += literal;
      continue;
    }
    const Conversion conversion = parseConversion(p, args);
    const char letter = conversion.letter;
    // Each '#' adds 2, room for a prefix such as "0x".
    total += 2 * std::count(conversion.flags.begin(), conversion.flags.end(), '#');
    const std::size_t width = std::size_t(std::max(conversion.width, 0));
    const std::size_t precision = std::size_t(std::max(conversion.precision, 0));
    // Stays 0 for 'n' and unknown letters, which take no argument here either, in step with
    // convert.
    std::size_t item = 0;
    if (isIntegerLetter(letter)) {
      args.next();
      item = std::max<std::size_t>(32, width + precision);
    } else if (letter == 'f') {
      args.next();
      // "%.2f" counts max(128, 2 + 319) = 321.
      item = std::max<std::size_t>(128, precision + 319);
    } else if (isRealLetter(letter)) {
      args.next();
      item = std::max<std::size_t>(128, width + precision);
    } else if (isCharLetter(letter) || isTextLetter(letter)) {
      const QvFormatArg* arg = args.next();
      item = isCharLetter(letter) ? 2 : textEstimate(arg);
      // Follows the order in fitted, precision first and then width: a text of 6 units under
      // "%8.3s" goes to 3, then to 8.
      if (conversion.precision >= 0) item = std::min(item, precision);
      item = std::max(item, width);
    }
    total += item;
  }
  return total;
}

}  // namespace

std::u16string qvFormatWide(const char16_t* format, QvFormatArgs args) {
  return formatText(format, args);
}

std::string qvFormatNarrow(const char* format, QvFormatArgs args) {
  return formatText(format, args);
}

std::size_t qvFormatEstimate(const char16_t* format, QvFormatArgs args) {
  return estimateText(format, args);
}

std::size_t qvFormatEstimate(const char* format, QvFormatArgs args) {
  return estimateText(format, args);
}
