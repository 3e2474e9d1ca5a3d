/*
 * Each nextChar call steps the font side's iterator, then copies what it knows of that character
 * into one record, which currentChar exposes by a fixed address.
 */
#include "kit/db/core/database/db_text_iterator.h"

#include <new>

#include "kit/gi/font.h"
#include "kit/gi/text_iterator.h"
#include "kit/gi/text_style.h"

namespace {

// The font side's iterator with its read position in view.
class PositionedTextIterator : public QvTextIterator {
 public:
  using QvTextIterator::QvTextIterator;
  const char16_t* readPosition() const { return cursor(); }
};

class QvDbTextIteratorImpl : public QvDbTextIterator {
 public:
  // The style is used only here, to fetch its two fonts; this class keeps no reference to it.
  QvDbTextIteratorImpl(const char16_t* text, int length, bool raw, QvCodePageId codePage, const QvGiTextStyle& style)
      : characters_(text, length, raw, codePage, style.loadedFont(), style.loadedBigFont()) {}

  char16_t nextChar() override {
    // The step must come first: the flags below describe the character just read.
    current_.code = characters_.nextChar();
    current_.underlined = characters_.isUnderlined();
    current_.overlined = characters_.isOverlined();
    current_.fromBigFont = characters_.isFromBigFont();
    current_.doubleByte = characters_.isDoubleByte();
    current_.empty = characters_.isEmptyChar();
    return current_.code;
  }
  // Before the first nextChar the record holds its defaults, with code 0 as at the end.
  const QvTextCharacter* currentChar() const override { return &current_; }
  const char16_t* position() const override { return characters_.readPosition(); }

 private:
  PositionedTextIterator characters_;
  QvTextCharacter current_;
};

}  // namespace

QvRxObjectPtr qvNewDbTextIterator(const char16_t* text, int length, bool raw, QvCodePageId codePage,
                                  const QvGiTextStyle& style) {
  // A failed allocation gives null here instead of throwing; a constructor's exception would still
  // reach the caller.
  auto* made = new (std::nothrow) QvRxObjectImpl<QvDbTextIteratorImpl>(text, length, raw, codePage, style);
  return made != nullptr ? QvRxObjectPtr::adopt(made) : QvRxObjectPtr();
}
