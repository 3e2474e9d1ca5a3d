/*
 * Measures runs of formatted text and turns them into positioned fragments. TextProps::measure
 * chooses between stacked, vertical and plain horizontal text and stores widths, corners and
 * overhangs on the run, using free functions that do the box arithmetic on extents from the
 * drawing context. Later steps read those results, so a run must be measured before its line
 * heights, bearings, stack split or underline and overline placement are used. Horizontal text is
 * slanted in one of two ways: with a shape font or no loaded font the measured box already holds
 * the slant, otherwise the text is measured upright and the slant is added by arithmetic.
 */
#include "kit/db/text/mtext_run_measure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "kit/db/text/mtext_fragments.h"
#include "kit/db/text/mtext_iterator.h"
#include "kit/gi/context.h"
#include "kit/gi/font.h"

namespace qv_mtext {

// Cuts blanks from the end only; text made up of blanks comes back empty. Callers compare lengths
// with the original to learn whether anything was cut.
QvString trimmedOfBlanks(const QvString& text) {
  int n = text.length();
  while (n > 0 && isBlank(text.charAt(n - 1))) --n;
  return n == text.length() ? text : text.substring(0, n);
}

TextMeasure measureText(const QvGiContext& context, const QvGiTextStyle& style, const QvString& text) {
  TextMeasure m;
  // Empty text never reaches the context, so its measure keeps the default values.
  if (!text.isEmpty()) context.textExtents(style, text.c_str(), text.length(), true, m.low, m.high, &m.end);
  return m;
}

const QvFont* fontOf(const QvGiTextStyle& style) { return style.loadedFont(); }

// Height relative to the baseline, negative when below it. Without a loaded font it is a fifth of
// the text size down: size 10 gives -2.
double underlineY(const QvGiTextStyle& style) {
  const QvFont* font = fontOf(style);
  return font != nullptr ? font->underlinePosition(style.textSize()) : -0.2 * style.textSize();
}

double overlineY(const QvGiTextStyle& style) {
  const QvFont* font = fontOf(style);
  return font != nullptr ? font->overlinePosition(style.textSize()) : 1.2 * style.textSize();
}

RunBox measureRun(const QvGiContext& context, const QvGiTextStyle& style, const QvString& text) {
  const TextMeasure m = measureText(context, style, text);
  RunBox box;
  box.advance = m.end.x;
  // Without ink the corners keep their defaults, while the advance is still taken, so a run of
  // blanks can have an advance and no ink.
  if (m.hasInk()) box.lowX = m.low.x, box.highX = m.high.x, box.lowY = m.low.y, box.highY = m.high.y;
  // An underline may lie below all the ink, so the box is stretched to take it in; this can only
  // enlarge the box.
  if (styleUnderlined(style)) box.lowY = std::min(box.lowY, underlineY(style));
  if (styleOverlined(style)) box.highY = std::max(box.highY, 1.2 * style.textSize());
  return box;
}

bool measuresSlanted(const QvGiTextStyle& style) {
  const QvFont* font = fontOf(style);
  return font == nullptr || font->isShapeFont();
}

double slantReach(const QvGiTextStyle& style) {
  const double s = std::tan(style.obliquingAngle()) * style.textSize();
  return std::abs(s) > kZero ? s : 0.0;
}

QvGiTextStyle uprightStyle(QvGiTextStyle style) {
  style.setObliquingAngle(0.0);
  return style;
}

// rightOverhang is zero or positive and leftOverhang zero or negative, so right minus left gives
// the extra width. A slant sets at most one of them.
SlantedBox measureSlanted(const QvGiContext& context, const QvGiTextStyle& style, const QvString& text) {
  const double s = slantReach(style);
  SlantedBox slanted;
  if (measuresSlanted(style) || s == 0.0) {
    slanted.box = measureRun(context, style, text);
    // The measured ink already leans here, so only the part beyond the advance overhangs: ink to
    // 11 with an advance of 10 gives 1.
    if (s > 0.0) slanted.rightOverhang = std::max(slanted.box.highX - slanted.box.advance, 0.0);
    if (s < 0.0) slanted.leftOverhang = s;
    return slanted;
  }
  // The box stays upright and the whole reach goes to the side the slant leans to; callers add it
  // themselves.
  slanted.box = measureRun(context, uprightStyle(style), text);
  (s > 0.0 ? slanted.rightOverhang : slanted.leftOverhang) = s;
  return slanted;
}

namespace {

// Whether style is what uprightStyle makes of it (its angle exactly +0), so serves as it is.
bool isUpright(const QvGiTextStyle& style) { return std::bit_cast<std::uint64_t>(style.obliquingAngle()) == 0; }

// Holds references to the context and style, so it must not outlive the measureStack call that
// builds it.
struct StackParts {
  const QvGiContext& context;
  const QvGiTextStyle& style;
  QvString upper, lower;
};

// Handles every separator but '#'. Expects the widths, ends and total height already filled in by
// measureStack, and returns the advance of the whole stack.
double measureOverEachOther(QvMTextStack& stack, const StackParts& parts, const SlantedBox& up,
                            const SlantedBox& down, double size) {
  stack.stackWidth = std::max(stack.upperInkWidth, stack.lowerInkWidth);
  // The parts stand a third of the text size apart, matching the sixth above and the sixth below
  // the middle that splitStack uses.
  stack.totalHeight += size / 3.0;
  // On equal widths the lower part counts as the wider one.
  const bool lowerWider = stack.lowerWidth >= stack.upperWidth;
  const double room = std::max(stack.upperWidth, stack.lowerWidth) - (lowerWider ? stack.lowerLeftEnd : stack.upperLeftEnd) / 2.0;
  const double s = slantReach(parts.style);
  if (s == 0.0) return room;
  if (measuresSlanted(parts.style)) {
    const RunBox& wider = lowerWider ? down.box : up.box;
    const RunBox upright = measureRun(parts.context, uprightStyle(parts.style), lowerWider ? parts.lower : parts.upper);
    // How much further right the ink reaches upright than slanted; negative for a forward slant
    // that pushes the ink right.
    const double d = upright.highX - wider.highX;
    return s > 0.0 ? wider.highX - upright.lowX
                   : std::abs(s) - std::min(stack.upperLeftEnd, stack.lowerLeftEnd) - d +
                         std::max(stack.upperWidth, stack.lowerWidth);
  }
  // The boxes were measured upright, so both ink widths grow by the reach and the left ends move
  // only for a backward slant. With inks 4 and 6 and a reach of 1, the inks become 5 and 7,
  // stackWidth is 7 and the returned advance is 8.
  stack.upperInkWidth += up.rightOverhang - up.leftOverhang;
  stack.lowerInkWidth += down.rightOverhang - down.leftOverhang;
  stack.upperLeftEnd += up.leftOverhang, stack.lowerLeftEnd += down.leftOverhang;
  // Must be taken again, since the value set at the top predates the widening.
  stack.stackWidth = std::max(stack.upperInkWidth, stack.lowerInkWidth);
  return std::abs(s) + stack.stackWidth;
}

double measureSideBySide(QvMTextStack& stack, const StackParts& parts, const SlantedBox& up, const SlantedBox& down,
                         double size) {
  stack.stackWidth = stack.lowerInkWidth + stack.upperWidth;
  const double s = slantReach(parts.style);
  if (s == 0.0) return stack.upperWidth + stack.lowerWidth;
  const double lowerRightEnd = down.box.highX;
  if (measuresSlanted(parts.style)) {
    double gap = lowerRightEnd - stack.lowerLeftEnd;
    if (s < 0.0) {
      const RunBox upright = measureRun(parts.context, uprightStyle(parts.style), parts.lower);
      const double d = upright.highX - lowerRightEnd;
      // The second measure, without slant, supplies the advance; s is negative here, so
      // subtracting it widens the gap.
      gap = upright.advance - stack.lowerLeftEnd - s - d;
    }
    return stack.upperRightEnd - stack.upperLeftEnd + size / 3.0 + gap;
  }
  // Has to come before lowerSpan is taken: for a backward slant, moving the left ends is what puts
  // the reach into both spans.
  stack.upperLeftEnd += up.leftOverhang, stack.lowerLeftEnd += down.leftOverhang;
  const double lowerSpan = lowerRightEnd - stack.lowerLeftEnd;
  if (s > 0.0) {
    stack.upperRightEnd += s;
    // A forward slant leaves the left ends alone, so the reach is added once to the upper right
    // end and once here for the lower part. Inks 4 and 6, reach 1 and size 3 give 1 + 6 + 5 + 1.35
    // = 13.35.
    return s + lowerSpan + (stack.upperRightEnd - stack.upperLeftEnd) + 0.44999999999999996 * size;
  }
  return lowerSpan + (stack.upperRightEnd - stack.upperLeftEnd) + 0.7999999999999999 * size;
}

}  // namespace

// Fills stack from the two parts' boxes and returns its advance. The fields must be complete
// before the branch, because both layouts read them and then adjust some in place.
double measureStack(const QvGiContext& context, const QvGiTextStyle& style, const QvString& upper,
                    const QvString& lower, QvMTextStack& stack) {
  const StackParts parts{context, style, upper, lower};
  const double size = style.textSize();
  const SlantedBox up = measureSlanted(context, style, upper);
  const SlantedBox down = measureSlanted(context, style, lower);
  stack.upperInkWidth = up.box.inkWidth(), stack.lowerInkWidth = down.box.inkWidth();
  stack.upperWidth = up.box.width(), stack.lowerWidth = down.box.width();
  stack.upperHeight = up.box.height(), stack.lowerHeight = down.box.height();
  stack.upperLeftEnd = up.box.lowX, stack.lowerLeftEnd = down.box.lowX, stack.upperRightEnd = up.box.highX;
  stack.totalHeight = stack.upperHeight + stack.lowerHeight;
  return stack.separator == u'#' ? measureSideBySide(stack, parts, up, down, size)
                                 : measureOverEachOther(stack, parts, up, down, size);
}


}  // namespace qv_mtext

using namespace qv_mtext;

// ---- the run's measures

bool TextProps::hasContent() const {
  // A stack counts as filled when either part has characters, so one side may be empty. Plain text
  // may sit in the referenced range or in the run's own string.
  return stacked ? stack.upperLength > 0 || stack.lowerLength > 0 : textLength > 0 || (textInRunText && !runText.isEmpty());
}

// A run without content returns at once and keeps whatever measures it had. Stacks are tested
// before vertical text because measureStack deals with the vertical flag itself.
void TextProps::measure(const QvGiContext& context) {
  if (!hasContent()) return;
  if (stacked) {
    measureStack(context);
    return;
  }
  if (style.isVertical()) {
    measureVertical(context);
    return;
  }
  const QvString characters = text();
  // Glyphs other than a shape font's are measured upright, their slant added afterwards.
  const bool slanted = measuresSlanted(style);
  // The style is copied only when its angle has to be cleared; the optional must live as long as
  // the reference taken from it below.
  std::optional<QvGiTextStyle> upright;
  if (!slanted && !isUpright(style)) upright.emplace(uprightStyle(style));
  const QvGiTextStyle& measured = upright ? *upright : style;
  const RunBox box = measureRun(context, measured, characters);
  advance = box.advance;
  width = box.width();
  minCorner = QvGePoint3d(box.lowX, box.lowY, 0.0);
  maxCorner = QvGePoint3d(box.highX, box.highY, 0.0);
  height = extentsHeight = box.height();
  inkWidth = box.inkWidth();
  trailingSpaceWidth = 0.0;
  // The context's boxes hold the drawn ink alone, blanks none: the room the run takes (its
  // advance past the ink) is what its trailing blanks widen.
  const QvString trimmed = trimmedOfBlanks(characters);
  if (trimmed.length() != characters.length()) {
    if (trimmed.isEmpty()) {
      trailingSpaceWidth = inkWidth;
    } else {
      const RunBox without = measureRun(context, measured, trimmed);
      // The blanks' share is the difference between two measures: 12 with them and 9 without gives
      // 3.
      trailingSpaceWidth = width - without.width();
      // The right corner is drawn back to the trimmed text while advance keeps the blanks;
      // trailingAdvance relies on that gap.
      maxCorner.x = without.highX;
    }
  }
  // Must come last, as it reads the corners and advance and may add to width.
  addSlantAndLineExtents(slanted);
}

// The axes swap: width and advance come from the y extents, height from the x extents. The slant
// overhangs and line spans are not touched here.
void TextProps::measureVertical(const QvGiContext& context) {
  const QvString characters = text();
  const TextMeasure m = measureText(context, style, characters);
  width = inkWidth = m.high.y - m.low.y;
  advance = m.end.y;
  height = extentsHeight = m.high.x - m.low.x;
  // layoutHardSpaceRun later uses this left edge to place its pieces sideways.
  verticalOffset = m.low.x;
  minCorner = m.low, maxCorner = m.high;
  trailingSpaceWidth = 0.0;
  const QvString trimmed = trimmedOfBlanks(characters);
  if (trimmed.length() == characters.length()) return;
  if (trimmed.isEmpty()) {
    trailingSpaceWidth = inkWidth;
    return;
  }
  const TextMeasure without = measureText(context, style, trimmed);
  trailingSpaceWidth = width - (without.high.y - without.low.y);
}

// shape tells whether the corners already include the slant. If not, width grows by the reach, so
// a second call without a fresh width would add it twice.
void TextProps::addSlantAndLineExtents(bool shape) {
  if (style.isVertical()) return;
  leftSlantOverhang = rightSlantOverhang = 0.0;
  const double s = slantReach(style);
  if (s != 0.0) {
    if (shape) {
      if (s >= 0.0) rightSlantOverhang = std::max(maxCorner.x - advance, 0.0);
      else leftSlantOverhang = s;
    } else {
      (s >= 0.0 ? rightSlantOverhang : leftSlantOverhang) = s;
      width += std::abs(s);
    }
  }
  const double lean = std::tan(style.obliquingAngle());
  const auto span = [&](double position, double& from, double& to) {
    if (shape) {
      from = std::min(minCorner.x, 0.0), to = std::max(advance, maxCorner.x);
    } else {
      // The line shifts by the slant at its own height: an underline at -2 with a tangent of 0.5
      // starts at -1. Taking the larger of ink and advance keeps trailing blanks underlined.
      from = position * lean, to = from + std::max(maxCorner.x, advance);
    }
  };
  if (styleUnderlined(style)) span(underlineY(style), underlineFrom, underlineTo);
  if (styleOverlined(style)) span(overlineY(style), overlineFrom, overlineTo);
}

void TextProps::measureStack(const QvGiContext& context) {
  const bool vertical = style.isVertical();
  // The parts are always measured horizontally; the flag is put back below, before the vertical
  // adjustments.
  style.setVertical(false);
  // The qualifier is needed, since the member of the same name would hide the free function.
  advance = width = qv_mtext::measureStack(context, style, upperText(), lowerText(), stack);
  inkWidth = stack.stackWidth;
  height = extentsHeight = stack.totalHeight;
  minCorner = QvGePoint3d(std::min(stack.upperLeftEnd, stack.lowerLeftEnd), 0.0, 0.0);
  // The lower part's right end is rebuilt from its left end and ink width, as the stack stores no
  // such field.
  maxCorner = QvGePoint3d(std::max(stack.upperRightEnd, stack.lowerLeftEnd + stack.lowerInkWidth), stack.totalHeight, 0.0);
  leftSlantOverhang = rightSlantOverhang = 0.0;
  trailingSpaceWidth = 0.0;
  style.setVertical(vertical);
  if (!vertical) return;
  const double size = style.textSize();
  height = std::max(stack.upperWidth, stack.lowerWidth);
  extentsHeight = inkWidth;
  // For parts set over each other this comes to half the difference of their heights. Heights 4
  // and 2 with size 3 total 7, so h is 3.5 - 2.5 = 1, width 8 and advance -0.5.
  const double h = stack.totalHeight / 2.0 - (size / 6.0 + stack.lowerHeight);
  width = stack.totalHeight + h;
  maxCorner.x = height;
  advance = h - size / 2.0;
}

double TextProps::lineHeight(bool useExtents) const {
  if (useExtents) return extentsHeight;
  if (stacked) return stack.totalHeight;
  // Low ink never makes a plain line shorter than the text size, but tall ink can raise it: size
  // 2.5 with extents 3 gives 3, where baseLineHeight stays at 2.5.
  return std::max(extentsHeight, style.textSize());
}

double TextProps::baseLineHeight(bool useExtents) const {
  if (useExtents) return extentsHeight;
  return stacked ? stack.totalHeight : style.textSize();
}

double TextProps::leftBearing() const {
  // The overhang is zero or negative, so adding it moves the bearing left; a box measured with its
  // slant already has that shift.
  return measuresSlanted(style) ? minCorner.x : minCorner.x + leftSlantOverhang;
}

double TextProps::trailingAdvance() const {
  if (style.isVertical()) return 0.0;
  return std::max(advance - maxCorner.x, 0.0);
}

QvString TextProps::spacesForWidth(double room, const QvGiContext& context) const {
  constexpr double kNudge = 0.00001;
  const double blank = measureText(context, style, QvString(u" ")).end.x;
  // Taking off half a blank before rounding up gives the nearest count. With blanks of 2, a room
  // of 7 leaves 6 and yields 3, while 7.5 leaves 5.5 more than one half blank's loss and yields 4.
  const double target = room - blank / 2.0;
  // Written as negated tests so that NaN also yields an empty string; a blank of no width stops
  // here, before the division.
  if (!(blank > kNudge) || !(target > kNudge)) return QvString();
  // The fewest blanks whose advance reaches the target; never more than a text holds.
  constexpr double kMostUnits = 0xFFFF;
  // kZero keeps a quotient just above a whole number from costing an extra blank, and the clamp
  // bounds the count before it is converted to an integer.
  const double count = std::clamp(std::ceil(target / blank - kZero), 1.0, kMostUnits);
  const std::u16string blanks(std::size_t(count), u' ');
  return QvString(blanks.data(), int(blanks.size()));
}

// '/' and '^' set the parts a sixth of the size above and below the stack's middle height, '/'
// centring each over the stack's width, '^' starting both at the stack's start; '#' sets the
// upper part on the middle height and the lower one on the baseline a third of the size after
// the upper ink, with a slash twice the size long through the middle of the gap.
void TextProps::splitStack(const QvGePoint3d& at, QvMTextFragmentData& upper, QvMTextFragmentData& lower) const {
  const double size = style.textSize(), middle = at.y + stack.totalHeight / 2.0;
  for (QvMTextFragmentData* part : {&upper, &lower}) {
    part->copyStyle(*this);
    part->style.setVertical(false);
    part->color = color;
    part->isTab = tab, part->isField = fieldText;
    part->inkWidth = stack.stackWidth;
    // Both fragments carry the same figures: the stack's ink width and advance, and the smaller of
    // the two heights.
    part->inkHeight = std::min(stack.upperHeight, stack.lowerHeight);
    part->advance = advance;
    // Stops QvMTextFragmentData::measure from replacing these figures with those of a single part.
    part->metricsKnown = true;
  }
  upper.isStackTop = lower.isStackBottom = true;
  upper.text = upperText(), lower.text = lowerText();
  QvGePoint3d mark[2];
  bool marked = true;
  if (stack.separator == u'#') {
    const double upperInk = stack.upperRightEnd - stack.upperLeftEnd;
    // Subtracting the left end puts the ink, not the text origin, at the wanted x.
    upper.position = QvGePoint3d(at.x - stack.upperLeftEnd, middle, at.z);
    lower.position = QvGePoint3d(at.x + upperInk + size / 3.0 - stack.lowerLeftEnd, at.y, at.z);
    const QvGePoint3d centre(at.x + upperInk + size / 6.0, middle, at.z);
    const QvGeVector3d half(size * std::cos(kSlashAngle), size * std::sin(kSlashAngle), 0.0);
    mark[0] = centre - half, mark[1] = centre + half;
  } else {
    marked = stack.separator == u'/';
    const auto partX = [&](double ink, double leftEnd) {
      // With a stack width of 6 and ink of 4, a '/' part's ink starts 1 to the right of the
      // stack's start.
      return (marked ? at.x + (stack.stackWidth - ink) / 2.0 : at.x) - leftEnd;
    };
    upper.position = QvGePoint3d(partX(stack.upperInkWidth, stack.upperLeftEnd), middle + size / 6.0, at.z);
    lower.position =
        QvGePoint3d(partX(stack.lowerInkWidth, stack.lowerLeftEnd), middle - size / 6.0 - stack.lowerHeight, at.z);
    mark[0] = QvGePoint3d(at.x, middle, at.z), mark[1] = QvGePoint3d(at.x + stack.stackWidth, middle, at.z);
  }
  if (!marked) return;
  // The dividing line or slash travels as the upper fragment's underline, so the lower one carries
  // no mark.
  upper.underlined = true;
  upper.underlinePoints[0] = mark[0], upper.underlinePoints[1] = mark[1];
}

// Reads the run's characters again as separate pieces, appends a fragment for each and returns the
// x of the last, or at.x if there are none. It uses verticalOffset, so the run must have been
// measured as vertical text first.
double TextProps::layoutHardSpaceRun(const QvGiContext& context, const QvGePoint3d& at,
                                     std::vector<QvMTextFragmentData>& fragments, bool wordMode) const {
  const QvString contents = text();
  // Raw for the base: the walk decodes the "%%" codes itself.
  QvMTextIterator reader(contents.c_str(), true, QvCodePageId(style.codePage()), fontOf(style),
                         style.loadedBigFont());
  reader.setFieldsEnabled(false);
  reader.setDatabase(context.database());
  std::vector<TextProps> runs;
  // The style stack starts from the run's properties, without its characters.
  QvMTextStyleStack styles(1, *this);
  TextProps& base = styles.back();
  // Emptied so that the pieces inherit the formatting but not the characters, which the reader
  // supplies anew.
  base.runText.makeEmpty();
  base.textInRunText = false;
  base.textStart = base.sourceStart = nullptr;
  base.textLength = base.sourceLength = 0;
  base.stacked = false;
  std::vector<QvMTextParagraphProps> paragraphs;
  reader.readRuns(runs, styles, paragraphs, wordMode);
  double x = at.x, y = at.y;
  bool first = true;
  for (TextProps& piece : runs) {
    piece.measure(context);
    QvMTextFragmentData fragment;
    fragment.copyStyle(piece);
    fragment.color = piece.color;
    fragment.text = piece.text();
    fragment.inkWidth = piece.inkWidth, fragment.inkHeight = piece.height, fragment.advance = piece.advance;
    fragment.metricsKnown = true;
    fragment.isTab = piece.tab, fragment.isField = piece.fieldText;
    if (!first) x = at.x + verticalOffset - piece.advance;
    fragment.position = QvGePoint3d(x, y, at.z);
    fragments.push_back(std::move(fragment));
    // Each piece starts where the previous advance ended: from y 10 with advances of -2 and -3,
    // the pieces start at 10 and 8.
    y += piece.advance;
    first = false;
  }
  return x;
}

// ---- fragments and paragraphs

void QvMTextFragmentData::copyStyle(const TextProps& run) { style = run.style; }

// Runs once per fragment. Stack halves are marked as known without being measured, so they keep
// the figures they hold.
void QvMTextFragmentData::measure(const QvGiContext& context) {
  if (metricsKnown) return;
  metricsKnown = true;
  if (isStackTop || isStackBottom) return;
  const TextMeasure m = measureText(context, style, text);
  inkWidth = m.high.x - m.low.x;
  inkHeight = m.high.y - m.low.y;
  advance = m.end.x;
}

namespace {

// A line of a fragment over a run's span at height y above the fragment's position.
void placeLine(const QvGePoint3d& position, double y, double from, double to, QvGePoint3d* points) {
  points[0] = QvGePoint3d(position.x + from, position.y + y, position.z);
  points[1] = QvGePoint3d(position.x + to, position.y + y, position.z);
}

}  // namespace

// Position must be final before this call, because the points are absolute and do not follow a
// later move. Clearing the style flag leaves the line recorded only as points.
void QvMTextFragmentData::takeUnderline(const TextProps& run) {
  if (!styleUnderlined(run.style)) return;
  placeLine(position, underlineY(run.style), run.underlineFrom, run.underlineTo, underlinePoints);
  underlined = true;
  style.setUnderlined(false);
}

void QvMTextFragmentData::takeOverline(const TextProps& run) {
  if (!styleOverlined(run.style)) return;
  placeLine(position, overlineY(run.style), run.overlineFrom, run.overlineTo, overlinePoints);
  overlined = true;
  style.setOverlined(false);
}

// The first of the paragraph's stops past x (the last when none is), unless it lies within
// 0.00001 after x: then the next multiple of the default width (x itself, nudged on, without
// one). A position before the start gets the start.
double QvMTextParagraphProps::nextTabStop(double x) const {
  constexpr double kNudge = 0.00001;
  const double nudged = x + kNudge;
  // Adding 1 before truncating always moves past x: with a width of 4, x = 5 gives 8 and x = 8
  // gives 12.
  const double byDefault = defaultTabWidth > kNudge ? defaultTabWidth * std::trunc(x / defaultTabWidth + 1.0) : nudged;
  double chosen = 0.0;
  if (!tabStops.isEmpty() && x >= 0.0) {
    chosen = tabStops[tabStops.length() - 1];
    // Takes the first match in list order, which is the nearest stop only when the list ascends.
    for (double stop : tabStops)
      if (stop > x) {
        chosen = stop;
        break;
      }
  }
  // With stops 3 and 10 and a default of 4, x = 3 goes to 10, while x = 12 is past the last stop
  // and goes to 16.
  return chosen > nudged ? chosen : byDefault;
}
