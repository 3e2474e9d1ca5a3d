// Reading an MText's text one token at a time: characters (bytes, double-byte characters,
// Unicode escapes, the private codes of formatting escapes) and formatting commands with
// their arguments; the special-character sequences turned into the font kind's codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct HctDrawing;
struct HctMTextData;
struct HctStrokeState;

// Room of a "\F" font name, NUL included; longer names are cut.
inline constexpr size_t kHctMTextFontNameSize = 128;

// The furthest indent or tab stop a "\p" names, in text heights; one further is passed over.
inline constexpr double kHctMTextParagraphReach = 1e4;

// Kinds of tab stop, by the letter before a stop's number: the text after a tab starts at a
// left stop (no letter, or "l"), ends at a right one ("r"), is centred on a centre one ("c")
// and puts its first '.' on a decimal one ("d").
inline constexpr uint8_t kHctMTextTabLeft = 0;
inline constexpr uint8_t kHctMTextTabRight = 1;
inline constexpr uint8_t kHctMTextTabCentre = 2;
inline constexpr uint8_t kHctMTextTabDecimal = 3;

// A tab stop a "\p" names: where it lies (its length times the text height) and its kind
// (kHctMTextTab...).
struct HctMTextTabStop {
  double at;
  uint8_t kind;
};

// One token of an MText.
struct HctMTextToken {
  uint16_t command;  // 0 a character; 'F' 'H' 'T' 'Q' 'W' 'A'; 'P' paragraph break; '{' '}';
                     // 'p' paragraph properties
  double value;      // the number of \H \T \Q \W and \C
  uint8_t relative;  // 1 when the number ended in 'x' or 'X'
  char fontName[kHctMTextFontNameSize];  // the argument of \F: a NUL-ended name, where the
                                         // bytes past the NUL are left as they were
  uint8_t alignment;                     // the digit of \A, less '0'; of \p its
                                         // kHctMTextParagraph... alignment
  double indents[3];    // of \p: the first line's ("i", from the left one), the left ("l")
                        // and the right ("r") indent, in text heights
  uint8_t indentsNamed;  // of \p: bit k set where it names indents[k]
  const char* tabStops;  // of \p: the text after its "t" (the stops, up to its ';'), or null
                         // where it names none
};

// Reads the tab stops written at stops (the text after a "\p"'s "t", up to its ';' or the
// end of the text), each length times height, into *out in the order written; none for null.
// Only the stops that lie past every one before them are kept: a tab goes to the first stop
// in their order past the pen, which is always such a one. So *out rises, and a text of many
// stops written out of order keeps few.
void hctReadMTextTabStops(const char* stops, double height, std::vector<HctMTextTabStop>* out);

// Paragraph alignments of "\p" ("\pxqc;"): by the attachment point (the lines' alignment
// without one, and that of "q*"), left ("ql", also "qj" and "qd"), centre ("qc"), right
// ("qr"); a "\p" that names none keeps the alignment in force. Its items, separated by
// commas and each after an optional "x", also name the indents ("\pi-1,l2,r1;", "*" for
// none) and the tab stops ("t" and the numbers after it, "\pxl4t4,8;"): every item after
// the "t" is a stop, of the kind its letter names ("c8", "r12", "d4"); other items are
// passed over.
inline constexpr uint8_t kHctMTextParagraphByAttachment = 0;
inline constexpr uint8_t kHctMTextParagraphKept = 255;
inline constexpr uint8_t kHctMTextParagraphLeft = 1;
inline constexpr uint8_t kHctMTextParagraphCentre = 2;
inline constexpr uint8_t kHctMTextParagraphRight = 3;

// Private character codes of formatting escapes; the layout acts on them, never draws them.
inline constexpr uint16_t kHctMTextNonBreakingSpace = 0xE000;  // "\~"
inline constexpr uint16_t kHctMTextColourBase = 0xE001;        // "\C" n: base + n
inline constexpr uint16_t kHctMTextColourLast = 0xE1F5;        // the last colour code drawn
inline constexpr uint16_t kHctMTextOverlineOn = 0xE201;        // "\O"
inline constexpr uint16_t kHctMTextOverlineOff = 0xE202;       // "\o"
inline constexpr uint16_t kHctMTextUnderlineOn = 0xE203;       // "\L"
inline constexpr uint16_t kHctMTextUnderlineOff = 0xE204;      // "\l"
inline constexpr uint16_t kHctMTextStack = 0xE206;             // "\S"
inline constexpr uint16_t kHctMTextStrikeOn = 0xE207;          // "\K"
inline constexpr uint16_t kHctMTextStrikeOff = 0xE208;         // "\k"

// Font kind codes (hctFontKindCode).
inline constexpr uint8_t kHctKindCodeGdt = 64;
inline constexpr uint8_t kHctKindCodeShx11 = 4;
inline constexpr uint8_t kHctKindCodeRegular = 1;
inline constexpr uint8_t kHctKindCodeUnifont = 16;
inline constexpr uint8_t kHctKindCodeTrueType = 32;
inline constexpr uint8_t kHctKindCodeOther = 2;

// Switches of the reader, kept in the context and set per text by the MText drawing. With
// codes off no format code is interpreted; with line feeds skipped, bytes 10 are passed over
// wherever the text is read. Without a context codes are on, line feeds are read and the
// setters do nothing.
bool hctMTextCodesOn();     // true at start
void hctSetMTextCodesOn(bool on);
bool hctSkipLineFeeds();    // false at start
void hctSetSkipLineFeeds(bool on);

// The kind code of a font's kind bits: the first of 64, 4, 1, 16, 32 that is set, else 2.
void hctFontKindCode(uint8_t fontKind, uint8_t* result);

// The MText's text in a new buffer (hctSysFree), NUL-terminated and 10 bytes longer than
// the text: the long-text blob when there is one (cut at its first NUL), else the short text
// (cut at the end of its field). 1; 0 with no buffer on memory shortage (the fatal-error
// procedure is told 2) or for null arguments.
int32_t hctGetMTextString(const HctMTextData* mtext, char** result);

// The byte at *cursor, which then advances; never past the terminating NUL. With
// hctSkipLineFeeds() set, bytes 10 are passed over.
uint8_t hctNextTextByte(const char** cursor);

// Collects at most 19 characters among '0'-'9', '.', '-', 'x', 'X' at *cursor: 'x' or 'X'
// ends the number and sets *relative; a ';' right after it is consumed. *value is the
// collected text's number (0 when empty).
void hctParseMTextNumber(const char** cursor, double* value, uint8_t* relative);

// Reads one token at *cursor. kindCode is the main font's kind code; state (or null) gives
// the main and big font for the double-byte and "\M+" rules. *character receives the
// character (0 for a command; a "\U+" escape of a high surrogate right followed by one of a
// low surrogate gives the one character beyond U+FFFF they stand for), *options the glyph
// lookup options (kHctSelect* bits).
// 0 at the end of the text, else 1. Never reads past the terminating NUL. Codes of later
// format versions, "\p...;" and "\K" / "\k", are consumed without a token; their column
// break "\N" is a paragraph break (command 'P').
int32_t hctParseMTextCodes(HctDrawing* drawing, const char** cursor, uint8_t kindCode, uint32_t* character,
                           HctMTextToken* token, uint8_t* options, const HctStrokeState* state);

// Reads one character of a stacked fraction's part: only "\U+" is an escape, any other
// letter after a backslash is that letter (*escaped is then 1); "%%d", "%%p", "%%c" give the
// kind's codes. 0 at the end of the text, else 1.
int32_t hctReadStackChar(const char** cursor, uint8_t kindCode, uint32_t* character, HctMTextToken* token,
                         uint8_t* options, uint8_t* escaped);

// Line flag byte: 0xE201 sets overline (1), 0xE202 clears it, 0xE203 sets underline (2),
// 0xE204 clears it, 0xE207 sets strike-through (4), 0xE208 clears it; other codes leave it.
void hctSetLineFlags(uint16_t code, uint8_t* flags);

// 1 when a byte in [start, end) is 32 or less, else 0.
int32_t hctHasBlankOrControl(const char* start, const char* end);

// With flag: 1 when text does not begin with "\P" and ends with "\P", else 0. Without:
// 1 when text has exactly one visible character, else 2.
int32_t hctMTextEndsParagraph(int32_t flag, const char* text);
