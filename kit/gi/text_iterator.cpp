/*
 * Turns drawing text into character codes for a font, resolving backslash escapes, double-percent
 * codes and code page conversions on the way. The wide iterator tries escapes first, then percent
 * codes, and sends whatever is left through the fonts and the code page; the cursor, the underline
 * and overline switches and the end flag carry over from call to call. A big font is asked before
 * the text's own code page, and its code page is looked up once and kept until the fonts change. A
 * second iterator walks narrow text by bytes and cuts it into pieces without splitting a character
 * or an escape.
 */
#include "kit/gi/text_iterator.h"

#include <string>

#include "kit/rx/code_page_table.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"
#include "kit/rx/text_escapes.h"

namespace {

// The codes under which one font keeps its three special symbols; they differ between kinds of
// font.
struct SymbolCodes {
  std::uint16_t degree;
  std::uint16_t plusMinus;
  std::uint16_t diameter;
};

// The first row whose flag the font's kind has; fonts of kind 0x80 take plus-minus 177 and the
// rest from the rows below.
SymbolCodes symbolCodes(const QvFont* font) {
  // A missing font has kind 0, matches no row and so gets the fallback codes 256 to 258.
  const std::uint32_t kind = font != nullptr ? font->kindFlags() : 0;
  static constexpr struct Row {
    std::uint32_t flag;
    SymbolCodes codes;
  } rows[] = {{QvFont::kSymbolsLow, {126, 96, 110}},   {QvFont::kSymbolsHigh, {248, 241, 237}},
              {QvFont::kShapesVersion1, {127, 128, 129}}, {QvFont::kTrueType, {176, 177, 216}},
              {QvFont::kUnifont, {176, 177, 8709}}};
  SymbolCodes codes{256, 257, 258};
  // The order of the rows decides for a font with several of these flags: the first match wins and
  // the later ones are not looked at.
  for (const Row& row : rows)
    if ((kind & row.flag) != 0) {
      codes = row.codes;
      break;
    }
  // This comes after the search because it overrides only one code: a font with the low symbols
  // and this flag gets 126, 177 and 110.
  if ((kind & QvFont::kPlusMinus177) != 0) codes.plusMinus = 177;
  return codes;
}

bool isUnifont(const QvFont* font) {
  return font != nullptr && (font->kindFlags() & QvFont::kUnifont) != 0;
}

// Covers the unified ideographs and the block from CJK punctuation through katakana. Hangul
// syllables, for example, are outside and count as single.
bool isCjkUnit(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x30FF); }

// The value of four hexadecimal digits, -1 when one is not a digit.
template <class Peek>
int hexQuad(Peek peek, int at) {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const char16_t c = peek(at + i);
    // The 0 that marks the end of the text is no digit either, so an escape cut short by the end
    // fails here. The digits 00B0 give 176.
    if (!qvIsHexDigit(c)) return -1;
    value = value * 16 + qvHexDigitValue(c);
  }
  return value;
}

void appendCodeBytes(std::string& bytes, std::uint32_t code) {
  // The high byte goes first and is left out when it is 0: 0x8140 becomes the bytes 81 40, and
  // 0x41 a single byte.
  if ((code >> 8) != 0) bytes.push_back(char(code >> 8));
  bytes.push_back(char(code & 0xFF));
}

void appendUnicodeEscape(std::string& bytes, char16_t c) {
  // Seven characters are exactly the backslash, the letter, the plus and four digits. There is no
  // terminator, so the returned count sets the length.
  char escape[7];
  bytes.append(escape, std::size_t(qvWriteUnicodeEscape(c, escape, 7)));
}

}  // namespace

std::uint16_t qvDegreeSymbolCode(const QvFont* font) { return symbolCodes(font).degree; }
std::uint16_t qvPlusMinusSymbolCode(const QvFont* font) { return symbolCodes(font).plusMinus; }
std::uint16_t qvDiameterSymbolCode(const QvFont* font) { return symbolCodes(font).diameter; }

// Both 216 and 8709 count as the diameter sign. A null font still maps, to the fallback codes, and
// out is left untouched when the answer is false.
bool qvMapSymbolChar(char16_t ch, const QvFont* font, std::uint16_t& out) {
  switch (ch) {
    case 176: out = qvDegreeSymbolCode(font); return true;
    case 177: out = qvPlusMinusSymbolCode(font); return true;
    case 216:
    case 8709: out = qvDiameterSymbolCode(font); return true;
    default: return false;
  }
}

// The iterator keeps pointers into the caller's text, which must outlive it. Null text reads as
// empty, and a negative length means the text runs to its terminator. A font passed as big font
// that is not one is dropped here, so the other methods need only test for null. Raw mode switches
// off percent codes but not backslash escapes.
QvTextIterator::QvTextIterator(const char16_t* text, int length, bool raw, QvCodePageId codePage,
                               const QvFont* font, const QvFont* bigFont)
    : text_(text != nullptr ? text : u""),
      length_(text != nullptr ? length : 0),
      end_(text_),
      cursor_(text_),
      codePage_(codePage),
      font_(font),
      bigFont_(bigFont != nullptr && bigFont->isBigFont() ? bigFont : nullptr),
      processCodes_(!raw) {
  // The text ends at its first 0 unit or at the given length, whichever comes first; nothing
  // at or past the length is read, even to look for a terminator.
  while ((length_ < 0 || end_ - text_ < length_) && *end_ != 0) ++end_;
}

void QvTextIterator::setFonts(const QvFont* font, const QvFont* bigFont) {
  font_ = font;
  bigFont_ = bigFont != nullptr && bigFont->isBigFont() ? bigFont : nullptr;
  // The remembered code page came from the previous big font's file name, so it has to be looked
  // up again.
  bigFontCodePageKnown_ = false;
}

void QvTextIterator::markEnd() {
  if (peek(0) == 0) atEnd_ = true;
}

// Hands out the unit as it stands, with no escapes, codes or font mapping. At the end it returns 0
// and the cursor stays put.
char16_t QvTextIterator::nextRawChar() {
  current_ = peek(0);
  if (current_ != 0) ++cursor_;
  hasCurrent_ = true;
  markEnd();
  return current_;
}

char16_t QvTextIterator::nextChar() {
  emptyChar_ = false;
  // Underline and overline switches and dropped units hand out the character after them: a
  // loop, so that long runs of codes cost no stack.
  for (;;) {
    if (peek(0) == 0) {
      atEnd_ = true;
      return 0;
    }
    if (peek(1) == 0) atEnd_ = true;
    // Cleared on each pass, so that nothing set for a skipped code clings to the character after
    // it.
    current_ = 0;
    fromBigFont_ = false;
    doubleByte_ = false;
    // Both readers move the cursor only on a full match. A backslash that starts no escape
    // therefore falls through and is converted as an ordinary character.
    if (peek(0) == u'\\' && (readCodePageEscape() || readUnicodeEscape())) break;
    if (peek(0) == u'%' && peek(1) == u'%') {
      const PercentResult result = readPercentCode();
      if (result == PercentResult::TextEnd) {
        atEnd_ = true;
        return 0;
      }
      // A switch or a dropped code yields no character, so reading goes on. When the text ends
      // right after it, as in "%%u", the next pass returns 0.
      if (result != PercentResult::Character) continue;
      break;
    }
    current_ = convertChar(peek(0));
    ++cursor_;
    break;
  }
  // A code can take several units, so the end is checked again from the new cursor; the look one
  // unit ahead above misses it after "%%65".
  markEnd();
  hasCurrent_ = true;
  return current_;
}

// Reads a backslash, M, a plus, one digit naming the code page and four hexadecimal digits, eight
// units in all. "\M+18140" hands out 0x8140 unconverted, as a code of that page and not as
// Unicode.
bool QvTextIterator::readCodePageEscape() {
  if (peek(0) != u'\\' || (peek(1) != u'M' && peek(1) != u'm') || peek(2) != u'+') return false;
  const char16_t digit = peek(3);
  if (digit < u'0' || digit > u'5') return false;
  const int value = hexQuad([this](int at) { return peek(at); }, 4);
  if (value < 0) return false;
  current_ = char16_t(value);
  fromBigFont_ = bigFont_ != nullptr && bigFont_->hasShape(std::uint32_t(value));
  doubleByte_ = qvIsDoubleByteCodePage(qvCodePageOfEscapeDigit(digit - u'0'));
  cursor_ += 8;
  return true;
}

bool QvTextIterator::readUnicodeEscape() {
  if (peek(0) != u'\\' || (peek(1) != u'U' && peek(1) != u'u') || peek(2) != u'+') return false;
  const int value = hexQuad([this](int at) { return peek(at); }, 3);
  // "\U+0000" would read as the end of the text: it stays ordinary characters.
  if (value <= 0) return false;
  std::uint16_t symbol = 0;
  // The value is Unicode, so symbols are mapped to the font's own codes: "\U+00B0" gives 126 with
  // a font of the low symbols.
  current_ = qvMapSymbolChar(char16_t(value), font_, symbol) ? symbol : char16_t(value);
  cursor_ += 7;
  return true;
}

QvTextIterator::PercentResult QvTextIterator::readPercentCode() {
  // In raw mode only the first percent sign is taken; the second is read by the next call as a
  // character of its own.
  if (!processCodes_) {
    current_ = u'%';
    ++cursor_;
    return PercentResult::Character;
  }
  const char16_t x = peek(2);
  // A bare "%%" at the very end is swallowed, and the text counts as finished.
  if (x == 0) {
    cursor_ += 2;
    return PercentResult::TextEnd;
  }
  // Must run before the cursor moves, because it reads its digits from the start of the code and
  // advances by its own length.
  if (readDecimalCode()) return PercentResult::Character;
  cursor_ += 3;
  switch (x) {
    case u'%': current_ = u'%'; return PercentResult::Character;
    case u'c': case u'C': current_ = qvDiameterSymbolCode(font_); return PercentResult::Character;
    case u'd': case u'D': current_ = qvDegreeSymbolCode(font_); return PercentResult::Character;
    case u'p': case u'P': current_ = qvPlusMinusSymbolCode(font_); return PercentResult::Character;
    case u'o': case u'O': overline_ = !overline_; return PercentResult::Toggled;
    case u'u': case u'U': underline_ = !underline_; return PercentResult::Toggled;
    default: break;
  }
  // The character is 0 here, just like the end of the text; emptyChar_ is what lets callers tell
  // the two apart.
  if ((x == u'v' || x == u'V') && acceptEmptyChar_) {
    current_ = 0;
    emptyChar_ = true;
    return PercentResult::Character;
  }
  // An unknown code vanishes whole when there is a big font. Without one its letter is kept, so
  // "%%z" draws z.
  if (bigFont_ != nullptr) return PercentResult::Dropped;
  current_ = x;
  return PercentResult::Character;
}

bool QvTextIterator::readDecimalCode() {
  int digits = 0;
  int value = 0;
  // At most three digits belong to the code: "%%0651" gives 65 and leaves the 1 as the next
  // character.
  for (char16_t c = peek(2); digits < 3 && c >= u'0' && c <= u'9'; c = peek(2 + digits)) {
    value = value * 10 + (c - u'0');
    ++digits;
  }
  // "%%0" would hand out the character 0, which reads as the end of the text: no code.
  if (digits == 0 || value == 0) return false;
  // Codes 256 to 258 are the fallback symbol codes, and such fonts have no shapes of their own
  // under them in the table, so they are exchanged for the font's real ones.
  if (font_ != nullptr && (font_->kindFlags() & QvFont::kShapesVersion1) != 0) {
    if (value == 256) value = qvDegreeSymbolCode(font_);
    if (value == 257) value = qvPlusMinusSymbolCode(font_);
    if (value == 258) value = qvDiameterSymbolCode(font_);
  }
  current_ = char16_t(value);
  cursor_ += 2 + digits;
  return true;
}

// The order matters: symbols are mapped for every font, a TrueType font then takes the unit as
// Unicode without asking the big font, and only after that come the big font and the text's code
// page. A unit the code page cannot hold is returned unchanged.
char16_t QvTextIterator::convertChar(char16_t c) {
  if (c == 0) {
    atEnd_ = true;
    return 0;
  }
  std::uint16_t symbol = 0;
  if (qvMapSymbolChar(c, font_, symbol)) return symbol;
  if (font_ != nullptr && (font_->kindFlags() & QvFont::kTrueType) != 0) {
    doubleByte_ = isCjkUnit(c);
    return c;
  }
  char16_t result = c;
  if (bigFont_ != nullptr && convertWithBigFont(c, result)) return result;
  // A Unicode font is addressed by the unit itself, so converting to a code page would pick the
  // wrong shape.
  if (!isUnifont(font_)) {
    doubleByte_ = isCjkUnit(c);
    std::uint32_t code = 0;
    if (qvWideToChar(c, resolvedCodePage(), code) == eQvOk) return char16_t(code);
  }
  return c;
}

// Steps of convertChar with a big font: a lead byte joined with the unit after it, else the
// character in the big font's code page. False when the big font has no say.
bool QvTextIterator::convertWithBigFont(char16_t c, char16_t& result) {
  const char16_t next = peek(1);
  // Both units must fit in a byte, since this is double-byte text stored one byte per unit: 0x81
  // followed by 0x40 is looked up as 0x8140.
  if (c <= 255 && next != 0 && next <= 255 && bigFont_->isEscapeCode(c)) {
    const std::uint32_t code = std::uint32_t(c) << 8 | next;
    if (bigFont_->hasShape(code)) {
      // Takes one of the two joined units; nextChar takes the other when it steps past the
      // character.
      ++cursor_;
      fromBigFont_ = true;
      doubleByte_ = true;
      result = char16_t(code);
      return true;
    }
  }
  const QvCodePageId codePage = bigFontCodePage();
  std::uint32_t code = 0;
  if (codePage == 0 || qvWideToChar(c, codePage, code) != eQvOk) return false;
  if (bigFont_->hasShape(code)) {
    fromBigFont_ = true;
    doubleByte_ = true;
    result = char16_t(code);
  } else {
    // The big font lacks the shape, so the main font will draw it. A Unicode font or no font gets
    // the unit itself, any other font the code. The answer is still true, which keeps convertChar
    // from converting a second time.
    result = font_ == nullptr || isUnifont(font_) ? c : char16_t(code);
  }
  return true;
}

const QvResolvedCodePage& QvTextIterator::resolvedCodePage() {
  // Resolved on first use and kept. The result depends only on the text's code page, so changing
  // fonts does not outdate it.
  if (!codePageResolved_) resolvedCodePage_ = qvResolvedCodePage(codePage_);
  codePageResolved_ = true;
  return resolvedCodePage_;
}

// Tries the big font's file name, then the text's code page, then the system's, the last two only
// when they are double-byte. It reads bigFont_ unchecked, so it may be called only while there is
// a big font.
QvCodePageId QvTextIterator::bigFontCodePage() {
  if (bigFontCodePageKnown_) return bigFontCodePage_;
  // Set before the search so that a result of 0 is remembered too and not searched for again at
  // each character.
  bigFontCodePageKnown_ = true;
  bigFontCodePage_ = qvFontFileCodePage(bigFont_->fileName().c_str());
  if (bigFontCodePage_ == 0 && qvIsDoubleByteCodePage(codePage_)) bigFontCodePage_ = codePage_;
  // The system's code page, while the kit runs (a stopped kit has no system services).
  if (bigFontCodePage_ == 0 && qvIsKitRunning() && qvSystemServices() != nullptr &&
      qvIsDoubleByteCodePage(qvSystemServices()->systemCodePage()))
    bigFontCodePage_ = qvSystemServices()->systemCodePage();
  return bigFontCodePage_;
}

// Does not advance once a character has been read; before that it reads the first one.
char16_t QvTextIterator::currentChar() { return hasCurrent_ ? current_ : nextChar(); }

void QvTextIterator::appendAllChars(QvArray<std::uint16_t>& codes) {
  // Starts with the current character, not the one after it. The test on emptyChar_ keeps a "%%v"
  // from ending the loop, and the body then skips it.
  for (char16_t c = currentChar(); c != 0 || emptyChar_; c = nextChar())
    if (!emptyChar_) codes.append(c);
}

// Unlike appendAllChars, this begins with the character after the current one. The two lists stay
// parallel, and each decoration is the state after the switches before its character: "a%%ub"
// gives 0 for a and underline for b.
void QvTextIterator::collectCharacters(std::vector<char16_t>& characters,
                                       std::vector<std::uint8_t>* decorations) {
  while (true) {
    const char16_t c = nextChar();
    if (c == 0 && !emptyChar_) return;
    if (emptyChar_) continue;
    characters.push_back(c);
    if (decorations != nullptr)
      decorations->push_back(std::uint8_t((underline_ ? QvFontDrawOptions::kUnderline : 0) |
                                          (overline_ ? QvFontDrawOptions::kOverline : 0)));
  }
}

// Cuts off a piece of source text with its codes left in. Whole characters are read, so a piece
// can pass n: with n at 4, "\U+00B0" still comes out as 7 units. The answer is 0 for nothing left,
// 3 when more follows and 1 for the last piece. n must be above 0, or the piece stays empty and
// the cursor never moves.
int QvTextIterator::nextChunk(int n, QvString& out) {
  out.makeEmpty();
  if (peek(0) == 0) return 0;
  const char16_t* pieceStart = cursor_;
  while (peek(0) != 0 && cursor_ - pieceStart < n) nextChar();
  out = QvString(pieceStart, int(cursor_ - pieceStart));
  return peek(0) != 0 ? 3 : 1;
}

// Encodes the units from the cursor to the end without moving it. Escapes and percent codes
// already in the text are plain ASCII and pass through as they are.
QvAnsiString QvTextIterator::encodeForCodePage(QvCodePageId target) const {
  const QvCodePageId own = qvResolveCodePageId(codePage_);
  const QvCodePageId resolvedTarget = qvResolveCodePageId(target);
  std::string bytes;
  for (const char16_t* unit = cursor_; unit < end_; ++unit) {
    const char16_t c = *unit;
    if (c <= 126) {
      bytes.push_back(char(c));
      continue;
    }
    if (!qvIsDoubleByteCodePage(target) && own != resolvedTarget) {
      appendUnicodeEscape(bytes, c);
      continue;
    }
    std::uint32_t code = 0;
    char16_t back = 0;
    // Converting there and back catches a lossy match, where the target offers a code that stands
    // for a different character.
    const bool holds = qvWideToChar(c, target, code) == eQvOk &&
                       qvCharToWide(code, target, back) == eQvOk && back == c;
    if (!holds)
      // A character the target lacks keeps its identity as an escape: bytes of another code
      // page would read as different characters there.
      appendUnicodeEscape(bytes, c);
    else if (own == resolvedTarget)
      appendCodeBytes(bytes, code);
    else {
      // Builds the form that readCodePageEscape reads. The writer's first three characters are
      // skipped, leaving only the four digits of the code.
      bytes += "\\M+";
      bytes.push_back(char('0' + qvCodePageEscapeDigit(target)));
      char escape[7];
      qvWriteUnicodeEscape(char16_t(code), escape, 7);
      bytes.append(escape + 3, 4);
    }
  }
  return QvAnsiString(bytes.data(), int(bytes.size()), target);
}

// Keeps pointers into text, which must outlive the iterator. The end comes from the length, not
// from a terminator.
QvAnsiTextIterator::QvAnsiTextIterator(const QvAnsiString& text, QvCodePageId codePage)
    : start_(text.c_str()),
      cursor_(start_),
      end_(start_ + text.length()),
      length_(text.length()),
      codePage_(codePage),
      doubleByte_(qvIsDoubleByteCodePage(codePage)),
      currentStart_(start_) {}

// The value of the four digits after an escape prefix of prefix bytes at at; -1 when the bytes
// are no such escape or run past the end.
int QvAnsiTextIterator::escapeValue(int at, int prefix) const {
  // The digits are read below without a bounds check, so all of them must lie before the end.
  if (end_ - cursor_ < at + prefix + 4) return -1;
  return hexQuad([this](int i) { return char16_t((unsigned char)cursor_[i]); }, at + prefix);
}

std::uint16_t QvAnsiTextIterator::nextChar() {
  currentStart_ = cursor_;
  current_ = 0;
  if (cursor_ >= end_) return 0;
  const auto byteAt = [this](int i) { return cursor_ + i < end_ ? cursor_[i] : '\0'; };
  if (byteAt(0) == '\\' && byteAt(2) == '+') {
    const char kind = byteAt(1);
    int value = -1;
    // A value of 0 counts as an escape here, so 0 can be returned before the end; nextChunk
    // therefore goes by the cursor and not by the character.
    if ((kind == 'U' || kind == 'u') && (value = escapeValue(0, 3)) >= 0) {
      cursor_ += 7;
    } else if ((kind == 'M' || kind == 'm') && byteAt(3) >= '1' && byteAt(3) <= '5' &&
               (value = escapeValue(0, 4)) >= 0) {
      cursor_ += 8;
    }
    if (value >= 0) return current_ = std::uint16_t(value);
  }
  const unsigned char byte = (unsigned char)*cursor_++;
  // A single byte is sign-extended: 0x41 stays 0x41, but 0xE9 becomes 0xFFE9. Code that compares
  // the result with a byte value has to allow for that.
  current_ = std::uint16_t(std::int16_t(std::int8_t(byte)));
  // A lead byte that is last in the text, or is followed by a 0 byte, stays a single character.
  if (doubleByte_ && cursor_ < end_ && *cursor_ != 0 && qvIsLeadByte(byte, codePage_)) {
    current_ = std::uint16_t(byte << 8 | (unsigned char)*cursor_++);
  }
  return current_;
}

int QvAnsiTextIterator::nextChunk(int n, QvAnsiString& out) {
  const char* pieceStart = currentStart_;
  out.makeEmpty();
  if (pieceStart >= end_) return 0;
  // After a cut the character that did not fit has already been read, and the cursor stands past
  // it. Reading is needed only when nothing is held over.
  if (cursor_ == pieceStart) nextChar();
  // The character read last belongs to the piece while the piece stays below n bytes; one
  // character always goes in, so that a piece never comes out empty.
  while (cursor_ < end_ && cursor_ - pieceStart < n) nextChar();
  // With n at 4, "abcdef" is read up to d, which reaches 4 bytes, so "abc" is returned with 3 and
  // d opens the next piece. That one, "def", ends the text and returns 1.
  if (cursor_ - pieceStart >= n && currentStart_ > pieceStart) {
    out = QvAnsiString(pieceStart, int(currentStart_ - pieceStart), codePage_);
    return 3;
  }
  out = QvAnsiString(pieceStart, int(cursor_ - pieceStart), codePage_);
  // The held character went out with this piece, so the next one must start after it.
  currentStart_ = cursor_;
  return cursor_ < end_ ? 3 : 1;
}

bool qvNarrowTextNeedsNoSplitCare(const QvAnsiString& text, QvCodePageId codePage) {
  // Only double-byte characters and backslash escapes span several bytes, so without either a cut
  // may fall at any byte.
  return !qvIsDoubleByteCodePage(codePage) && text.findChar('\\') < 0;
}
