// What the MText format-code reader makes of contents: runs of characters sharing one set of
// text properties, and one record of paragraph settings per paragraph.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point3d.h"
#include "kit/gi/text_style.h"
#include "kit/rx/color_word.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

class QvGiContext;
struct QvMTextFragmentData;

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

  // What measuring finds (mtext_run_measure.cpp), in the run's units relative to its start.
  double width = 0.0;          // the room on the line: the advance or the ink's right end
  double height = 0.0;         // of the extents
  double inkWidth = 0.0;
  double extentsHeight = 0.0;  // kept apart from height for vertical runs
  double trailingSpaceWidth = 0.0;
  QvGePoint3d minCorner, maxCorner;
  double verticalOffset = 0.0;  // a vertical run's ink left end
  double advance = 0.0;         // where the next run starts
  double leftSlantOverhang = 0.0, rightSlantOverhang = 0.0;
  double underlineFrom = 0.0, underlineTo = 0.0, overlineFrom = 0.0, overlineTo = 0.0;

  bool hasPendingText() const { return textStart != nullptr; }
  QvString text() const;
  QvString upperText() const { return runText.substring(stack.upperStart, stack.upperLength); }
  QvString lowerText() const { return runText.substring(stack.lowerStart, stack.lowerLength); }
  QvString sourceText() const;

  // Stacked: an upper or lower part; else some text.
  bool hasContent() const;
  // Fills the measures through the context's text extents; a run without content stays as it
  // is. A stacked run measures its stack, a vertical one along its column.
  void measure(const QvGiContext& context);
  void measureStack(const QvGiContext& context);
  // The slant overhangs of a measured horizontal run and its under- and overline spans; shape
  // tells whether its style measures slanted (measuresSlanted).
  void addSlantAndLineExtents(bool shape);
  // The two fragments of a measured stacked run placed at at: the parts by the separator, the
  // bar of '/' or the slash of '#' as the upper part's underline.
  void splitStack(const QvGePoint3d& at, QvMTextFragmentData& upper, QvMTextFragmentData& lower) const;
  // The height the run gives its line: the extents' (useExtents), a stack's whole height, or
  // at least (lineHeight) or just (baseLineHeight) the text size.
  double lineHeight(bool useExtents) const;
  double baseLineHeight(bool useExtents) const;
  // Where the ink starts: a shape font's left end, other fonts' moved by the left slant.
  double leftBearing() const;
  // How far the advance reaches past the ink (0 for vertical runs, never negative).
  double trailingAdvance() const;
  void markLineBreak() { lineBreak = true; }
  // The fewest blanks of the run's style whose advance reaches room less half a blank.
  QvString spacesForWidth(double room, const QvGiContext& context) const;
  // A hard-space run as one unbreakable piece: its text read again into runs ("%%" codes
  // decoded, fields off, word mode as given), each measured and appended as a fragment; the
  // first at at, each later one back along x by its advance from the run's vertical offset and
  // on along y by the advances before it. Answers the x given to the last fragment.
  double layoutHardSpaceRun(const QvGiContext& context, const QvGePoint3d& at,
                            std::vector<QvMTextFragmentData>& fragments, bool wordMode) const;

 private:
  void measureVertical(const QvGiContext& context);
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

  // The next tab position after x: the first stop past x (the last when none is), unless it
  // lies within 0.00001 after x: then the next multiple of the default width (x nudged on
  // without one). A position before the start gets 0.
  double nextTabStop(double x) const;
};
