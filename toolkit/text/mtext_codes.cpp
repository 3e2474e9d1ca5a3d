#include "toolkit/text/mtext_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/core/blob.h"
#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/text/detail/text_chars.h"
#include "toolkit/text/detail/text_escapes.h"
#include "toolkit/text/font_bytes.h"
#include "toolkit/text/glyph_stroker.h"

bool hctMTextCodesOn() {
  const HctContext* context = hctContext();
  return context == nullptr || context->mtextCodesOn != 0;
}

void hctSetMTextCodesOn(bool on) {
  if (HctContext* context = hctContext()) context->mtextCodesOn = on ? 1 : 0;
}

bool hctSkipLineFeeds() {
  const HctContext* context = hctContext();
  return context != nullptr && context->skipLineFeeds != 0;
}

void hctSetSkipLineFeeds(bool on) {
  if (HctContext* context = hctContext()) context->skipLineFeeds = on ? 1 : 0;
}

namespace {

constexpr int kNumberLength = 19;
constexpr int32_t kCodePageCyrillic = 29;  // code page of "\U+" 0x400..0x4FF in TrueType fonts
constexpr int32_t kCodePageDos437 = 2;

// The byte at *cursor without moving it (line feeds skipped as hctNextTextByte does).
uint8_t peekByte(const char* cursor) { return hctNextTextByte(&cursor); }

// The rules of MTEXT: line feeds skipped as hctNextTextByte skips them; upper-case letters
// only, but for "\u+" of a character beyond U+FFFF.
constexpr HctEscapeRules kMTextEscapeRules{hctNextTextByte, false};

// The value of hex digit c of a stacked fraction's "\U+" (A..F upper case only); -1 for none.
int upperHexDigit(uint8_t c) { return c >= 'a' && c <= 'f' ? -1 : hctHexDigitOrNone(static_cast<char>(c)); }

char upper(uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

int32_t headerCodePage(const HctDrawing* drawing) {
  const HctHeader* header = hctHeaderOf(drawing);
  return header != nullptr ? header->dwgcodepage : hctCurrentCodePage();
}

// A symbol's character and options: options 0 where its code is the Unicode character it
// stands for; outside a stacked fraction's part the big font is ignored, but for the diameter.
void symbolCharacter(const HctTextEscape& escape, bool stackPart, uint32_t* character, uint8_t* options) {
  *character = escape.code;
  if (escape.code == escape.plain) *options = 0;
  if (!stackPart && escape.plain != 8709) *options |= kHctSelectIgnoreBig;
}

// A Unicode escape's character: Cyrillic ones of TrueType fonts through their code page, the
// symbols' characters as the kind's codes with the big font ignored.
void unicodeCharacter(uint32_t code, uint8_t kindCode, uint32_t* character, uint8_t* options) {
  *options = 0;
  if (uint16_t converted = static_cast<uint16_t>(code);
      kindCode == kHctKindCodeTrueType && code >= 0x400 && code <= 0x4FF) {
    hctConvertDbcsChar(converted, kCodePageCyrillic, &converted);
    code = converted;
  }
  *character = code;
  if (hctUnicodeSymbolCode(code, kindCode, character)) *options |= kHctSelectIgnoreBig;
}

// "\M+" n hhhh with the five symbol codes of a drawing without a big font.
uint16_t multiByteCode(uint16_t code, uint8_t kindCode, const HctStrokeState* state, uint8_t* options) {
  if (state == nullptr) return code;
  if (uint16_t symbol = 0; state->bigFont == nullptr && hctMultiByteSymbol(code, kindCode, &symbol)) return symbol;
  *options |= kHctSelectBigNoRangeTest;
  return code;
}

// The shared escape that begins at start (where the byte just read at *cursor began): true
// with its character and options, *cursor moved past it; false (nothing moved) for none. A
// stacked fraction's part takes only the symbols this way.
bool sharedEscape(const char* start, const char** cursor, uint8_t kindCode, const HctStrokeState* state,
                  bool stackPart, uint32_t* character, uint8_t* options) {
  HctTextEscape escape{};
  if (!hctReadTextEscape(&start, kMTextEscapeRules, kindCode, &escape)) return false;
  if (stackPart && escape.kind != HctEscapeKind::symbol) return false;
  *cursor = start;
  switch (escape.kind) {
    case HctEscapeKind::symbol: symbolCharacter(escape, stackPart, character, options); break;
    case HctEscapeKind::unicode: unicodeCharacter(escape.code, kindCode, character, options); break;
    case HctEscapeKind::multiByte:
      *character = multiByteCode(static_cast<uint16_t>(escape.code), kindCode, state, options);
      break;
  }
  return true;
}

// "%%v" behind the first '%' at *cursor: a blank; false (nothing consumed) for any other text.
bool blankCode(const char** cursor) {
  const char* look = *cursor;
  if (hctNextTextByte(&look) != '%' || upper(hctNextTextByte(&look)) != 'V') return false;
  *cursor = look;
  return true;
}

// The private colour code of "\C" n (n taken as an integer, modulo 65536).
uint16_t colourCode(double value) {
  const double whole = std::isfinite(value) ? std::fmod(std::trunc(value), 65536.0) : 0.0;
  return static_cast<uint16_t>(kHctMTextColourBase + static_cast<int32_t>(whole));
}

// Copies the "\F" name up to ';' or the end of the text, cut to the field.
void readFontName(const char** cursor, char* name) {
  size_t length = 0;
  for (uint8_t c = hctNextTextByte(cursor); c != 0 && c != ';'; c = hctNextTextByte(cursor))
    if (length + 1 < kHctMTextFontNameSize) name[length++] = static_cast<char>(c);
  name[length] = '\0';
}

// The alignment a "q" item names; kHctMTextParagraphKept for none.
uint8_t alignmentOf(char c) {
  if (c == 'c') return kHctMTextParagraphCentre;
  if (c == 'r') return kHctMTextParagraphRight;
  if (c == 'l' || c == 'j' || c == 'd') return kHctMTextParagraphLeft;
  if (c == '*') return kHctMTextParagraphByAttachment;
  return kHctMTextParagraphKept;
}

// Reads the length at text (an indent or a tab stop, in text heights) into *value: false
// where it holds no number or one not finite or further than kHctMTextParagraphReach.
bool paragraphLength(const char* text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && std::isfinite(*value) && std::abs(*value) <= kHctMTextParagraphReach;
}

// One item of a "\p" argument ("x" dropped) into the token: "q" the alignment (the last one
// counts), "i", "l" and "r" an indent ("*" none).
void paragraphItem(const std::string& item, HctMTextToken* token) {
  const size_t start = !item.empty() && item[0] == 'x' ? 1 : 0;
  if (start >= item.size()) return;
  const char kind = item[start];
  if (kind == 'q' && start + 1 < item.size()) {
    if (const uint8_t alignment = alignmentOf(item[start + 1]); alignment != kHctMTextParagraphKept)
      token->alignment = alignment;
    return;
  }
  const char* indentKinds = "ilr";
  const char* at = std::strchr(indentKinds, kind);
  if (at == nullptr || kind == '\0') return;
  const bool reset = item.compare(start + 1, 1, "*") == 0;  // "*": back to none
  double value = 0;
  if (!reset && !paragraphLength(item.c_str() + start + 1, &value)) return;
  const auto k = static_cast<int>(at - indentKinds);
  token->indents[k] = value;
  token->indentsNamed |= static_cast<uint8_t>(1u << k);
}

// The kind of tab stop a stop item's first character names; kHctMTextTabLeft for none.
uint8_t tabKindOf(char c) {
  if (c == 'r') return kHctMTextTabRight;
  if (c == 'c') return kHctMTextTabCentre;
  if (c == 'd') return kHctMTextTabDecimal;
  return kHctMTextTabLeft;
}

// One tab stop item ("8", "c8", "r12"), its length times height, appended to stops with its
// kind where it lies past the last of them; an item that holds no length is passed over.
void tabStopItem(const std::string& item, double height, std::vector<HctMTextTabStop>* stops) {
  const bool lettered = !item.empty() && std::strchr("lcrd", item[0]) != nullptr;
  double value = 0;
  if (!paragraphLength(item.c_str() + (lettered ? 1 : 0), &value)) return;
  const double at = value * height;
  if (!stops->empty() && !(at > stops->back().at)) return;
  stops->push_back({at, lettered ? tabKindOf(item[0]) : kHctMTextTabLeft});
}

// Whether a 't' after the item read so far begins the tab stops: it starts an item or follows
// an indent's number ("l4t4").
bool beginsTabStops(const std::string& item) {
  return item.empty() || item == "x" || std::isdigit(static_cast<unsigned char>(item.back())) != 0;
}

// Reads a "\p" argument up to and including its ';' (or to the end of the text) into the
// token: its alignment (kHctMTextParagraphKept when it names none), the indents and the tab
// stops it names. The stops run from the 't' to the argument's end.
void paragraphProperties(const char** cursor, HctMTextToken* token) {
  token->alignment = kHctMTextParagraphKept;
  token->indentsNamed = 0;
  token->tabStops = nullptr;
  std::string item;
  for (uint8_t c = hctNextTextByte(cursor);; c = hctNextTextByte(cursor)) {
    if (c == 't' && token->tabStops == nullptr && beginsTabStops(item)) {
      paragraphItem(item, token);
      item.clear();
      token->tabStops = *cursor;
    } else if (c == 0 || c == ';' || c == ',') {
      if (token->tabStops == nullptr) paragraphItem(item, token);  // the stops are read where used
      item.clear();
      if (c != ',') return;
    } else if (item.size() < 32) {
      item += static_cast<char>(c);
    }
  }
}

enum class Escape { token, character, skipped };

// The code behind a backslash at *cursor (the backslash read) that begins no shared escape.
Escape backslashEscape(const char** cursor, uint32_t* character, HctMTextToken* token) {
  const char* afterBackslash = *cursor;
  const uint8_t letter = hctNextTextByte(cursor);
  switch (upper(letter)) {
    case 'H': case 'T': case 'Q': case 'W':
      token->command = static_cast<uint16_t>(upper(letter));
      hctParseMTextNumber(cursor, &token->value, &token->relative);
      return Escape::token;
    case 'F':
      token->command = 'F';
      readFontName(cursor, token->fontName);
      return Escape::token;
    case 'A':
      token->command = 'A';
      token->alignment = static_cast<uint8_t>(hctNextTextByte(cursor) - '0');
      if (peekByte(*cursor) == ';') hctNextTextByte(cursor);
      return Escape::token;
    default: break;
  }
  switch (letter) {
    case 'C':
      hctParseMTextNumber(cursor, &token->value, &token->relative);
      *character = colourCode(token->value);
      return Escape::character;
    case 'L': *character = kHctMTextUnderlineOn; return Escape::character;
    case 'l': *character = kHctMTextUnderlineOff; return Escape::character;
    case 'O': *character = kHctMTextOverlineOn; return Escape::character;
    case 'o': *character = kHctMTextOverlineOff; return Escape::character;
    case 'S': *character = kHctMTextStack; return Escape::character;
    case '~': *character = kHctMTextNonBreakingSpace; return Escape::character;
    case 'P': token->command = 'P'; return Escape::token;
    // A column break ends the paragraph: the toolkit's MText records hold no columns.
    case 'N': token->command = 'P'; return Escape::token;
    case 'K': *character = kHctMTextStrikeOn; return Escape::character;
    case 'k': *character = kHctMTextStrikeOff; return Escape::character;
    case 'p':
      token->command = 'p';
      paragraphProperties(cursor, token);
      return Escape::token;
    default: break;
  }
  // "\M" and "\U" that begin no escape: the letter is read again as an ordinary character.
  if (letter == 'M' || letter == 'U' || letter == 0) {
    *cursor = afterBackslash;
    *character = '\\';
    return Escape::character;
  }
  *character = letter;
  return Escape::character;
}

// A lead byte joined with the byte after it (not the end of the text).
uint16_t doubleByte(HctDrawing* drawing, const char** cursor, uint8_t byte, const HctStrokeState* state,
                    uint8_t* options) {
  bool lead = false;
  if (state->bigFont != nullptr) {
    lead = hctInBigFontRange(state->bigFont, byte);
    if (!lead) *options |= kHctSelectBigNoRangeTest;
  } else if (byte >= 0x80) {
    lead = hctIsLeadByte(byte, headerCodePage(drawing)) == 1 || hctIsDoubleByteTrueType(state->font);
  }
  if (!lead || peekByte(*cursor) == 0) return byte;
  return static_cast<uint16_t>((byte << 8) | hctNextTextByte(cursor));
}

// A blank: the blanks before a "\P" go with it; blanks at the end of the text end it.
// 0 for the end, 'P' for a paragraph break, ' ' for a plain blank.
uint16_t blankLookAhead(const char** cursor) {
  const char* look = *cursor;
  uint8_t c = peekByte(look);
  while (c != 0 && c < '!') {
    hctNextTextByte(&look);
    c = peekByte(look);
  }
  if (c == 0) {
    *cursor = look;
    return 0;
  }
  const char* afterBackslash = look;
  hctNextTextByte(&afterBackslash);
  if (c == '\\' && peekByte(afterBackslash) == 'P') {  // "\p" is paragraph properties
    hctNextTextByte(&afterBackslash);
    *cursor = afterBackslash;
    return 'P';
  }
  return ' ';
}

// One token with codes off: only line feeds break lines; tabs are blanks.
int32_t plainToken(const char** cursor, uint8_t byte, uint32_t* character, HctMTextToken* token) {
  if (byte == 13) byte = hctNextTextByte(cursor);
  if (byte == 0) return 0;
  if (byte == 10) token->command = 'P';
  *character = byte == 9 ? ' ' : byte;
  return 1;
}

}  // namespace

void hctFontKindCode(uint8_t fontKind, uint8_t* result) {
  for (const uint8_t bit : {kHctFontBuiltinGdt, kHctFontShx11, kHctFontRegularShx, kHctFontUnifont, kHctFontTrueType})
    if ((fontKind & bit) != 0) {
      *result = bit;
      return;
    }
  *result = kHctKindCodeOther;
}

int32_t hctGetMTextString(const HctMTextData* mtext, char** result) {
  if (mtext == nullptr || result == nullptr) return 0;
  *result = nullptr;
  HctStream* stream = mtext->longText != nullptr ? hctStreamOpenRead(mtext->longText) : nullptr;
  const size_t length = stream != nullptr ? static_cast<size_t>(std::max<int32_t>(hctStreamSize(stream), 0))
                                          : strnlen(mtext->shortText, sizeof mtext->shortText);
  auto* text = static_cast<char*>(hctSysMalloc(length + 10));
  if (text == nullptr) {
    hctStreamFree(stream);
    hctReportFatal(2);
    return 0;
  }
  std::memset(text, 0, length + 10);
  if (stream != nullptr) {
    if (hctStreamRead(stream, text, length) != 1) text[0] = '\0';
    hctStreamFree(stream);
  } else {
    std::memcpy(text, mtext->shortText, length);
  }
  *result = text;
  return 1;
}

uint8_t hctNextTextByte(const char** cursor) {
  const char*& c = *cursor;
  if (*c != '\n') return *c == '\0' ? 0 : static_cast<uint8_t>(*c++);
  const bool skip = hctSkipLineFeeds();
  while (skip && *c == '\n') ++c;
  if (*c == '\0') return 0;
  return static_cast<uint8_t>(*c++);
}

void hctParseMTextNumber(const char** cursor, double* value, uint8_t* relative) {
  char digits[kNumberLength + 1] = {};
  int length = 0;
  *relative = 0;
  while (length < kNumberLength) {
    const uint8_t c = peekByte(*cursor);
    if (c == 'x' || c == 'X') {
      hctNextTextByte(cursor);
      *relative = 1;
      break;
    }
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) break;
    digits[length++] = static_cast<char>(hctNextTextByte(cursor));
  }
  if (peekByte(*cursor) == ';') hctNextTextByte(cursor);
  *value = length > 0 ? hctSysAtof(digits) : 0.0;
}

namespace {

// An empty token (a character): every field zero, the font name empty.
void clearToken(HctMTextToken* token) {
  token->command = 0;
  token->value = 0;
  token->relative = 0;
  token->fontName[0] = '\0';
  token->alignment = 0;
}

}  // namespace

int32_t hctParseMTextCodes(HctDrawing* drawing, const char** cursor, uint8_t kindCode, uint32_t* character,
                           HctMTextToken* token, uint8_t* options, const HctStrokeState* state) {
  // A printable ASCII character that starts no code is itself, codes on or off, unless a big
  // font's ranges are to be looked at.
  const auto first = static_cast<uint8_t>(**cursor);
  if (first >= '!' && first <= '~' && first != '%' && first != '\\' && first != '{' && first != '}' &&
      (state == nullptr || state->bigFont == nullptr)) {
    ++*cursor;
    clearToken(token);
    *options = kHctSelectTranslateUnifont;
    *character = first;
    return 1;
  }
  while (true) {
    clearToken(token);
    *options = kHctSelectTranslateUnifont;
    *character = 0;
    const char* start = *cursor;
    const uint8_t byte = hctNextTextByte(cursor);
    if (byte == 0) return 0;
    if (!hctMTextCodesOn()) return plainToken(cursor, byte, character, token);
    if ((byte == '%' || byte == '\\') && sharedEscape(start, cursor, kindCode, state, false, character, options))
      return 1;
    if (byte == '%' && blankCode(cursor)) {
      *character = ' ';
      return 1;
    }
    if (byte == '\\') {
      const Escape escape = backslashEscape(cursor, character, token);
      if (escape == Escape::skipped) continue;
      return 1;
    }
    if (byte == '{' || byte == '}') {
      token->command = byte;
      return 1;
    }
    const int32_t codePage = headerCodePage(drawing);
    if ((kindCode & kHctKindCodeUnifont) == 0 && (byte == 176 || byte == 177) &&
        (codePage == kHctCodePageDos850 || codePage == kHctCodePageAnsi1252 || codePage == kCodePageDos437)) {
      *character = byte == 176 ? hctDegreeCode(kindCode) : hctPlusMinusCode(kindCode);
      return 1;
    }
    if (byte == ' ') {
      const uint16_t next = blankLookAhead(cursor);
      if (next == 0) return 0;
      if (next == 'P') token->command = 'P';
      else *character = ' ';
      return 1;
    }
    if (byte == 10) {
      token->command = 'P';
      return 1;
    }
    *character = state != nullptr ? doubleByte(drawing, cursor, byte, state, options) : byte;
    return 1;
  }
}

int32_t hctReadStackChar(const char** cursor, uint8_t kindCode, uint32_t* character, HctMTextToken* token,
                         uint8_t* options, uint8_t* escaped) {
  clearToken(token);
  *options = kHctSelectTranslateUnifont;
  *escaped = 0;
  const char* start = *cursor;
  const uint8_t byte = hctNextTextByte(cursor);
  *character = byte;
  if (byte == 0) return 0;
  if (byte == '%' && sharedEscape(start, cursor, kindCode, nullptr, true, character, options)) return 1;
  if (byte != '\\') return 1;
  const char* look = *cursor;
  const uint8_t letter = hctNextTextByte(&look);
  if (letter == 0) return 1;  // a backslash at the very end is that character
  *cursor = look;
  *escaped = 1;
  *character = letter;
  if (letter != 'U' || peekByte(*cursor) != '+' || std::strlen(*cursor) < 5) return 1;
  hctNextTextByte(cursor);
  uint16_t code = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = upperHexDigit(hctNextTextByte(cursor));
    if (digit >= 0) code = static_cast<uint16_t>(code * 16 + digit);
  }
  *character = hctWidenUnicodeEscape(cursor, code, kMTextEscapeRules);
  *options = 0;
  *escaped = 0;
  return 1;
}

void hctSetLineFlags(uint16_t code, uint8_t* flags) {
  switch (code) {
    case kHctMTextOverlineOn: *flags |= kHctLineOver; break;
    case kHctMTextOverlineOff: *flags &= static_cast<uint8_t>(~kHctLineOver); break;
    case kHctMTextUnderlineOn: *flags |= kHctLineUnder; break;
    case kHctMTextUnderlineOff: *flags &= static_cast<uint8_t>(~kHctLineUnder); break;
    case kHctMTextStrikeOn: *flags |= kHctLineStrike; break;
    case kHctMTextStrikeOff: *flags &= static_cast<uint8_t>(~kHctLineStrike); break;
    default: break;
  }
}

int32_t hctHasBlankOrControl(const char* start, const char* end) {
  for (const char* c = start; c != nullptr && c < end; ++c)
    if (static_cast<uint8_t>(*c) <= 32) return 1;
  return 0;
}

int32_t hctMTextEndsParagraph(int32_t flag, const char* text) {
  if (text == nullptr) return flag != 0 ? 0 : 2;
  int visible = 0;
  bool lastWasBreak = false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (c[0] == '\\' && c[1] != '\0') {
      lastWasBreak = c[1] == 'P';
      ++c;
      continue;
    }
    if (static_cast<uint8_t>(*c) > 32) {
      ++visible;
      lastWasBreak = false;
    }
  }
  if (flag == 0) return visible == 1 ? 1 : 2;
  const bool startsWithBreak = text[0] == '\\' && text[1] == 'P';
  return !startsWithBreak && lastWasBreak ? 1 : 0;
}

void hctReadMTextTabStops(const char* stops, double height, std::vector<HctMTextTabStop>* out) {
  out->clear();
  if (stops == nullptr) return;
  std::string item;
  for (uint8_t c = hctNextTextByte(&stops);; c = hctNextTextByte(&stops)) {
    if (c == 0 || c == ';' || c == ',') {
      tabStopItem(item, height, out);
      item.clear();
      if (c != ',') return;
    } else if (item.size() < 32) {
      item += static_cast<char>(c);
    }
  }
}
