// Names of records as the older file formats need them: a read-only cursor over a name and the
// drawing's code page, with the few operations the writers use to shorten a name, make it
// unique or make it valid. What counts as writable depends on the code page: a character the
// code page cannot hold is never a valid name character, even when it is a letter.
#pragma once

#include <cstdint>

#include "kit/rx/code_page.h"
#include "kit/rx/wide_string.h"

class QvCodePageText {
 public:
  // Binds the name (not copied: it must outlive the cursor) and the drawing's code page.
  QvCodePageText(const QvString& name, QvCodePageId codePage);

  void rewind();
  // The next character of the name made current and returned; 0 at the end.
  char16_t nextChar();
  // The current character, reading the first one when none is current.
  char16_t currentChar();
  // Like nextChar without making the character current; convertible tells whether the code
  // page holds it (always for characters below 128). At the end nothing is read and
  // convertible keeps its value.
  char16_t nextCharConvertible(bool& convertible);

  std::int16_t length() const { return std::int16_t(length_); }
  int findChar(char16_t ch) const;
  // Index of the first character that is one of set, -1 when none is.
  int findOneOf(const char16_t* set) const;
  QvString leftChars(int count) const;
  QvString rightChars(int count) const;
  QvString replacedChar(char16_t from, char16_t to) const;
  QvString appended(const QvString& text) const;
  // The name cut so that name and suffix together keep the name's length; the suffix alone
  // when the name is not longer than it.
  QvString withSuffix(const QvString& suffix) const;
  QvString upperCased() const;
  // Upper case; a leading '*' kept; letters and digits the code page holds and "$-_|" kept;
  // every other character '_'.
  QvString validSymbolName();

 private:
  QvString whole() const { return QvString(start_, length_); }

  const char16_t* start_;
  const char16_t* current_;
  int length_;
  QvCodePageId codePage_;
  char16_t currentChar_ = 0;
  bool currentValid_ = false;
};

// True when ch is a letter or a digit (Unicode classes, the same in every process locale).
bool qvIsAlnumChar(char16_t ch);
