// What the MText layout measures runs and stacks with: texts through the draw context's
// textExtents (the ink box and the end position of a text in its style's units), the slant
// of obliqued glyphs, and the under- and overline positions of a style's font. The run's own
// operations (TextProps::measure and the rest) are declared with the run in mtext_runs.h.
#pragma once

#include "kit/db/text/mtext_runs.h"
#include "kit/ge/point3d.h"
#include "kit/gi/text_style.h"
#include "kit/rx/wide_string.h"

class QvFont;
class QvGiContext;

namespace qv_mtext {

inline constexpr double kZero = 1e-10;
// The slash of a diagonal stack ("#") runs at this angle, twice the size long.
inline constexpr double kSlashAngle = 0.959931;

inline bool isBlank(char16_t c) { return c == u' '; }
QvString trimmedOfBlanks(const QvString& text);

struct TextMeasure {
  QvGePoint3d low, high, end;
  bool hasInk() const { return !low.equalsWithin(high); }
};
TextMeasure measureText(const QvGiContext& context, const QvGiTextStyle& style, const QvString& text);

const QvFont* fontOf(const QvGiTextStyle& style);
double underlineY(const QvGiTextStyle& style);
double overlineY(const QvGiTextStyle& style);
inline bool styleUnderlined(const QvGiTextStyle& style) { return (style.flags() & QvGiTextStyle::kUnderlined) != 0; }
inline bool styleOverlined(const QvGiTextStyle& style) { return (style.flags() & QvGiTextStyle::kOverlined) != 0; }

// A text measured as one run: its ink box (all 0 without ink) widened by the under- and
// overline it draws, and the pen after it.
struct RunBox {
  double lowX = 0.0, highX = 0.0, lowY = 0.0, highY = 0.0, advance = 0.0;

  double width() const { return advance > highX ? advance : highX; }
  double inkWidth() const { return highX - lowX; }
  double height() const { return highY - lowY; }
};
RunBox measureRun(const QvGiContext& context, const QvGiTextStyle& style, const QvString& text);

// Whether the style's glyphs come from a shape font (or no font), which the draw context
// measures slanted; TrueType glyphs are measured upright and their slant added.
bool measuresSlanted(const QvGiTextStyle& style);
// How far the slant reaches: tan(obliquing angle) times the size (0 without slant).
double slantReach(const QvGiTextStyle& style);
QvGiTextStyle uprightStyle(QvGiTextStyle style);

// A run measured with its slant: its box and how far the obliqued glyphs reach beyond it on
// the left (negative) and on the right. A shape font's box is measured slanted: its right
// overhang is what lies beyond the advance, its left one the reach of a backward slant. Other
// fonts are measured upright: the reach is an overhang of its own on its side.
struct SlantedBox {
  RunBox box;
  double leftOverhang = 0.0, rightOverhang = 0.0;
};
SlantedBox measureSlanted(const QvGiContext& context, const QvGiTextStyle& style, const QvString& text);

// A stacked fraction sized from its parts, each measured as a run of the stack's own size:
// '/' and '^' set the upper part over the lower with a third of the size between them, '#'
// sets them side by side. An obliqued stack takes the room its slanted parts reach. Fills the
// stack's measures; the run's room on the line is the result.
double measureStack(const QvGiContext& context, const QvGiTextStyle& style, const QvString& upper,
                    const QvString& lower, QvMTextStack& stack);

}  // namespace qv_mtext
