// Walking a drawing text one character at a time. Texts are wide strings that still carry the
// drawing format's inline codes: "%%" codes for symbols and for switching underline and
// overline, "\U+XXXX" escapes for Unicode characters and "\M+dXXXX" escapes for double-byte
// characters of an East-Asian code page. The iterator hands out codes already converted to what
// the text's font and big font draw. The reverse direction (encodeForCodePage) writes a wide
// text as a narrow text of a code page with escapes for what the code page lacks;
// QvAnsiTextIterator cuts narrow texts without splitting a double-byte character.
//
// Nothing is read at or past the given length: an escape or code whose units would run past it
// is not recognised, and its units read as ordinary characters.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/font.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/code_page.h"
#include "kit/rx/resolved_code_page.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

// The symbol codes of a font (null: kind 0) for %%d, %%p and %%c.
std::uint16_t qvDegreeSymbolCode(const QvFont* font);
std::uint16_t qvPlusMinusSymbolCode(const QvFont* font);
std::uint16_t qvDiameterSymbolCode(const QvFont* font);
// Degree (176), plus-minus (177), diameter (216) and empty set (8709) as the font's symbol
// code: true and the code in out; false and out unchanged for every other character.
bool qvMapSymbolChar(char16_t ch, const QvFont* font, std::uint16_t& out);

class QvTextIterator {
 public:
  // length: units to read, or -1 for up to the terminating 0. raw: "%%" codes are not
  // interpreted. The text and the fonts are not owned.
  QvTextIterator(const char16_t* text, int length, bool raw, QvCodePageId codePage,
                 const QvFont* font, const QvFont* bigFont);
  virtual ~QvTextIterator() = default;

  // The unit under the cursor as the current character, the cursor moved by one, no decoding.
  virtual char16_t nextRawChar();

  // The next character code; 0 at the end (or an empty character, see isEmptyChar).
  char16_t nextChar();
  // The current character, reading the first one when none has been handed out.
  char16_t currentChar();
  // Appends the current character and every following one up to the end.
  void appendAllChars(QvArray<std::uint16_t>& codes);
  // Appends every character nextChar hands out from here to the end, empty characters left out;
  // with decorations, also for each character the underline (bit 0x04) and overline (0x08)
  // its toggles leave on.
  void collectCharacters(std::vector<char16_t>& characters,
                         std::vector<std::uint8_t>* decorations = nullptr);
  // The next piece of at least n units of undecoded text (codes never cut): 0 when nothing is
  // left, 3 when more follows, 1 for the last piece.
  int nextChunk(int n, QvString& out);
  // The units from the cursor as a narrow text of the target code page.
  QvAnsiString encodeForCodePage(QvCodePageId target) const;

  void setAcceptEmptyChar(bool on) { acceptEmptyChar_ = on; }
  bool isUnderlined() const { return underline_; }
  bool isOverlined() const { return overline_; }
  bool isAtEnd() const { return atEnd_; }
  bool isFromBigFont() const { return fromBigFont_; }
  bool isDoubleByte() const { return doubleByte_; }
  bool isEmptyChar() const { return emptyChar_; }

 protected:
  // The unit at offset from the cursor; 0 at or past the given length.
  char16_t peek(int offset) const { return offset < end_ - cursor_ ? cursor_[offset] : 0; }
  // Readers built on top move over the text themselves (code arguments) and change fonts.
  const char16_t* cursor() const { return cursor_; }
  const char16_t* end() const { return end_; }
  void setCursor(const char16_t* cursor) { cursor_ = cursor; }
  const QvFont* font() const { return font_; }
  const QvFont* bigFont() const { return bigFont_; }
  void setFonts(const QvFont* font, const QvFont* bigFont);

 private:
  // The recognisers of nextChar: each answers whether it consumed units (and set current_).
  bool readCodePageEscape();
  bool readUnicodeEscape();
  enum class PercentResult { Character, Toggled, Dropped, TextEnd };
  PercentResult readPercentCode();
  bool readDecimalCode();
  char16_t convertChar(char16_t c);
  bool convertWithBigFont(char16_t c, char16_t& result);
  QvCodePageId bigFontCodePage();
  // The text's code page, looked up once for the whole text.
  const QvResolvedCodePage& resolvedCodePage();
  void markEnd();

  const char16_t* text_;
  int length_;
  const char16_t* end_;  // the first 0 unit or text_ + length_
  const char16_t* cursor_;
  QvCodePageId codePage_;
  const QvFont* font_;
  const QvFont* bigFont_;
  bool processCodes_;
  bool acceptEmptyChar_ = false;
  char16_t current_ = 0;
  bool hasCurrent_ = false;
  bool underline_ = false;
  bool overline_ = false;
  bool atEnd_ = false;
  bool fromBigFont_ = false;
  bool doubleByte_ = false;
  bool emptyChar_ = false;
  QvCodePageId bigFontCodePage_ = 0;
  bool bigFontCodePageKnown_ = false;
  QvResolvedCodePage resolvedCodePage_;
  bool codePageResolved_ = false;
};

class QvAnsiTextIterator {
 public:
  // The text is not owned and must outlive the iterator.
  QvAnsiTextIterator(const QvAnsiString& text, QvCodePageId codePage);

  // The next character (a double-byte code joined, escapes decoded); 0 at the end.
  std::uint16_t nextChar();
  // The next piece of fewer than n bytes (at least one character): 0 when nothing is left, 3
  // when more follows, 1 for the last piece.
  int nextChunk(int n, QvAnsiString& out);

 private:
  int escapeValue(int at, int prefix) const;

  const char* start_;
  const char* cursor_;
  const char* end_;
  int length_;
  QvCodePageId codePage_;
  bool doubleByte_;
  std::uint16_t current_ = 0;
  const char* currentStart_;
};

// True when narrow texts of the code page may be cut anywhere: the code page is not
// double-byte and the text holds no backslash.
bool qvNarrowTextNeedsNoSplitCare(const QvAnsiString& text, QvCodePageId codePage);
