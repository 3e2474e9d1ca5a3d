// The layout of formatted text: contents read into runs (mtext_iterator.h), the runs grouped
// into words, the words of each paragraph wrapped into lines to the reference width, the lines
// spaced by the line spacing rules and aligned to the attachment point, and one fragment made
// per run of one style on a line, in the text's plane.
//
// Text is measured through the draw context's textExtents (ink box and end position of a run
// in its style's units). The layout fills a scratch array and appends it to the caller's
// only when all of it succeeded.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/text/mtext.h"
#include "kit/db/text/mtext_fragments.h"
#include "kit/rx/result_codes.h"

class QvDbDatabase;
class QvGiContext;

// Horizontal layout. base: the text style (font, size = text height, colour) runs start from.
// Writes actualWidth, actualHeight and columnBreakCount (1). 0, or a result code with
// fragments untouched (9 out of memory).
QvResultCode qvLayOutMText(const QvGiContext& context, QvMTextRendererData& data,
                           const QvGiTextStyle& base, QvMTextFragments& fragments);
// Vertical text: characters read top to bottom in columns that follow each other along x, a
// column ending at a line or paragraph break or where the reference width (when worth it) is
// reached. Writes actualWidth, actualHeight (the longest column) and columnBreakCount (1).
QvResultCode qvLayOutMTextVertical(const QvGiContext& context, QvMTextRendererData& data,
                                   const QvGiTextStyle& base, QvMTextFragments& fragments);

// What the column layout reads of an MText's columns.
struct QvMTextColumnSettings {
  std::int32_t columnType = 0;  // 1 static, 2 dynamic
  bool columnAutoHeight = false;
  std::int32_t columnCount = 0;
  double columnGutter = 0.0;
  double columnWidth = 0.0;
  std::vector<double> columnHeights;  // dynamic columns without automatic height: one per column
};

// The lines of the horizontal layout distributed over columns of the defined height (static
// columns: columnCount of them; dynamic: as many as needed, each of its own height unless
// automatic). Writes columnBreakCount (the index of the last column), actualWidth and
// actualHeight (the tallest column height). 28 when a dynamic column has no height.
QvResultCode qvLayOutMTextColumns(const QvGiContext& context, QvMTextRendererData& data,
                                  const QvMTextColumnSettings& columns, const QvGiTextStyle& base,
                                  QvMTextFragments& fragments);
// The five heights a laid-out line keeps, in the order the line holds them: the character
// height of the item whose ink reaches highest, the largest character height, the largest
// stacked height, the character height of the last item with text, and the largest character
// height kept for the spacing of the following line.
struct QvMTextLineHeights {
  double tallestItemHeight = 0.0;
  double maxCharHeight = 0.0;
  double maxStackHeight = 0.0;
  double lastCharHeight = 0.0;
  double nextGapHeight = 0.0;
};
// The room an at-least spaced line leaves below itself for the next line, for the spacing
// factor: a third of its character height times the factor, plus the factor's excess over 1
// times that height, so that the pitch grows with the factor; the line's tallest, largest and
// last heights decide which height counts.
double qvMTextLineSpacingExtra(const QvMTextLineHeights& line, double factor);
// Kind 1: the largest of the tallest item's, the last item's and the kept character height;
// any other kind: the largest stacked height.
double qvMTextLineMetric(const QvMTextLineHeights& line, std::int32_t kind);
// Drawing directions 3 and 4 are vertical, 1 and 2 horizontal, any other follows the style.
bool qvIsVerticalText(bool styleVertical, int drawingDirection);
