// What the MText format-code reader makes of contents: runs of characters sharing one set of
// text properties, and one record of paragraph settings per paragraph.
#pragma once

#include <cstdint>

#include "kit/gi/text_style.h"
#include "kit/rx/color_word.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

// A stacked fraction: upper and lower text as spans of the run's own text, and what measuring
// the stack finds (each part measured as a run of the stack's own size).
struct QvMTextStack {
  int upperStart = 0;
  int upperLength = 0;
  int lowerStart = 0;
  int lowerLength = 0;
  char16_t separator = 0;  // '/' over a bar, '#' side by side with a slash, '^' over each other
  double upperInkWidth = 0.0;
  double lowerInkWidth = 0.0;
  double upperWidth = 0.0;
  double lowerWidth = 0.0;
  double stackWidth = 0.0;
  double totalHeight = 0.0;  // both parts, and a third of the size between them for '/' and '^'
  double lowerHeight = 0.0;
  double upperHeight = 0.0;
  double upperLeftEnd = 0.0;  // x of each part's ink, relative to the part's start
  double lowerLeftEnd = 0.0;
  double upperRightEnd = 0.0;
};

// One run: a stretch of characters with its own copy of the properties in force, and the marks
// saying what it ends or holds.
struct TextProps {
  QvGiTextStyle style;
  QvString runText;  // characters gathered here when they cannot point into the contents
  QvCmColorWord color;
  bool lineBreak = false;
  bool tab = false;
  bool paragraphBreak = false;
  bool fieldText = false;
  std::int32_t verticalAlignment = 0;
  QvMTextStack stack;
  bool endMarker = false;
  bool stacked = false;
  bool hardSpace = false;
  bool styleBreak = false;
  bool doubleByteStart = false;
  std::int32_t colorSetByCode = 0;
  // The run's characters: text length units from textStart in the contents, or the run text
  // when textInRunText. A null textStart while the run is being gathered: nothing pending.
  const char16_t* textStart = nullptr;
  bool textInRunText = false;
  int textLength = 0;
  // The part of the contents the run covers, codes included.
  const char16_t* sourceStart = nullptr;
  int sourceLength = 0;

  bool hasPendingText() const { return textStart != nullptr; }
  QvString text() const;
  QvString upperText() const { return runText.substring(stack.upperStart, stack.upperLength); }
  QvString lowerText() const { return runText.substring(stack.lowerStart, stack.lowerLength); }
  QvString sourceText() const;
};

struct QvMTextParagraphProps {
  double firstLineIndent = 0.0;
  double leftIndent = 0.0;
  double rightIndent = 0.0;
  double defaultTabWidth = 0.0;
  QvArray<double> tabStops;
  bool extended = false;
  std::int32_t alignment = 0;  // 1 left, 2 centre, 3 right, 4 justified, 5 distributed
  double spaceBefore = 0.0;
  double spaceAfter = 0.0;
  std::uint8_t lineSpacingStyle = 0;  // 1 exactly, 2 at least, 3 multiple
  double lineSpacingFactor = 0.0;
  bool alignmentGiven = false;
  bool spacingGiven = false;
  bool lineSpacingGiven = false;
};
