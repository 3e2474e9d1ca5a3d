// The text iterator the database hands to code that walks the characters of a text as they
// will be drawn, without knowing the fonts: a counted wrapper over the font side's character
// iterator. The text is not copied: it must stay unchanged and alive while the iterator is
// used.
#pragma once

#include <cstdint>

#include "kit/rx/code_page.h"
#include "kit/rx/rx_object.h"

class QvGiTextStyle;

// The character last handed out and what the iterator knew of it then.
struct QvTextCharacter {
  char16_t code = 0;
  bool underlined = false;
  bool overlined = false;
  bool fromBigFont = false;
  bool doubleByte = false;
  bool empty = false;
};

class QvBaseTextIterator : public QvRxObject {
 public:
  // The next character code (control codes and escapes decoded); 0 at the end.
  virtual char16_t nextChar() = 0;
  // The record of the last character handed out; the same address for the iterator's life.
  virtual const QvTextCharacter* currentChar() const = 0;
  // The first unit of the text the next nextChar reads.
  virtual const char16_t* position() const = 0;
};

class QvDbTextIterator : public QvBaseTextIterator {};

// A new iterator over text (length units, -1 up to its terminating 0) drawn with the style's
// loaded font and big font in codePage; with raw the "%%" codes come back unit by unit (the
// unicode and multibyte escapes are decoded either way). Null when no memory is left.
QvRxObjectPtr qvNewDbTextIterator(const char16_t* text, int length, bool raw, QvCodePageId codePage,
                                  const QvGiTextStyle& style);
