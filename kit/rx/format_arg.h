// Typed arguments of the kit's printf-style formatting. Every argument carries its kind, so
// the formatter never reads an argument as something it is not: a conversion that meets an
// argument of another kind, or no argument at all, prints "<?>" and formatting goes on.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

class QvString;
class QvAnsiString;

class QvFormatArg {
 public:
  enum class Kind { Integer, Real, WideText, NarrowText, Character };

  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                          !std::is_same_v<I, char16_t> && !std::is_same_v<I, char>,
                                      int> = 0>
  QvFormatArg(I value) : kind_(Kind::Integer), integer_(std::int64_t(value)) {}
  QvFormatArg(bool value) : kind_(Kind::Integer), integer_(value ? 1 : 0) {}
  QvFormatArg(double value) : kind_(Kind::Real), real_(value) {}
  QvFormatArg(char16_t value) : kind_(Kind::Character), integer_(value) {}
  QvFormatArg(char value) : kind_(Kind::Character), integer_((unsigned char)value) {}
  // A null text prints "(null)".
  QvFormatArg(const char16_t* text) : kind_(Kind::WideText), wide_(text) {}
  QvFormatArg(const char* text) : kind_(Kind::NarrowText), narrow_(text) {}
  QvFormatArg(const QvString& text);
  QvFormatArg(const QvAnsiString& text);

  Kind kind() const { return kind_; }
  std::int64_t integer() const { return integer_; }
  double real() const { return real_; }
  const char16_t* wideText() const { return wide_; }
  const char* narrowText() const { return narrow_; }

 private:
  Kind kind_;
  std::int64_t integer_ = 0;
  double real_ = 0;
  const char16_t* wide_ = nullptr;
  const char* narrow_ = nullptr;
};

using QvFormatArgs = std::span<const QvFormatArg>;
