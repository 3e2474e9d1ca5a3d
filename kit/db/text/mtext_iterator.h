// Reading MText contents into runs. Contents mix text with format codes: a backslash, a code
// letter and for most codes an argument ended by ";" change the height (\H), the font (\F),
// end a paragraph (\P) or stack a fraction (\S); braces limit the reach of such changes. The
// reader walks the contents once and appends runs (TextProps) and paragraph records.
//
// Malformed contents never fail: codes the reader does not know stay text, an argument without
// its ";" ends at the end of the contents, a "}" without "{" is ignored, and braces nested
// deeper than kMaxNesting share the properties of the deepest level kept.
#pragma once

#include <list>
#include <vector>

#include "kit/db/text/mtext_runs.h"
#include "kit/gi/text_iterator.h"

class QvDbDatabase;

// The styles open while contents are read, the innermost last: each keeps its place while
// braces open and close, and a stack of one style holds one block of memory.
using QvMTextStyleStack = std::list<TextProps>;

class QvMTextIterator : public QvTextIterator {
 public:
  static constexpr int kMaxNesting = 128;

  // contents up to their terminating 0. raw: the base's "%%" decoding off (the walk then
  // decodes %%c, %%d and %%p itself).
  QvMTextIterator(const char16_t* contents, bool raw, QvCodePageId codePage, const QvFont* font,
                  const QvFont* bigFont);

  // Font codes load no fonts; paragraph codes stay in the runs' source spans.
  void setConversionMode(bool on) { conversionMode_ = on; }
  void setFieldsEnabled(bool on) { fieldsEnabled_ = on; }
  void setDatabase(QvDbDatabase* database) { database_ = database; }

  char16_t nextRawChar() override;

  // Appends the runs and paragraph records of the whole contents; styles holds at least the
  // MText's own style. True when an empty character (%%v) was met.
  bool readRuns(std::vector<TextProps>& runs, QvMTextStyleStack& styles,
                std::vector<QvMTextParagraphProps>& paragraphs, bool wordMode);
  // True when the contents hold no tab and no "\p" code with an argument.
  bool isFreeOfTabsAndParagraphCodes();

  void closeRun(std::vector<TextProps>& runs, TextProps& style, bool forced);
  void appendLineBreakRun(std::vector<TextProps>& runs, TextProps& style);
  void appendTabRun(std::vector<TextProps>& runs, TextProps& style);
  void appendParagraphBreak(std::vector<TextProps>& runs, TextProps& style,
                            std::vector<QvMTextParagraphProps>& paragraphs);

  // %%c, %%d and %%p as 216, 176 and 177; every other character kept.
  static void decodePercentCodes(QvString& text);
  static QvString degreeSign() { return QvString(char16_t(176), 1); }
  static QvString plusMinusSign() { return QvString(char16_t(177), 1); }
  static QvString diameterSign() { return QvString(char16_t(216), 1); }

 private:
  struct Walk;

  char16_t readChar();
  void putBack() { setCursor(cursor() - 1); }
  void closeRunAt(std::vector<TextProps>& runs, TextProps& style, bool forced,
                  const char16_t* end);
  char16_t handleMTextChar(char16_t c, Walk& walk);
  char16_t handleWordChar(char16_t c, Walk& walk);
  bool handleField(char16_t c, Walk& walk);
  void handlePercent(TextProps& style);
  void readFormatCode(Walk& walk);
  void applyColor(std::vector<TextProps>& runs, TextProps& style, std::uint32_t word);
  void closeEscapedChar(std::vector<TextProps>& runs, TextProps& style);
  void applyFontCode(TextProps& style);
  void readStack(std::vector<TextProps>& runs, TextProps& style);
  void readHardSpace(std::vector<TextProps>& runs, TextProps& style);
  void readParagraphCode(std::vector<TextProps>& runs, TextProps& style,
                         QvMTextParagraphProps& paragraph);
  void readExtendedParagraphCode(QvMTextParagraphProps& paragraph);
  void readTabStops(QvMTextParagraphProps& paragraph, double scale);
  void openBrace(Walk& walk);
  void closeBrace(Walk& walk);

  // Argument readers (raw units).
  int readInteger();
  QvString readNumberText();
  double readDouble();
  bool fieldCloseAhead() const;

  bool conversionMode_ = false;
  bool fieldsEnabled_ = false;
  double baseTextHeight_ = 0.0;
  QvDbDatabase* database_ = nullptr;
  const char16_t* lastPosition_ = nullptr;
  char16_t lastRaw_ = 0;
};
