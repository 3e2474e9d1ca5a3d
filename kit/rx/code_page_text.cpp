/*
 * Walks a borrowed name one unit at a time and derives new strings from it; the name itself is
 * never changed. The reading methods share one position, while the copying ones work from whole()
 * and ignore it. validSymbolName joins the two sides: it rewinds, reads through
 * nextCharConvertible and tests each character with qvIsAlnumChar, so it leaves the cursor at the
 * end.
 */
#include "kit/rx/code_page_text.h"

#include <clocale>
#include <cwctype>

#include <locale.h>

namespace {

// The character classes come from a locale object of their own, made once: the process
// locale is never switched (it is process-wide and the front end sets the user's).
locale_t classLocale() {
  // If newlocale fails, the null result is kept for good and qvIsAlnumChar answers false for every
  // character from 128 up.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  return locale;
}

bool isNameSymbol(char16_t ch) { return ch == u'$' || ch == u'-' || ch == u'_' || ch == u'|'; }

}  // namespace

bool qvIsAlnumChar(char16_t ch) {
  // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61, while '@' gives
  // 0x60 and '[' gives 0x7B, both just outside the range.
  if (ch < 128) return (ch >= u'0' && ch <= u'9') || ((ch | 0x20) >= u'a' && (ch | 0x20) <= u'z');
  const locale_t locale = classLocale();
  return locale != locale_t(0) && iswalnum_l(wint_t(ch), locale) != 0;
}

QvCodePageText::QvCodePageText(const QvString& name, QvCodePageId codePage)
    : start_(name.c_str()), current_(start_), length_(name.length()), codePage_(codePage) {}

void QvCodePageText::rewind() {
  current_ = start_;
  currentChar_ = 0;
  currentValid_ = false;
}

char16_t QvCodePageText::nextChar() {
  currentChar_ = 0;
  if (current_ < start_ + length_ && *current_ != 0) {
    currentChar_ = *current_++;
    currentValid_ = true;
  }
  return currentChar_;
}

char16_t QvCodePageText::currentChar() { return currentValid_ ? currentChar_ : nextChar(); }

char16_t QvCodePageText::nextCharConvertible(bool& convertible) {
  currentChar_ = 0;
  if (current_ >= start_ + length_ || *current_ == 0) return 0;
  currentChar_ = *current_++;
  std::uint32_t code = 0;
  convertible = currentChar_ < 128 || qvWideToChar(currentChar_, codePage_, code) == eQvOk;
  return currentChar_;
}

int QvCodePageText::findChar(char16_t ch) const { return whole().findChar(ch); }

int QvCodePageText::findOneOf(const char16_t* set) const { return whole().findOneOf(set); }

QvString QvCodePageText::leftChars(int count) const { return whole().leftChars(count); }

QvString QvCodePageText::rightChars(int count) const { return whole().rightChars(count); }

QvString QvCodePageText::replacedChar(char16_t from, char16_t to) const {
  QvString copy = whole();
  copy.replaceChar(from, to);
  return copy;
}

QvString QvCodePageText::appended(const QvString& text) const {
  QvString copy = whole();
  copy.append(text);
  return copy;
}

QvString QvCodePageText::withSuffix(const QvString& suffix) const {
  // A name of 10 characters and a suffix of 3 give the first 7 characters and the suffix.
  if (length_ <= suffix.length()) return suffix;
  return leftChars(length_ - suffix.length()).append(suffix);
}

QvString QvCodePageText::upperCased() const {
  QvString copy = whole();
  copy.makeUpper();
  return copy;
}

QvString QvCodePageText::validSymbolName() {
  rewind();
  QvString valid;
  bool convertible = false;
  char16_t ch = nextCharConvertible(convertible);
  // Only a first '*' is kept, a later one becomes '_': "*a b*" gives "*A_B_".
  if (ch == u'*') {
    valid.appendChar(ch);
    ch = nextCharConvertible(convertible);
  }
  for (; ch != 0; ch = nextCharConvertible(convertible))
    valid.appendChar(convertible && (qvIsAlnumChar(ch) || isNameSymbol(ch)) ? ch : u'_');
  valid.makeUpper();
  return valid;
}
