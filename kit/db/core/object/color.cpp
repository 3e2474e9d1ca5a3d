/*
 * Keeps a colour as one 32-bit word, whose top byte is the method that says how the bits below are
 * read, plus two names. Changes of method, index or whole word go through QvCmColorWord, which
 * raises on a bad value and leaves the word as it was; setRGB and the byte setters build the word
 * here. The names live apart from the word: changing the word does not clear them, so a caller
 * that wants an unnamed colour must also call setNames.
 */
#include "kit/db/core/object/color.h"

#include "kit/rx/raise.h"

namespace {

// Stands for an empty book name in the "BOOK$NAME" text. namesAsText writes it and
// setNamesFromText turns it back into no book, so both must use the same spelling.
constexpr char16_t kUnnamedBook[] = u"UNNAMED";

std::uint16_t lowIndex(std::uint32_t word) { return std::uint16_t(word & 0xFFFF); }

// A by-index word can also mean by layer, by block or foreground through its index: isByLayer is
// true for a by-index word holding 256, and isByIndex is true for that word as well.
bool isIndexMethodWith(std::uint32_t word, int index) {
  return QvCmColorWord::methodOf(word) == kQvColorByAci && lowIndex(word) == index;
}

const char16_t* indexName(int index) {
  static const char16_t* const names[] = {u"red",  u"yellow",  u"green", u"cyan",
                                          u"blue", u"magenta", u"white"};
  return index >= 1 && index <= 7 ? names[index - 1] : nullptr;
}

}  // namespace

// What the assignment from any colour does, read from the members: no class derives from this
// one, so they are what its accessors answer.
QvCmColor& QvCmColor::operator=(const QvCmColor& other) {
  // The word goes first because this step can raise; the names are then still the old ones.
  setEntityColor(other.word_);
  colorName_ = other.colorName_;
  bookName_ = other.bookName_;
  return *this;
}

QvCmColor& QvCmColor::operator=(const QvCmColorBase& other) {
  setEntityColor(other.entityColor());
  colorName_ = other.colorName();
  bookName_ = other.bookName();
  return *this;
}

bool QvCmColor::operator==(const QvCmColor& other) const {
  // Words are compared as stored: by layer as a method and by layer as index 256 are unequal,
  // though isByLayer is true for both.
  return word_ == other.word_ && colorName_ == other.colorName_ && bookName_ == other.bookName_;
}

void QvCmColor::setColorMethod(int method) { QvCmColorWord::setMethodOf(word_, method); }

bool QvCmColor::isByColor() const { return colorMethod() == kQvColorByColor; }
bool QvCmColor::isByIndex() const { return colorMethod() == kQvColorByAci; }

bool QvCmColor::isByLayer() const {
  return colorMethod() == kQvColorByLayer || isIndexMethodWith(word_, kQvIndexByLayer);
}

bool QvCmColor::isByBlock() const {
  return colorMethod() == kQvColorByBlock || isIndexMethodWith(word_, kQvIndexByBlock);
}

bool QvCmColor::isForeground() const {
  return colorMethod() == kQvColorForeground || isIndexMethodWith(word_, kQvIndexForeground);
}

void QvCmColor::setEntityColor(std::uint32_t word) { QvCmColorWord::setColorOf(word_, word); }

void QvCmColor::setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  word_ = std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb({red, green, blue});
}

void QvCmColor::setByte(int shift, std::uint8_t value) {
  if (!isByColor()) qvRaise(eQvNotApplicable);
  // Clears one byte and puts value there: with shift 8, value 0x80 turns low bits 0x112233 into
  // 0x118033, and the method byte stays.
  word_ = (word_ & ~(0xFFu << shift)) | std::uint32_t(value) << shift;
}

void QvCmColor::setRed(std::uint8_t red) { setByte(16, red); }
void QvCmColor::setGreen(std::uint8_t green) { setByte(8, green); }
void QvCmColor::setBlue(std::uint8_t blue) { setByte(0, blue); }

QvRgb QvCmColor::rgb() const {
  if (isByColor()) return qvRgbOfColorWord(word_);
  // A word taken unchanged from a file may hold any index: only 1-255 are palette entries.
  const int index = lowIndex(word_);
  if (isByIndex() && index >= 1 && index <= 255) return qvPaletteEntry(index);
  return {0, 0, 0};
}

std::uint16_t QvCmColor::colorIndex() const {
  return std::uint16_t(QvCmColorWord::colorIndexOf(word_));
}

void QvCmColor::setColorIndex(int index) { QvCmColorWord::setColorIndexOf(word_, index); }

bool QvCmColor::setNames(const QvString& colorName, const QvString& bookName) {
  colorName_ = colorName;
  if (colorName_.isEmpty()) {
    bookName_.makeEmpty();
    return bookName.isEmpty();
  }
  bookName_ = bookName;
  return true;
}

QvString QvCmColor::displayText() const {
  if (!colorName_.isEmpty()) return colorName_;
  QvString text;
  switch (colorMethod()) {
    case kQvColorByLayer: return u"BYLAYER";
    case kQvColorByBlock: return u"BYBLOCK";
    case kQvColorNone: return u"None";
    case kQvColorByColor: return text.format(u"%d,%d,%d", int(red()), int(green()), int(blue()));
    case kQvColorByAci:
    case kQvColorForeground: {
      const int index = colorIndex();
      if (const char16_t* name = indexName(index)) return name;
      return text.format(u"%d", index);
    }
    default: return text;
  }
}

std::uint32_t QvCmColor::trueColorValue() const {
  std::uint32_t word = 0;
  QvCmColorWord::setMethodOf(word, kQvColorByColor);
  // readDwgR18 stores its word unchecked, so an unknown method may first raise here.
  QvCmColorWord::setColorOf(word, word_);
  return word;
}

QvString QvCmColor::namesAsText() const {
  if (colorName_.isEmpty()) return QvString();
  return qvConcat(qvConcat(bookName_.isEmpty() ? QvString(kUnnamedBook) : bookName_, u"$"),
                  colorName_);
}

bool QvCmColor::setNamesFromText(const QvString& text) {
  const int dollar = text.findChar(u'$');
  if (dollar < 0) return false;
  QvString book = text.leftChars(dollar);
  if (book == kUnnamedBook) book.makeEmpty();
  // "B$N$2" gives book "B" and name "N$2". "B$" has an empty colour name, so setNames clears both
  // names and answers false.
  return setNames(text.substringFrom(dollar + 1), book);
}
