/*
 * Turns MText contents into runs: stretches of text in one style, each remembering the span of the
 * contents it came from. readRuns feeds one character at a time to the MText or the word handler,
 * which collects text in the style on top of a brace stack and closes it into a run when a space,
 * break, tab, brace, field or code interrupts it. Format codes change that top style, and
 * paragraph codes change the last paragraph. The handlers depend on lastPosition_, the start of
 * the character read last, so a character must be dealt with before the next is read.
 */
#include "kit/db/text/mtext_iterator.h"

#include <cmath>

#include "kit/rx/code_page_table.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/real_digits.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool isOneOf(char16_t c, const char16_t* set) {
  for (; *set != 0; ++set)
    if (c == *set) return true;
  return false;
}

// Zero means that the letter names no symbol; callers then leave the percent signs as ordinary
// text.
char16_t percentSymbol(char16_t letter) {
  switch (letter) {
    case u'c': case u'C': return 216;
    case u'd': case u'D': return 176;
    case u'p': case u'P': return 177;
    default: return 0;
  }
}

// A trailing x makes a height or width code a factor on the current value instead of a new value.
bool endsWithTimes(const QvString& number) {
  const int length = number.length();
  return length > 0 && (number.charAt(length - 1) == u'x' || number.charAt(length - 1) == u'X');
}

// The style's properties after a font code with options: chosen by typeface when options
// beyond the character set were given and the name is no font file.
bool namesFontFile(const QvString& name) {
  // Four characters cover the dot and the extension, and upper case makes "txt.shx" match as well
  // as "TXT.SHX".
  QvString last = name.rightChars(4);
  last.makeUpper();
  return last.compare(u".SHX") == 0 || last.compare(u".TTF") == 0 || last.compare(u".TTC") == 0;
}

}  // namespace

// The state of one readRuns call. style() looks up the top of the stack each time because braces
// push and pop levels; a reference taken before openBrace or closeBrace names the wrong level
// afterwards.
struct QvMTextIterator::Walk {
  std::vector<TextProps>& runs;
  QvMTextStyleStack& styles;
  std::vector<QvMTextParagraphProps>& paragraphs;
  bool inField = false;
  // Result of readRuns; in word mode it also decides whether a line feed makes a line break.
  bool metEmpty = false;
  int unkeptDepth = 0;  // braces opened beyond kMaxNesting
  TextProps& style() { return styles.back(); }
};

QvMTextIterator::QvMTextIterator(const char16_t* contents, bool raw, QvCodePageId codePage,
                                 const QvFont* font, const QvFont* bigFont)
    : QvTextIterator(contents, -1, raw, codePage, font, bigFont), lastPosition_(cursor()) {}

// lastRaw_ lets applyFontCode see whether readInteger stopped at the ";" that ends the whole code
// or at a "|" before another option.
char16_t QvMTextIterator::nextRawChar() {
  lastPosition_ = cursor();
  lastRaw_ = QvTextIterator::nextRawChar();
  return lastRaw_;
}

// The position is noted before the read, so a run that ends in front of this character can be
// closed at lastPosition_ after the character is known.
char16_t QvMTextIterator::readChar() {
  lastPosition_ = cursor();
  const char16_t c = nextChar();
  // Codes that end the contents ("%%u", a last "%%") were read with the end: the last position
  // is the end, so that the last run's source keeps them.
  if (c == 0 && !isEmptyChar()) lastPosition_ = cursor();
  return c;
}

// Ends the run before the character read last; where that character belongs to the run, closeRunAt
// is called with the cursor instead.
void QvMTextIterator::closeRun(std::vector<TextProps>& runs, TextProps& style, bool forced) {
  closeRunAt(runs, style, forced, lastPosition_);
}

// Pushes a copy of the style as a run and resets the style's text fields for the next one. Without
// pending text it does nothing unless forced, so callers may close freely before each code or
// break.
void QvMTextIterator::closeRunAt(std::vector<TextProps>& runs, TextProps& style, bool forced,
                                 const char16_t* end) {
  if (!style.hasPendingText() && !forced) return;
  if (style.hasPendingText()) {
    // A run with decoded characters has its text in runText, and the source after the last decoded
    // code is still to be added. Other runs only point into the contents, which must therefore
    // outlive them.
    if (!style.runText.isEmpty()) {
      style.runText.append(QvString(style.textStart, int(end - style.textStart)));
      style.textInRunText = true;
      style.textLength = style.runText.length();
    } else {
      style.textLength = int(end - style.textStart);
    }
  }
  if (style.sourceStart != nullptr) style.sourceLength = int(end - style.sourceStart);
  style.endMarker = forced;
  runs.push_back(style);
  style.styleBreak = false;
  style.runText.makeEmpty();
  style.textStart = nullptr;
  style.textInRunText = false;
  style.textLength = 0;
  // The next run's source begins where this one ended, so codes between two texts fall into the
  // later run's span. Flattener writes its output from these spans.
  style.sourceStart = end;
  style.sourceLength = 0;
  style.endMarker = false;
  style.doubleByteStart = false;
}

// The source span runs to the cursor and so includes the break character. Pending text must be
// closed first, or it would be carried into the break run.
void QvMTextIterator::appendLineBreakRun(std::vector<TextProps>& runs, TextProps& style) {
  if (style.sourceStart != nullptr) style.sourceLength = int(cursor() - style.sourceStart);
  style.markLineBreak();
  runs.push_back(style);
  style.lineBreak = false;
  style.sourceStart = cursor();
  style.sourceLength = 0;
}

void QvMTextIterator::appendTabRun(std::vector<TextProps>& runs, TextProps& style) {
  // In conversion mode the tab character belongs to the tab run's own source; otherwise the span
  // ends before it.
  const char16_t* end = conversionMode_ ? cursor() : lastPosition_;
  if (style.sourceStart != nullptr) style.sourceLength = int(end - style.sourceStart);
  style.tab = true;
  style.styleBreak = true;
  runs.push_back(style);
  style.tab = false;
  style.textStart = nullptr;
  style.textLength = 0;
  style.runText.makeEmpty();
  style.textInRunText = false;
  style.sourceStart = lastPosition_;
  style.sourceLength = 0;
}

// Adds one paragraph for each break run, so a reader of the runs finds a run's paragraph by
// counting the breaks before it, as Flattener does. The list must not be empty; readRuns puts in
// the first entry.
void QvMTextIterator::appendParagraphBreak(std::vector<TextProps>& runs, TextProps& style,
                                           std::vector<QvMTextParagraphProps>& paragraphs) {
  if (style.sourceStart != nullptr) style.sourceLength = int(cursor() - style.sourceStart);
  style.markLineBreak();
  style.paragraphBreak = true;
  runs.push_back(style);
  // The new paragraph starts with the settings of the one it ends.
  paragraphs.push_back(paragraphs.back());
  style.lineBreak = false;
  style.paragraphBreak = false;
  style.sourceStart = cursor();
  style.sourceLength = 0;
}

// Decodes the halves of a stack, which are gathered character by character and never reach
// handlePercent. "%%c10" becomes the diameter sign and "10"; a "%%" without a known letter after
// it stays as it is.
void QvMTextIterator::decodePercentCodes(QvString& text) {
  QvString decoded;
  const int length = text.length();
  for (int i = 0; i < length; ++i) {
    const char16_t c = text.charAt(i);
    const char16_t symbol =
        c == u'%' && i + 2 < length && text.charAt(i + 1) == u'%' ? percentSymbol(text.charAt(i + 2)) : 0;
    if (symbol != 0) {
      decoded.appendChar(symbol);
      // The loop's own increment takes the third character.
      i += 2;
    } else {
      decoded.appendChar(c);
    }
  }
  text = decoded;
}

// Needs at least one style on the stack, the base style. Runs are appended to the list given.
bool QvMTextIterator::readRuns(std::vector<TextProps>& runs, QvMTextStyleStack& styles,
                               std::vector<QvMTextParagraphProps>& paragraphs, bool wordMode) {
  Walk walk{runs, styles, paragraphs};
  // Kept for the whole walk as the unit of extended paragraph codes; later height codes do not
  // change it.
  baseTextHeight_ = styles.back().style.textSize();
  QvMTextParagraphProps first;
  // With a base height of 2.5 the default tab width is 10.
  first.defaultTabWidth = 4.0 * baseTextHeight_;
  paragraphs.push_back(first);
  styles.back().sourceStart = cursor();
  char16_t c = readChar();
  // A zero ends the contents only when it is not an empty character; an empty one is handled like
  // any other character.
  while (c != 0 || isEmptyChar())
    c = wordMode ? handleWordChar(c, walk) : handleMTextChar(c, walk);
  TextProps& style = walk.style();
  // Gives the last run a start even when no text is pending, so that it is written with length
  // zero and codes after the last text still lie in a run's source.
  if (!style.hasPendingText()) style.textStart = lastPosition_;
  closeRun(runs, style, false);
  return walk.metEmpty;
}

// One character of the walk in MText mode; the character to handle next.
char16_t QvMTextIterator::handleMTextChar(char16_t c, Walk& walk) {
  TextProps& style = walk.style();
  if (c == 0) {  // an empty character
    closeRun(walk.runs, style, false);
    // The first close writes the pending text, the forced one a run of its own without text that
    // is marked as endMarker.
    closeRun(walk.runs, style, true);
    walk.metEmpty = true;
    return readChar();
  }
  // Fields are tried first, since the "%" of "%<" would otherwise go to handlePercent.
  if (handleField(c, walk)) return readChar();
  switch (c) {
    case u'\t':
      style.styleBreak = true;
      closeRun(walk.runs, style, false);
      appendTabRun(walk.runs, style);
      // appendTabRun leaves the source start at the tab itself; this moves it past the tab so the
      // next run does not hold it again.
      style.sourceStart = cursor();
      return readChar();
    case u'\n':
      closeRun(walk.runs, style, false);
      appendLineBreakRun(walk.runs, style);
      return readChar();
    case u'\r':
      // Only the line feed makes a break here, so "\r\n" gives one break, with the carriage return
      // in that break run's source.
      closeRun(walk.runs, style, false);
      return readChar();
    case u' ': {
      // A word run ends with its trailing spaces.
      if (!style.hasPendingText()) style.textStart = lastPosition_;
      // Reads on to the first character that is no space, which is returned to be handled next.
      // "ab  cd" gives the runs "ab  " and "cd".
      char16_t next = readChar();
      while (next == u' ') next = readChar();
      closeRun(walk.runs, style, false);
      return next;
    }
    case u'%':
      handlePercent(style);
      return readChar();
    case u'\\':
      // Within a field no format code is carried out; a backslash met while text is pending simply
      // stays in that text.
      if (walk.inField) {
        // A field run does not begin with the backslash its expression starts with.
        return readChar();
      }
      readFormatCode(walk);
      return readChar();
    case u'{':
      openBrace(walk);
      return readChar();
    case u'}':
      closeBrace(walk);
      return readChar();
    default:
      break;
  }
  if (isDoubleByte()) {
    // Every double-byte character is a place where a line may break.
    closeRun(walk.runs, style, false);
    // Set after the close, which clears doubleByteStart. Single-byte characters that follow join
    // this run until something closes it.
    style.textStart = lastPosition_;
    style.doubleByteStart = true;
  } else if (!style.hasPendingText()) {
    style.textStart = lastPosition_;
  }
  return readChar();
}

// Word mode knows no format codes: braces, backslashes outside a field, tabs and percent codes
// stay text. Only spaces, line ends, empty characters and fields divide it into runs.
char16_t QvMTextIterator::handleWordChar(char16_t c, Walk& walk) {
  TextProps& style = walk.style();
  if (c == 0) {  // an empty character
    // One forced close here, unlike the MText handler: the pending text and the end marker share a
    // run.
    closeRun(walk.runs, style, true);
    walk.metEmpty = true;
    return readChar();
  }
  if (handleField(c, walk)) return readChar();
  if (c == u'\\' && walk.inField && !style.hasPendingText()) return readChar();
  if (c == u'\r') {
    closeRun(walk.runs, style, false);
    // The reverse of MText mode: the carriage return makes the break, and a line feed adds one
    // only once an empty character has been met.
    appendLineBreakRun(walk.runs, style);
  } else if (c == u'\n') {
    closeRun(walk.runs, style, false);
    if (walk.metEmpty) appendLineBreakRun(walk.runs, style);
  } else if (c == u' ') {
    if (!style.hasPendingText()) style.textStart = lastPosition_;
    // Each space ends a run and is part of it, so "a  b" gives "a ", " " and "b".
    closeRunAt(walk.runs, style, false, cursor());
  } else if (!style.hasPendingText()) {
    style.textStart = lastPosition_;
  }
  return readChar();
}

// "%<" opening a field whose ">%" follows, and ">%" closing it: true when c was one of them.
bool QvMTextIterator::handleField(char16_t c, Walk& walk) {
  TextProps& style = walk.style();
  // An opening without its close ahead is not a field and stays text.
  if (c == u'%' && fieldsEnabled_ && peek(0) == u'<' && fieldCloseAhead()) {
    closeRun(walk.runs, style, false);
    readChar();
    walk.inField = true;
    style.styleBreak = true;
    style.fieldText = true;
    return true;
  }
  if (c == u'>' && walk.inField && peek(0) == u'%') {
    // The flag belongs to a brace level while inField belongs to the walk. It is set again because
    // a brace closed inside the field may have brought back a level without it.
    style.fieldText = true;
    closeRun(walk.runs, style, false);
    readChar();
    style.styleBreak = true;
    walk.inField = false;
    style.fieldText = false;
    return true;
  }
  return false;
}

// The cursor stands on the "<". A second opening before any close refuses the first, so in
// "%<a%<b>%" only the inner field is opened.
bool QvMTextIterator::fieldCloseAhead() const {
  for (const char16_t* p = cursor() + 1; p + 1 < end(); ++p) {
    if (p[0] == u'>' && p[1] == u'%') return true;
    if (p[0] == u'%' && p[1] == u'<') return false;
  }
  return false;
}

// Moves the text read so far into runText, adds the symbol and lets the text go on after the code.
// "45%%dN" leaves "45" and the degree sign in runText and textStart at "N"; closeRunAt adds the
// "N", giving four characters. A percent sign without a symbol code stays in the pending text.
void QvMTextIterator::handlePercent(TextProps& style) {
  if (!style.hasPendingText()) style.textStart = lastPosition_;
  const char16_t symbol = peek(0) == u'%' ? percentSymbol(peek(1)) : 0;
  if (symbol == 0) return;
  style.runText.append(QvString(style.textStart, int(lastPosition_ - style.textStart)));
  style.runText.appendChar(symbol);
  // The first "%" is already read; this passes the second one and the letter.
  setCursor(cursor() + 2);
  style.textStart = cursor();
}

void QvMTextIterator::openBrace(Walk& walk) {
  closeRun(walk.runs, walk.style(), false);
  // The base style takes one place on the stack, hence the comparison with > rather than >=.
  // Deeper braces are only counted, and codes inside them change the innermost kept level.
  if (int(walk.styles.size()) > kMaxNesting)
    ++walk.unkeptDepth;
  else
    walk.styles.push_back(walk.style());
  walk.style().styleBreak = true;
}

void QvMTextIterator::closeBrace(Walk& walk) {
  closeRun(walk.runs, walk.style(), false);
  // Uncounting comes first, so that closing a brace that was never pushed does not pop a kept
  // level. A "}" without an opening one leaves the base style in place.
  if (walk.unkeptDepth > 0) {
    --walk.unkeptDepth;
  } else if (walk.styles.size() > 1) {
    // The source position belongs to the contents, not to the level. The restored style still
    // holds the position from its opening brace, and the next run would repeat everything since
    // then.
    const char16_t* sourceStart = walk.style().sourceStart;
    walk.styles.pop_back();
    walk.style().sourceStart = sourceStart;
  }
  // Keeps applyColor from treating a colour code after the brace as a repeat of the one inside it.
  if (!walk.runs.empty()) walk.runs.back().colorSetByCode = 0;
  walk.style().styleBreak = true;
  // The base decodes on with the fonts of the style the brace gives back.
  const QvGiTextStyle& restored = walk.style().style;
  setFonts(restored.loadedFont(), restored.loadedBigFont());
}

void QvMTextIterator::readFormatCode(Walk& walk) {
  TextProps& style = walk.style();
  // Saved because reading the letter moves lastPosition_, and an unknown code has to start its
  // text here.
  const char16_t* backslash = lastPosition_;
  closeRun(walk.runs, style, false);
  const char16_t code = readChar();
  // "\~" is left out because readHardSpace uses this flag to tell whether it may join the run
  // before; setting it here would always prevent that.
  if (code != u'P' && code != u'~') style.styleBreak = true;
  if (code != u'C' && code != u'c') style.colorSetByCode = 0;
  switch (code) {
    case u'A': case u'a': style.verticalAlignment = readInteger(); return;
    case u'C': {
      std::uint32_t word = style.color.word;
      try {
        QvCmColorWord::setColorIndexOf(word, readInteger());
      } catch (const QvError&) {
        word = style.color.word;  // an index outside 0-257 leaves the colour
      }
      applyColor(walk.runs, style, word);
      return;
    }
    case u'c': {
      // The number holds its first component in the lowest byte: 255 gives {255, 0, 0} and
      // 16711680 gives {0, 0, 255}.
      const std::uint32_t rgb = std::uint32_t(readInteger());
      const QvRgb color{std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)};
      applyColor(walk.runs, style, std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(color));
      return;
    }
    case u'F': case u'f': applyFontCode(style); return;
    case u'H': case u'h': {
      const QvString number = readNumberText();
      const double value = qvParseReal(number);
      // "\H1.5x;" at a height of 2 gives 3, while "\H1.5;" gives 1.5.
      const double height = endsWithTimes(number) ? value * style.style.textSize() : value;
      // Heights are not range checked; only one a double cannot hold leaves the height.
      if (std::isfinite(height)) style.style.setTextSize(height);
      return;
    }
    case u'L': style.style.setUnderlined(true); return;
    case u'l': style.style.setUnderlined(false); return;
    case u'O': style.style.setOverlined(true); return;
    case u'o': style.style.setOverlined(false); return;
    case u'P':
      appendParagraphBreak(walk.runs, style, walk.paragraphs);
      style.sourceStart = cursor();
      return;
    case u'p': readParagraphCode(walk.runs, style, walk.paragraphs.back()); return;
    case u'Q': case u'q':
      style.style.setObliquingAngle(qvParseReal(readNumberText()) * kRadiansPerDegree);
      return;
    case u'S': case u's': readStack(walk.runs, style); return;
    case u'T': case u't': {
      const double tracking = qvParseReal(readNumberText());
      // A factor outside 0.75 to 4 becomes 1 and is not moved to the nearer limit: 5 gives 1, not
      // 4.
      style.style.setTrackingFactor(tracking < 0.75 || tracking > 4.0 ? 1.0 : tracking);
      return;
    }
    case u'W': case u'w': {
      const QvString number = readNumberText();
      double width = qvParseReal(number);
      // The range check below applies to the product, so "0.1x" at a scale of 0.5 comes to 0.05
      // and ends as 1.
      if (endsWithTimes(number)) width *= style.style.xScale();
      style.style.setXScale(width < 0.1 || width > 10.0 ? 1.0 : width);
      return;
    }
    case u'\\': case u'{': case u'}': closeEscapedChar(walk.runs, style); return;
    case u'~': readHardSpace(walk.runs, style); return;
    default:
      // Codes the reader does not know stay text, backslash and letter.
      style.styleBreak = false;
      style.textStart = backslash;
      return;
  }
}

// A code that repeats the colour the last run was given by code is no change of style, so the
// break readFormatCode has just set is taken back and a hard space can still join that run.
void QvMTextIterator::applyColor(std::vector<TextProps>& runs, TextProps& style,
                                 std::uint32_t word) {
  style.color.word = word;
  if (!runs.empty() && runs.back().colorSetByCode != 0 && runs.back().color.word == word)
    style.styleBreak = false;
  else
    style.colorSetByCode = 1;
}

// "\\", "\{" and "\}": a run of the one character after the backslash.
void QvMTextIterator::closeEscapedChar(std::vector<TextProps>& runs, TextProps& style) {
  // readFormatCode has just read the escaped character, so it lies between lastPosition_ and the
  // cursor. The backslash stays in the source span only.
  style.textStart = lastPosition_;
  closeRunAt(runs, style, false, cursor());
  style.styleBreak = true;
}

// Uses up a closing ";" or "|" but puts any other character back. Signs are not read, and no
// digits give 0.
int QvMTextIterator::readInteger() {
  int value = 0;
  for (char16_t c = nextRawChar(); c != 0; c = nextRawChar()) {
    if (c == u';' || c == u'|') return value;
    if (c < u'0' || c > u'9') {
      putBack();
      return value;
    }
    // Digits beyond what a colour or an alignment needs wrap instead of overflowing.
    value = int((unsigned(value) * 10u + unsigned(c - u'0')) & 0x7FFFFFFFu);
  }
  return value;
}

// Gathers the text of a number, with an optional trailing x, and uses up the ";" after it. At any
// other character it stops and leaves that to be read as contents: "1.2.3" gives "1.2" and leaves
// ".3".
QvString QvMTextIterator::readNumberText() {
  QvString text;
  char16_t c = nextRawChar();
  if (c == u'+' || c == u'-') {
    text.appendChar(c);
    c = nextRawChar();
  }
  bool point = false, exponent = false, times = false;
  for (; c != 0; c = nextRawChar()) {
    const bool isExponent = c == u'E' || c == u'e';
    const bool isTimes = c == u'X' || c == u'x';
    const bool inSet = c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || isExponent || isTimes;
    const bool refused = (c == u'.' && (point || exponent || times)) || (isTimes && times) ||
                         (isExponent && exponent);
    if (!inSet || refused) break;
    point = point || c == u'.';
    exponent = exponent || isExponent;
    times = times || isTimes;
    text.appendChar(c);
  }
  if (c != 0 && c != u';') putBack();
  return text;
}

// Unlike readNumberText it puts the ";" back, because the loops over paragraph codes must see it
// to know where the code ends. No digits give 0.
double QvMTextIterator::readDouble() {
  QvString text;
  bool point = false;
  for (char16_t c = nextRawChar(); c != 0; c = nextRawChar()) {
    if (!((c >= u'0' && c <= u'9') || c == u'-' || (c == u'.' && !point))) {
      putBack();
      break;
    }
    point = point || c == u'.';
    text.appendChar(c);
  }
  return text.isEmpty() ? 0.0 : qvParseReal(text);
}

namespace {

// The font description word's parts.
constexpr std::uint32_t kBoldBit = 1u << 25;
constexpr std::uint32_t kItalicBit = 1u << 24;
// The bits an option list replaces as a whole: bold, italic, the byte set by "c" and the low byte
// set by "p".
constexpr std::uint32_t kOptionBits = kBoldBit | kItalicBit | 0xFFFFu;

}  // namespace

// Reads the names and options, then sets either a typeface or a font file. The base reads without
// a big font meanwhile, so each way out must call setFonts again.
void QvMTextIterator::applyFontCode(TextProps& style) {
  // The base's big font waits while the code is read.
  const QvFont* formerBaseBigFont = bigFont();
  setFonts(font(), nullptr);
  // Name, then after "," a big-font name; "|" starts the options. Line ends inside are skipped.
  QvString names[2];
  // Only the first comma divides; later ones become part of the big-font name.
  int part = 0;
  char16_t c = nextRawChar();
  for (; c != 0 && c != u';' && c != u'|'; c = nextRawChar()) {
    if (c == u',' && part == 0)
      part = 1;
    else if (c != u'\n' && c != u'\r')
      names[part].appendChar(c);
  }
  if (c == 0) {  // cut off by the end of the contents: no effect
    setFonts(font(), formerBaseBigFont);
    return;
  }
  const bool optionsRead = c == u'|';
  bool optionsGiven = false;
  std::uint32_t word = 0;
  // Without options the loop starts at ";" and does not run. "b1|i0|c0|p34;" builds the word
  // 0x02000022: the bold bit and 34 in the low byte.
  for (char16_t letter = optionsRead ? nextRawChar() : u';'; letter != 0 && letter != u';';
       letter = nextRawChar()) {
    const std::uint32_t value = std::uint32_t(readInteger());
    switch (letter) {
      case u'b': word = value != 0 ? word | kBoldBit : word & ~kBoldBit; optionsGiven = true; break;
      case u'i': word = value != 0 ? word | kItalicBit : word & ~kItalicBit; optionsGiven = true; break;
      case u'p': word = (word & ~0xFFu) | (value & 0xFF); optionsGiven = true; break;
      // Does not set optionsGiven, so a character set alone still leads to setFileName below; the
      // code page is changed at once in either case.
      case u'c':
        word = (word & ~0xFF00u) | (value & 0xFF) << 8;
        style.style.setCodePage(std::int32_t(qvCharsetCodePage(int(value & 0xFF))));
        break;
      default: break;
    }
    // readInteger has already used up the ";", and another turn would take the text after the code
    // for an option letter.
    if (lastRaw_ == u';') break;
  }
  QvGiTextStyle& text = style.style;
  const QvString formerBigFontName = text.bigFontFileName();
  // Held before the new font is set and loaded, so that it can be given back to a shape font
  // afterwards.
  const QvSmartPtr<QvRxObject> formerBigFont = text.bigFont();
  if (optionsRead && optionsGiven && !namesFontFile(names[0])) {
    text.setFont(names[0], word);
  } else {
    text.setFileName(names[0]);
    if (optionsRead) text.setFontDescriptor((text.fontDescriptor() & ~kOptionBits) | word);
  }
  text.setShapeFile(false);
  if (!names[1].isEmpty()) text.setBigFontFileName(names[1]);
  if (conversionMode_) {  // no fonts are loaded: the base reads on with the fonts it had
    setFonts(font(), formerBaseBigFont);
    return;
  }
  // The style no longer is the named style's look; the font services load its fonts (without
  // services the style is marked loaded with none) and the base decodes with them. A shape font
  // named without a big font keeps the big font the style had.
  text.setStyleName(QvString());
  text.loadFonts(database_);
  if (names[1].isEmpty() && text.isShxFont()) {
    text.setBigFontFileName(formerBigFontName);
    text.setLoadedBigFont(formerBigFont);
    text.setFontLoaded(true);
  }
  setFonts(text.loadedFont(), text.loadedBigFont());
}

// Gathers both halves into one string and remembers where the separator stood. A later separator
// replaces an earlier one: "1/2/3" gives "12" over "3".
void QvMTextIterator::readStack(std::vector<TextProps>& runs, TextProps& style) {
  QvString gathered;
  int split = -1;
  char16_t separator = 0;
  for (char16_t c = readChar(); (c != 0 || isEmptyChar()) && c != u';'; c = readChar()) {
    if (c == u'/' || c == u'#' || c == u'^') {
      separator = c;
      split = gathered.length();
    } else if (c == u'~' && peek(0) == u',') {
      readChar();
      separator = u'^';
      split = gathered.length();
    } else if (c == u'~' && isOneOf(peek(0), u"/#^\\")) {
      // dropped: the sign after it is what counts
    } else if (c == u'\\') {
      // An escaped character is taken literally, so a "/" or ";" after a backslash neither divides
      // nor ends the stack.
      const char16_t escaped = readChar();
      if (escaped == 0) break;
      gathered.appendChar(escaped);
    } else if (c != 0) {
      gathered.appendChar(c);
    }
  }
  TextProps stacked = style;
  stacked.stacked = true;
  QvString upper = split >= 0 ? gathered.leftChars(split) : gathered;
  QvString lower = split >= 0 ? gathered.substringFrom(split) : QvString();
  // Decoded only after the split, because split counts undecoded characters and decoding shortens
  // the text.
  decodePercentCodes(upper);
  decodePercentCodes(lower);
  stacked.runText = upper;
  stacked.runText.append(lower);
  // Start and length of each half within runText: "1/2" gives the text "12" with 0, 1 and 1, 1.
  // Without a separator everything is upper text and the sign defaults to "/".
  stacked.stack = {0, upper.length(), upper.length(), lower.length(),
                   separator != 0 ? separator : u'/'};
  stacked.textStart = nullptr;
  stacked.textLength = 0;
  if (stacked.sourceStart != nullptr) stacked.sourceLength = int(cursor() - stacked.sourceStart);
  runs.push_back(stacked);
  style.sourceStart = cursor();
}

// A hard space joins the run before it, together with the word that follows, unless a style change
// lies between; then it becomes a run of its own. "a\~b c" gives "a b " and then "c".
void QvMTextIterator::readHardSpace(std::vector<TextProps>& runs, TextProps& style) {
  if (style.styleBreak) {
    TextProps space = style;
    space.runText = QvString(u" ");
    space.textInRunText = true;
    space.textLength = 1;
    space.hardSpace = true;
    if (space.sourceStart != nullptr) space.sourceLength = int(cursor() - space.sourceStart);
    runs.push_back(space);
    style.sourceStart = cursor();
    return;
  }
  // At the start of the contents or of a line there is nothing to join, so a run without text is
  // made first.
  if (runs.empty() || runs.back().lineBreak) {
    style.textStart = cursor();
    closeRunAt(runs, style, false, cursor());
  }
  TextProps& joined = runs.back();
  // The joined text no longer matches one stretch of the contents, since "\~" became a space, so
  // it has to live in runText.
  joined.runText = joined.text();
  joined.runText.appendChar(u' ');
  // The following word and the spaces after it stay on the line with the run before.
  const char16_t* from = cursor();
  while (peek(0) != 0 && !isOneOf(peek(0), u" \\{}")) setCursor(cursor() + 1);
  while (peek(0) == u' ') setCursor(cursor() + 1);
  joined.runText.append(QvString(from, int(cursor() - from)));
  joined.textInRunText = true;
  joined.textLength = joined.runText.length();
  joined.hardSpace = true;
  if (joined.sourceStart != nullptr) joined.sourceLength = int(cursor() - joined.sourceStart);
  style.sourceStart = cursor();
}

// Replaces the stops inherited from the paragraph before. Any single character between the numbers
// serves as separator, so "4,8;" gives 4 and 8. The closing ";" is used up, and callers must stop
// reading afterwards.
void QvMTextIterator::readTabStops(QvMTextParagraphProps& paragraph, double scale) {
  paragraph.tabStops.resize(0);
  for (;;) {
    paragraph.tabStops.append(readDouble() * scale);
    const char16_t c = nextRawChar();
    if (c == 0 || c == u';') return;
  }
}

void QvMTextIterator::readParagraphCode(std::vector<TextProps>& runs, TextProps& style,
                                        QvMTextParagraphProps& paragraph) {
  // Once a paragraph has met "x", its later codes are read in extended form too, and so are those
  // of the paragraphs copied from it.
  if (paragraph.extended) {
    readExtendedParagraphCode(paragraph);
  } else {
    for (char16_t c = readChar(); c != 0 && c != u';'; c = readChar()) {
      if (c == u'i') paragraph.firstLineIndent = readDouble();
      if (c == u'l') paragraph.leftIndent = readDouble();
      if (c == u't') {
        readTabStops(paragraph, 1.0);
        // readTabStops has taken the ";", and reading on would swallow the text after the code.
        break;
      }
      if (c == u'x') {
        paragraph.extended = true;
        readExtendedParagraphCode(paragraph);
        break;
      }
    }
  }
  if (conversionMode_) {
    // A run without text that carries the code in its source span.
    if (style.sourceStart != nullptr) style.sourceLength = int(cursor() - style.sourceStart);
    // Flattener::take knows such a run by its missing text and a source starting with "\p", and
    // leaves it out.
    TextProps code = style;
    code.textStart = nullptr;
    code.textLength = 0;
    code.runText.makeEmpty();
    code.textInRunText = false;
    code.lineBreak = false;
    code.paragraphBreak = false;
    runs.push_back(code);
  }
  // Outside conversion mode no run was pushed, so the code's characters belong to no run's source.
  style.sourceStart = cursor();
  style.sourceLength = 0;
}

void QvMTextIterator::readExtendedParagraphCode(QvMTextParagraphProps& paragraph) {
  // Lengths are multiples of the base text height: at a height of 2.5, "i2" is an indent of 5. The
  // plain form takes its numbers unscaled.
  const double unit = baseTextHeight_;
  for (char16_t c = readChar(); c != 0 && c != u';'; c = readChar()) {
    switch (c) {
      case u'i': paragraph.firstLineIndent = readDouble() * unit; break;
      case u'l': paragraph.leftIndent = readDouble() * unit; break;
      case u'r': paragraph.rightIndent = readDouble() * unit; break;
      case u'b': paragraph.spaceBefore = readDouble() * unit; paragraph.spacingGiven = true; break;
      case u'a': paragraph.spaceAfter = readDouble() * unit; paragraph.spacingGiven = true; break;
      case u'q': {
        static constexpr char16_t letters[] = u"lcrjd";
        const char16_t letter = readChar();
        paragraph.alignmentGiven = false;
        for (int i = 0; i < 5; ++i)
          if (letter == letters[i]) {
            // The place in the letters counts from 1, so "c" gives 2. Another letter keeps the old
            // alignment but marks it as not given.
            paragraph.alignment = i + 1;
            paragraph.alignmentGiven = true;
          }
        if (letter == 0) return;
        break;
      }
      case u's': {
        static constexpr char16_t letters[] = u"eam";
        const char16_t letter = readChar();
        paragraph.lineSpacingGiven = false;
        for (int i = 0; i < 3; ++i)
          if (letter == letters[i]) {
            // The factor follows the letter directly: "se1.5" sets style 1 and factor 1.5. After
            // any other letter no number is read here.
            paragraph.lineSpacingFactor = readDouble();
            paragraph.lineSpacingStyle = std::uint8_t(i + 1);
            paragraph.lineSpacingGiven = true;
          }
        if (letter == 0) return;
        break;
      }
      case u't': readTabStops(paragraph, unit); return;
      default: break;
    }
  }
}

// Reads forward from the cursor and does not return, so it needs an iterator of its own, as
// qvHasParagraphFormatting gives it.
bool QvMTextIterator::isFreeOfTabsAndParagraphCodes() {
  for (char16_t c = readChar(); c != 0 || isEmptyChar(); c = readChar()) {
    if (c == u'\t') return false;
    if (c != u'\\') continue;
    // Reading the character after a backslash uses up the second one of an escaped pair, so a "p"
    // after it is not taken for a code.
    if (readChar() != u'p') continue;
    for (int count = 0;; ++count) {
      const char16_t a = readChar();
      if (a == 0 && !isEmptyChar()) return false;  // the contents end inside the argument
      if (a == u';') {
        // An empty "\p;" sets nothing and does not count; "\pi2;" reaches the ";" with a count of
        // 2 and does.
        if (count > 0) return false;
        break;
      }
      // A backslash or opening brace before the ";" means that this is not counted as a paragraph
      // code, and the scan goes on behind it.
      if (a == u'\\' || a == u'{') break;
    }
  }
  return true;
}
