// MText contents laid out into fragments, measured by a monospaced stand-in for the fonts so
// that every position can be worked out by hand: each character is 0.6 of the height wide, a
// letter's ink fills its cell from the baseline to the height, "g" and "p" reach a quarter of
// the height below, a blank has no ink. An obliqued style leans the ink's top by its slant, as
// a context drawing the glyphs slanted does.
#include "kit/db/text/mtext_layout.h"
#include "kit/db/text/mtext_run_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/gi/context.h"
#include "kit/gi/font.h"
#include "kit/rx/error.h"

namespace {

class MonoContext : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t* characters, std::int32_t count, bool,
                   QvGePoint3d& low, QvGePoint3d& high, QvGePoint3d* end) const override {
    const std::u16string text(characters, count);
    if (text == failOn) throw QvError(eQvInvalidIndex);
    const double h = style.textSize(), w = 0.6 * h * style.xScale();
    bool ink = false;
    double lowX = 0, highX = 0, lowY = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u' ') continue;
      if (!ink) lowX = i * w;
      ink = true;
      highX = (i + 1) * w;
      if (text[i] == u'g' || text[i] == u'p') lowY = -0.25 * h;
    }
    const double lean = std::tan(style.obliquingAngle()) * h;
    if (ink) (lean > 0 ? highX : lowX) += lean;
    low = ink ? QvGePoint3d(lowX, lowY, 0) : QvGePoint3d();
    high = ink ? QvGePoint3d(highX, h, 0) : QvGePoint3d();
    if (end != nullptr) *end = QvGePoint3d(text.size() * w, 0, 0);
  }
  std::u16string failOn = u"\x1";
};

struct LaidOut {
  QvMTextRendererData data;
  QvMTextFragments fragments;
  QvResultCode result = 0;
};

LaidOut layOut(const std::u16string& contents, double height = 2.5, int attachment = 1,
               double width = 0.0, int spacing = 1, const MonoContext* context = nullptr,
               const QvGiTextStyle* style = nullptr) {
  static QvStaticRxObject<MonoContext> mono;
  LaidOut out;
  out.data.contents = QvString(contents.c_str());
  out.data.textHeight = height;
  out.data.attachment = std::uint8_t(attachment);
  out.data.referenceWidth = width;
  out.data.lineSpacingStyle = std::int16_t(spacing);
  QvGiTextStyle base = style != nullptr ? *style : QvGiTextStyle();
  base.setTextSize(height);
  out.result = qvLayOutMText(context != nullptr ? *context : mono, out.data, base, out.fragments);
  return out;
}

std::string fragmentText(const QvString& text) {
  std::string s;
  for (int i = 0; i < text.length(); ++i) s += char(text.charAt(i));
  return s;
}

// "text@x,y" per fragment, "|" appended when it ends its line.
std::vector<std::string> placed(const QvMTextFragments& fragments) {
  std::vector<std::string> out;
  for (const QvMTextFragmentData& f : fragments) {
    char at[64];
    const auto snap = [](double v) { return std::abs(v) < 1e-9 ? 0.0 : v; };
    std::snprintf(at, sizeof at, "@%.4g,%.4g", snap(f.position.x), snap(f.position.y));
    out.push_back(fragmentText(f.text) + at + (f.endsLine ? "|" : ""));
  }
  return out;
}

using Placements = std::vector<std::string>;

TEST(MTextLayout, LinesAreSpacedAlignedAndMeasured) {
  const double h = 2.5, gap = 25.0 / 6.0;  // style 1 and 2 both step 5/3 h between lines of one height
  const struct {
    const char* what;
    std::u16string contents;
    int attachment, spacing;
    Placements fragments;
    double width, height;
  } cases[] = {
      {"one word at the top left", u"abc", 1, 1, {"abc@0,-2.5"}, 4.5, 2.5},
      {"a descender adds to the height", u"abg", 1, 1, {"abg@0,-2.5"}, 4.5, 3.125},
      {"middle centre: the box centred on the point", u"ab", 5, 1, {"ab@-1.5,-1.25"}, 3.0, 2.5},
      {"bottom right: the line ends at the point", u"ab", 9, 1, {"ab@-3,0"}, 3.0, 2.5},
      {"two paragraphs, at least", u"a\\Pb", 1, 1, {"a@0,-2.5|", "b@0,-6.667"}, 1.5, h + gap},
      {"two paragraphs, exactly", u"a\\Pb", 1, 2, {"a@0,-2.5|", "b@0,-6.667"}, 1.5, h + gap + h / 3},
      {"an empty paragraph keeps a line", u"a\\P\\Pb", 1, 1, {"a@0,-2.5|", "@0,-6.667|", "b@0,-10.83"}, 1.5,
       h + 2 * gap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LaidOut out = layOut(c.contents, h, c.attachment, 0.0, c.spacing);
    ASSERT_EQ(out.result, 0u);
    EXPECT_EQ(placed(out.fragments), c.fragments);
    EXPECT_NEAR(out.data.actualWidth, c.width, 1e-9);
    EXPECT_NEAR(out.data.actualHeight, c.height, 1e-9);
    EXPECT_EQ(out.data.columnBreakCount, 1);
  }
}

TEST(MTextLayout, WordsWrapOnlyWhenTheWidthIsWorthIt) {
  const struct {
    const char* what;
    std::u16string contents;
    double width;
    Placements fragments;
  } cases[] = {
      {"wraps at 7", u"aaa bbb", 7.0, {"aaa @0,-2.5|", "bbb@0,-6.667"}},
      {"a hard space keeps its words on one line", u"c aaa\\~bbb", 7.0, {"c @0,-2.5|", "aaa bbb@0,-6.667"}},
      {"no wrapping at a tenth of the height", u"aaa bbb", 0.2, {"aaa bbb@0,-2.5"}},
      {"no wrapping without a width", u"aaa bbb", 0.0, {"aaa bbb@0,-2.5"}},
      {"a word wider than the width stands alone", u"aaaaaa b", 3.0, {"aaaaaa @0,-2.5|", "b@0,-6.667"}},
      {"a line break", u"a\nb", 0.0, {"a@0,-2.5|", "b@0,-6.667"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LaidOut out = layOut(c.contents, 2.5, 1, c.width);
    ASSERT_EQ(out.result, 0u);
    EXPECT_EQ(placed(out.fragments), c.fragments);
    EXPECT_FALSE(out.fragments.back().endsLine);
  }
}

// In a table cell a word wider than the cell is cut between characters so that each piece's
// ink fits; elsewhere it stands whole on a line of its own.
TEST(MTextLayout, TableCellsCutWordsThatDoNotFit) {
  for (const bool cell : {true, false}) {
    SCOPED_TRACE(cell);
    static QvStaticRxObject<MonoContext> mono;
    QvMTextRendererData data;
    data.contents = QvString(u"ab abcdefgh");
    data.textHeight = 1.0;
    data.referenceWidth = 3.1;
    data.inTableBlock = cell;
    QvGiTextStyle base;
    base.setTextSize(1.0);
    QvMTextFragments fragments;
    ASSERT_EQ(qvLayOutMText(mono, data, base, fragments), 0u);
    const Placements cut{"ab @0,-1|", "abcde@0,-2.667|", "fgh@0,-4.333"};
    const Placements whole{"ab @0,-1|", "abcdefgh@0,-2.667"};
    EXPECT_EQ(placed(fragments), cell ? cut : whole);
  }
}

TEST(MTextLayout, StyleChangesSplitFragments) {
  const LaidOut styled = layOut(u"ab {\\H2x;cd}", 1.0);
  ASSERT_EQ(styled.result, 0u);
  // "ab " then "cd" twice as high, on the same baseline after the first run's advance.
  EXPECT_EQ(placed(styled.fragments), (Placements{"ab @0,-2", "cd@1.8,-2"}));
  EXPECT_DOUBLE_EQ(styled.fragments[1].style.textSize(), 2.0);
}

// Stacks at size 1 after "a": the upper part "3" (0.6 wide, 1 high), the lower part "gp" (1.2
// wide, 1.25 high from -0.25). "/" and "^" stand 1 + 1.25 + 1/3 = 2.5833 high, so the baseline
// lies that far below the top and the middle height is at -2.5833 + 1.2917; the upper part sits
// a sixth above the middle (-1.125), the lower part a sixth and its 1.25 below it (-2.7083). "/"
// centres both over the wider ink (1.2) and draws its bar across it at the middle height as the
// upper part's underline; "^" starts both at the stack. "#" stands 1 + 1.25 high: the upper
// part on the middle height (-1.125), the lower one on the baseline a third after the upper
// ink, the slash (2 long at 0.959931 rad) a sixth after it. A part's ink starting after its
// start (" 3": ink from 0.6) is drawn from the stack's start, and the stack's room on the line
// loses half that start when the part is the wider one (1.2 - 0.3, so "b" follows at 1.5).
TEST(MTextLayout, StacksSplitIntoPartsAroundTheirMiddleHeight) {
  const struct {
    std::u16string contents;
    Placements fragments;
    double width, height;
  } rows[] = {
      {u"a\\S3/gp;", {"a@0,-2.583", "3@0.9,-1.125 \\0.6,-1.292-1.8,-1.292", "gp@0.6,-2.708"}, 1.8, 2.5 + 1.0 / 12},
      {u"a\\S3^gp;", {"a@0,-2.583", "3@0.6,-1.125", "gp@0.6,-2.708"}, 1.8, 2.5 + 1.0 / 12},
      {u"a\\S3#gp;", {"a@0,-2.25", "3@0.6,-1.125 \\0.7931,-1.944-1.94,-0.3058", "gp@1.533,-2.25"}, 2.4, 2.25},
      {u"a\\S 3/4;b", {"a@0,-2.333", " 3@0,-1 \\0.6,-1.167-1.2,-1.167", "4@0.6,-2.333", "b@1.5,-2.333"}, 2.1, 7.0 / 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(fragmentText(QvString(row.contents.c_str())));
    const LaidOut out = layOut(row.contents, 1.0);
    ASSERT_EQ(out.result, 0u);
    Placements got = placed(out.fragments);
    for (std::size_t i = 0; i < got.size(); ++i) {
      const QvMTextFragmentData& f = out.fragments[i];
      EXPECT_DOUBLE_EQ(f.style.textSize(), 1.0);
      EXPECT_FALSE(f.overlined);
      if (!f.underlined) continue;
      char segment[80];
      std::snprintf(segment, sizeof segment, " \\%.4g,%.4g-%.4g,%.4g", f.underlinePoints[0].x, f.underlinePoints[0].y,
                    f.underlinePoints[1].x, f.underlinePoints[1].y);
      got[i] += segment;
    }
    EXPECT_EQ(got, row.fragments);
    EXPECT_NEAR(out.data.actualWidth, row.width, 1e-9);
    EXPECT_NEAR(out.data.actualHeight, row.height, 1e-9);
    for (const QvMTextFragmentData& f : out.fragments)
      if (f.isStackTop || f.isStackBottom) EXPECT_NE(f.isStackTop, f.isStackBottom);
  }
}

// A font whose glyphs the context measures upright (as TrueType ones are).
class UprightFont : public QvFont {
 public:
  std::uint32_t kindFlags() const override { return kTrueType; }
  bool hasShape(std::uint32_t) const override { return true; }
  bool isShapeFont() const override { return false; }
};

// An obliqued run reaches tan(angle) times its size beyond its upright ink: upright-measured
// glyphs get that overhang on the slant's side, widening the line (a backward slant moves the
// ink's start); a shape font's slanted measure already holds it. Stacks and lines lean alike.
TEST(MTextLayout, ObliquedRunsReachAsFarAsTheirSlant) {
  static QvStaticRxObject<UprightFont> upright;
  const double t = std::tan(15.0 * 3.141592653589793 / 180.0);  // 0.2679 at size 1
  const struct {
    const char* what;
    bool trueType;
    double degrees;
    std::u16string contents;
    double width, startX;
  } cases[] = {
      {"forward, upright glyphs", true, 15, u"ab", 1.2 + t, 0},
      {"backward, upright glyphs", true, -15, u"ab", 1.2 + t, t},
      {"forward, shape font", false, 15, u"ab", 1.2 + t, 0},
      {"backward, shape font", false, -15, u"ab", 1.2 + t, t},
      {"unslanted", true, 0, u"ab", 1.2, 0},
      {"a stack over a bar", true, 15, u"\\S1/2;", 0.6 + t, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvGiTextStyle style;
    if (c.trueType) style.setLoadedFont(QvSmartPtr<QvRxObject>(&upright));
    style.setObliquingAngle(c.degrees * 3.141592653589793 / 180.0);
    const LaidOut out = layOut(c.contents, 1.0, 1, 0.0, 1, nullptr, &style);
    ASSERT_EQ(out.result, 0u);
    ASSERT_FALSE(out.fragments.empty());
    EXPECT_NEAR(out.data.actualWidth, c.width, 1e-9);
    EXPECT_NEAR(out.fragments[0].position.x, c.startX, 1e-9);
  }
  // Upright-measured glyphs' underline leans with them; a shape font's starts where its slanted
  // ink begins when that lies before the pen, and ends at the advance.
  const struct {
    const char* what;
    bool trueType;
    double degrees, from, to;
  } lines[] = {
      {"forward, upright glyphs", true, 15, -0.2 * t, -0.2 * t + 1.2},
      {"backward, shape font", false, -15, 0.0, t + 1.2},
      {"forward, shape font", false, 15, 0.0, 1.2 + t},  // as far as the slanted ink reaches
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(c.what);
    QvGiTextStyle style;
    if (c.trueType) style.setLoadedFont(QvSmartPtr<QvRxObject>(&upright));
    style.setObliquingAngle(c.degrees * 3.141592653589793 / 180.0);
    const LaidOut out = layOut(u"\\Lab", 1.0, 1, 0.0, 1, nullptr, &style);
    ASSERT_EQ(out.fragments.size(), 1u);
    EXPECT_NEAR(out.fragments[0].underlinePoints[0].x, c.from, 1e-9);
    EXPECT_NEAR(out.fragments[0].underlinePoints[1].x, c.to, 1e-9);
  }
}

// A tab goes to the paragraph's next stop, or to the next multiple of the default width when
// that stop lies within 0.00001 or there is none past the position; a position before the
// start goes to the start.
TEST(MTextLayout, TabsGoToTheNextStopOrTheDefaultWidth) {
  QvMTextParagraphProps stops;
  stops.tabStops.append(2.0);
  stops.tabStops.append(5.0);
  stops.defaultTabWidth = 4.0;
  QvMTextParagraphProps plain;
  plain.defaultTabWidth = 4.0;
  const QvMTextParagraphProps none;
  const struct {
    const char* what;
    const QvMTextParagraphProps& paragraph;
    double x, stop;
  } cases[] = {
      {"before a stop", stops, 1.0, 2.0},
      {"within 0.00001 of a stop", stops, 1.999995, 4.0},
      {"at a stop", stops, 2.0, 5.0},
      {"past the last stop", stops, 6.0, 8.0},
      {"before the start", stops, -1.0, 0.0},
      {"no stops", plain, 3.0, 4.0},
      {"no stops, on a multiple", plain, 4.0, 8.0},
      {"no default width", none, 3.0, 3.00001},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.paragraph.nextTabStop(c.x), c.stop, 1e-12) << c.what;
}

// The room an at-least spaced line leaves below itself: a third of the height that counts times
// the factor plus the factor's excess; the last item standing taller than the rest shrinks it.
TEST(MTextLayout, AtLeastSpacingLeavesRoomByTheFactorAndTheLinesHeights) {
  const struct {
    const char* what;
    QvMTextLineHeights line;  // tallest, largest, stacked, last, kept
    double factor, extra;
  } cases[] = {
      {"one height, factor 1: a third of it", {2.5, 2.5, 0.0, 2.5, 2.5}, 1.0, 2.5 / 3.0},
      {"the last taller, both gaps above 0", {1.8, 3.0, 0.0, 2.0, 1.8}, 2.0, 1.6 + 2.0},
      {"the last taller, a gap not above 0", {1.0, 3.0, 0.0, 2.0, 1.5}, 2.0, 2.0},
      {"the tallest not above the kept height", {1.0, 3.0, 0.0, 1.0, 2.0}, 2.0, 2.0 + 4.0 / 3.0},
      {"the tallest above the kept, the kept not above the last", {3.0, 3.0, 0.0, 2.5, 2.0}, 2.0, 2.0 + 3.0},
      {"the tallest above the kept, the kept above the last: by the largest", {3.0, 3.0, 0.0, 1.0, 2.0}, 2.0,
       2.0 + 3.0},
      {"the same, by the kept height", {2.2, 0.3, 0.0, 1.0, 2.0}, 2.0, 4.0 / 3.0 - 0.2 + 2.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(qvMTextLineSpacingExtra(c.line, c.factor), c.extra, 1e-12) << c.what;
  const QvMTextLineHeights line{1.0, 5.0, 7.0, 2.0, 3.0};
  EXPECT_DOUBLE_EQ(qvMTextLineMetric(line, 1), 3.0);
  EXPECT_DOUBLE_EQ(qvMTextLineMetric(line, 0), 7.0);
  EXPECT_DOUBLE_EQ(qvMTextLineMetric(line, 2), 7.0);

  // A factor of 2 doubles the pitch of lines of one height: 2 x 5/3 h between the baselines.
  static QvStaticRxObject<MonoContext> mono;
  for (const double factor : {1.0, 2.0, 0.5}) {
    QvMTextRendererData data;
    data.contents = QvString(u"a\\Pb");
    data.textHeight = 2.5;
    data.lineSpacingStyle = 1;
    data.lineSpacingFactor = factor;
    data.attachment = 1;
    QvGiTextStyle base;
    base.setTextSize(2.5);
    QvMTextFragments fragments;
    ASSERT_EQ(qvLayOutMText(mono, data, base, fragments), 0u);
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_NEAR(fragments[0].position.y - fragments[1].position.y, factor * 5.0 / 3.0 * 2.5, 1e-9) << factor;
  }
}

TEST(MTextLayout, UnderlineEndsAtTheLastVisibleCharacter) {
  const LaidOut out = layOut(u"\\Labc   ", 1.0);
  ASSERT_EQ(out.result, 0u);
  ASSERT_EQ(out.fragments.size(), 1u);
  const QvMTextFragmentData& f = out.fragments[0];
  EXPECT_TRUE(f.underlined);
  EXPECT_NEAR(f.underlinePoints[0].x, 0.0, 1e-9);
  EXPECT_NEAR(f.underlinePoints[1].x, 1.8, 1e-9);
  EXPECT_NEAR(f.underlinePoints[0].y, -1.0 - 0.2, 1e-9);
}

TEST(MTextLayout, TheTextTurnsAboutItsInsertionPoint) {
  static QvStaticRxObject<MonoContext> mono;
  QvMTextRendererData data;
  data.contents = QvString(u"ab");
  data.textHeight = 1.0;
  data.insertionPoint = QvGePoint3d(10, 20, 0);
  data.xDirection = QvGeVector3d(0, 1, 0);
  QvGiTextStyle base;
  base.setTextSize(1.0);
  QvMTextFragments fragments;
  ASSERT_EQ(qvLayOutMText(mono, data, base, fragments), 0u);
  ASSERT_EQ(fragments.size(), 1u);
  // Unturned at (10, 19): one down from the point; a quarter turn takes it to (11, 20).
  EXPECT_NEAR(fragments[0].position.x, 11.0, 1e-9);
  EXPECT_NEAR(fragments[0].position.y, 20.0, 1e-9);
}

// A layout that fails part way leaves the caller's fragments as they were and reports why.
TEST(MTextLayout, AFailedLayoutAppendsNothing) {
  QvStaticRxObject<MonoContext> failing;
  failing.failOn = u"cd";
  static QvStaticRxObject<MonoContext> mono;
  QvMTextRendererData data;
  data.contents = QvString(u"ab\\Pcd");
  data.textHeight = 1.0;
  QvGiTextStyle base;
  base.setTextSize(1.0);
  QvMTextFragments fragments(1);
  fragments[0].text = QvString(u"kept");
  EXPECT_EQ(qvLayOutMText(failing, data, base, fragments), eQvInvalidIndex);
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_EQ(fragmentText(fragments[0].text), "kept");
  EXPECT_EQ(qvLayOutMText(mono, data, base, fragments), 0u);
  EXPECT_EQ(fragments.size(), 3u);
}

TEST(MTextLayout, MalformedContentsLayOutWithoutFailing) {
  for (const std::u16string contents : {u"{{{a", u"a}}}b", u"\\S1", u"\\H", u"\\", u"%<\\AcVar x", u"\\P\\P\\P", u""}) {
    SCOPED_TRACE(std::string(contents.begin(), contents.end()));
    for (double height : {0.0, 2.5}) {
      const LaidOut out = layOut(contents, height, 5, 1.0);
      EXPECT_EQ(out.result, 0u);
      if (!out.fragments.empty()) {
        EXPECT_FALSE(out.fragments.back().endsLine);
      }
    }
  }
}

}  // namespace

namespace {

struct ColumnCase {
  const char* what;
  int type, count;
  bool automatic;
  std::vector<double> heights;
  QvResultCode result;
  Placements fragments;
  int breakCount;
  double width, height;
};

// Five one-high lines; each after the first 5/3 below the one before.
TEST(MTextColumns, LinesFlowIntoColumnsOfTheirHeights) {
  const ColumnCase cases[] = {
      {"static, all in the first of three", 1, 3, false, {}, 0,
       {"a@0,-1|", "b@0,-2.667|", "c@0,-4.333|", "d@0,-6|", "e@0,-7.667"}, 2, 34.0, 20.0},
      {"dynamic heights 4 then 2: the last column takes the rest", 2, 2, false, {4.0, 2.0}, 0,
       {"a@0,-1|", "b@0,-2.667|", "c@12,-1|", "d@12,-2.667|", "e@12,-4.333"}, 1, 22.0, 4.0},
      {"automatic height 4: as many columns as needed", 2, 0, true, {}, 0,
       {"a@0,-1|", "b@0,-2.667|", "c@12,-1|", "d@12,-2.667|", "e@24,-1"}, 2, 34.0, 4.0},
      {"a third column without a height", 2, 3, false, {4.0, 2.0}, eQvInvalidIndex, {"kept"}, 1, 0.0, 0.0},
  };
  static QvStaticRxObject<MonoContext> mono;
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.what);
    QvMTextRendererData data;
    data.contents = QvString(u"a\\Pb\\Pc\\Pd\\Pe");
    data.textHeight = 1.0;
    data.definedHeight = c.automatic || c.type == 1 ? (c.type == 1 ? 20.0 : 4.0) : 0.0;
    QvMTextColumnSettings columns;
    columns.columnType = c.type;
    columns.columnCount = c.count;
    columns.columnAutoHeight = c.automatic;
    columns.columnWidth = 10.0;
    columns.columnGutter = 2.0;
    columns.columnHeights = c.heights;
    QvGiTextStyle base;
    base.setTextSize(1.0);
    QvMTextFragments fragments(1);
    fragments[0].text = QvString(u"kept");
    EXPECT_EQ(qvLayOutMTextColumns(mono, data, columns, base, fragments), c.result);
    if (c.result != 0) {
      EXPECT_EQ(placed(fragments), (Placements{"kept@0,0"}));
      continue;
    }
    fragments.erase(fragments.begin());
    EXPECT_EQ(placed(fragments), c.fragments);
    EXPECT_EQ(data.columnBreakCount, c.breakCount);
    EXPECT_NEAR(data.actualWidth, c.width, 1e-9);
    EXPECT_NEAR(data.actualHeight, c.height, 1e-9);
  }
}

TEST(MTextColumns, CentredColumnsStandAboutTheInsertionPoint) {
  static QvStaticRxObject<MonoContext> mono;
  QvMTextRendererData data;
  data.contents = QvString(u"ab\\Pcd");
  data.textHeight = 1.0;
  data.definedHeight = 1.5;
  data.attachment = 5;
  QvMTextColumnSettings columns;
  columns.columnType = 1;
  columns.columnCount = 2;
  columns.columnWidth = 10.0;
  columns.columnGutter = 2.0;
  QvGiTextStyle base;
  base.setTextSize(1.0);
  QvMTextFragments fragments;
  ASSERT_EQ(qvLayOutMTextColumns(mono, data, columns, base, fragments), 0u);
  // Anchors at x -6 and 6 (the middles of the columns); each line centred on its anchor and
  // raised by half its column's height.
  EXPECT_EQ(placed(fragments), (Placements{"ab@-6.6,-0.5|", "cd@5.4,-0.5"}));
}

}  // namespace

namespace {

// Characters one cell of 4/3 of the height apart down each column; exactly spaced columns are
// two heights apart; the box is the columns' pitches less two thirds of a height wide.
TEST(MTextVertical, CharactersRunDownColumnsThatFollowAlongX) {
  const struct {
    const char* what;
    std::u16string contents;
    int attachment;
    double width;
    Placements fragments;
    double actualWidth, actualHeight;
  } cases[] = {
      {"a break starts a column", u"ab\\Pc", 1, 0.0, {"a@0,-1", "b@0,-2.333|", "c@2,-1"}, 10.0 / 3.0, 7.0 / 3.0},
      {"the width ends a column", u"abc", 1, 3.0, {"a@0,-1", "b@0,-2.333|", "c@2,-1"}, 10.0 / 3.0, 7.0 / 3.0},
      {"bottom right: the columns end at the point", u"ab", 9, 0.0, {"a@-1.333,1.333", "b@-1.333,0"}, 4.0 / 3.0,
       7.0 / 3.0},
      {"a hard-space run stays whole in one column", u"a x\\~y", 1, 3.0, {"a@0,-1|", "x@2,-1", "y@2,-3.667"},
       10.0 / 3.0, 11.0 / 3.0},
  };
  static QvStaticRxObject<MonoContext> mono;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvMTextRendererData data;
    data.contents = QvString(c.contents.c_str());
    data.textHeight = 1.0;
    data.lineSpacingStyle = 2;
    data.referenceWidth = c.width;
    data.attachment = std::uint8_t(c.attachment);
    QvGiTextStyle base;
    base.setTextSize(1.0);
    QvMTextFragments fragments;
    ASSERT_EQ(qvLayOutMTextVertical(mono, data, base, fragments), 0u);
    EXPECT_EQ(placed(fragments), c.fragments);
    EXPECT_NEAR(data.actualWidth, c.actualWidth, 1e-9);
    EXPECT_NEAR(data.actualHeight, c.actualHeight, 1e-9);
  }
}

// A run measured alone, through the monospaced context: its room, ink and trailing blanks, the
// heights it gives its line, where its ink starts and how far its pen runs past the ink; the
// slant of upright-measured glyphs widens it and overhangs on the slant's side.
TEST(MTextRunMeasure, ARunsMeasuresComeFromItsInkAndItsAdvance) {
  static QvStaticRxObject<MonoContext> mono;
  static QvStaticRxObject<UprightFont> upright;
  const double t = std::tan(15.0 * 3.141592653589793 / 180.0);
  const struct {
    const char* what;
    std::u16string text;
    bool trueType;
    double degrees;
    double width, inkWidth, trailing, extentsHeight, lineHeight, baseLineHeight, bearing, trailingAdvance;
    double leftOverhang, rightOverhang;
  } cases[] = {
      {"two letters and a blank", u"ab ", false, 0, 1.8, 1.2, 0.6, 1, 1, 1, 0, 0.6, 0, 0},
      {"blanks only", u"   ", false, 0, 1.8, 0, 0, 0, 1, 1, 0, 1.8, 0, 0},
      {"a descender", u"gp", false, 0, 1.2, 1.2, 0, 1.25, 1.25, 1, 0, 0, 0, 0},
      {"upright glyphs leaning forward", u"ab", true, 15, 1.2 + t, 1.2, 0, 1, 1, 1, 0, 0, 0, t},
      {"upright glyphs leaning back", u"ab", true, -15, 1.2 + t, 1.2, 0, 1, 1, 1, -t, 0, -t, 0},
      {"a shape font leaning forward", u"ab", false, 15, 1.2 + t, 1.2 + t, 0, 1, 1, 1, 0, 0, 0, t},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextProps run;
    run.runText = QvString(c.text.c_str());
    run.textInRunText = true;
    run.textLength = run.runText.length();
    run.style.setTextSize(1.0);
    if (c.trueType) run.style.setLoadedFont(QvSmartPtr<QvRxObject>(&upright));
    run.style.setObliquingAngle(c.degrees * 3.141592653589793 / 180.0);
    ASSERT_TRUE(run.hasContent());
    run.measure(mono);
    EXPECT_NEAR(run.width, c.width, 1e-9);
    EXPECT_NEAR(run.inkWidth, c.inkWidth, 1e-9);
    EXPECT_NEAR(run.trailingSpaceWidth, c.trailing, 1e-9);
    EXPECT_NEAR(run.extentsHeight, c.extentsHeight, 1e-9);
    EXPECT_NEAR(run.lineHeight(false), c.lineHeight, 1e-9);
    EXPECT_NEAR(run.baseLineHeight(false), c.baseLineHeight, 1e-9);
    EXPECT_NEAR(run.lineHeight(true), c.extentsHeight, 1e-9);
    EXPECT_NEAR(run.leftBearing(), c.bearing, 1e-9);
    EXPECT_NEAR(run.trailingAdvance(), c.trailingAdvance, 1e-9);
    EXPECT_NEAR(run.leftSlantOverhang, c.leftOverhang, 1e-9);
    EXPECT_NEAR(run.rightSlantOverhang, c.rightOverhang, 1e-9);
  }
  // An underlined upright run without slant: its line from the pen to the further of its ink
  // and its advance; the fragment takes the line as a segment and stops the font drawing it.
  TextProps line;
  line.runText = QvString(u"ab ");
  line.textInRunText = true;
  line.textLength = 3;
  line.style.setTextSize(1.0);
  line.style.setLoadedFont(QvSmartPtr<QvRxObject>(&upright));
  line.style.setUnderlined(true);
  line.measure(mono);
  EXPECT_NEAR(line.underlineFrom, 0.0, 1e-12);
  EXPECT_NEAR(line.underlineTo, 1.8, 1e-12);
  QvMTextFragmentData fragment;
  fragment.copyStyle(line);
  fragment.position = QvGePoint3d(10, 20, 0);
  fragment.takeUnderline(line);
  EXPECT_TRUE(fragment.underlined);
  EXPECT_FALSE(fragment.style.isUnderlined());
  EXPECT_NEAR(fragment.underlinePoints[1].x, 11.8, 1e-12);
  EXPECT_NEAR(fragment.underlinePoints[0].y, 20 - 0.2, 1e-12);

  TextProps empty, emptyStack;
  emptyStack.stacked = true;
  EXPECT_FALSE(empty.hasContent());
  EXPECT_FALSE(emptyStack.hasContent());
  empty.measure(mono);
  EXPECT_EQ(empty.width, 0.0);
}

// A stack of "1" over "22" at size 1 split at (5, 7): '/' centres both parts over the stack's
// width with a bar at the middle height, '^' starts both at the stack's start without a bar,
// '#' sets them side by side with a slash twice the size long through the gap.
TEST(MTextRunMeasure, AStackSplitsIntoItsTwoPartsAndItsMark) {
  static QvStaticRxObject<MonoContext> mono;
  const double middle = 7 + (1 + 1 + 1 / 3.0) / 2;
  const struct {
    char16_t separator;
    QvGePoint3d upper, lower;
    bool mark;
  } cases[] = {
      {u'/', {5.3, middle + 1 / 6.0, 0}, {5, middle - 1 / 6.0 - 1, 0}, true},
      {u'^', {5, middle + 1 / 6.0, 0}, {5, middle - 1 / 6.0 - 1, 0}, false},
      {u'#', {5, 7 + 1.0, 0}, {5 + 0.6 + 1 / 3.0, 7, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.separator)));
    TextProps run;
    run.runText = QvString(u"122");
    run.stacked = true;
    run.stack.upperStart = 0, run.stack.upperLength = 1, run.stack.lowerStart = 1, run.stack.lowerLength = 2;
    run.stack.separator = c.separator;
    run.style.setTextSize(1.0);
    run.measure(mono);
    QvMTextFragmentData upper, lower;
    run.splitStack(QvGePoint3d(5, 7, 0), upper, lower);
    EXPECT_EQ(fragmentText(upper.text), "1");
    EXPECT_EQ(fragmentText(lower.text), "22");
    EXPECT_TRUE(upper.isStackTop && lower.isStackBottom);
    EXPECT_TRUE(upper.position.equalsWithin(c.upper, QvGeTolerance{1e-9, 1e-9}));
    EXPECT_TRUE(lower.position.equalsWithin(c.lower, QvGeTolerance{1e-9, 1e-9}));
    EXPECT_EQ(upper.underlined, c.mark);
    EXPECT_FALSE(lower.underlined);
    EXPECT_NEAR(upper.inkHeight, 1.0, 1e-12);
    if (c.separator == u'/') {
      EXPECT_NEAR(upper.underlinePoints[0].x, 5.0, 1e-12);
      EXPECT_NEAR(upper.underlinePoints[1].x, 6.2, 1e-12);
      EXPECT_NEAR(upper.underlinePoints[1].y, (7 + 1 + 1 + 1 / 3.0 + 7) / 2, 1e-12);
    }
    if (c.separator == u'#') {
      const QvGeVector3d slash = upper.underlinePoints[1] - upper.underlinePoints[0];
      EXPECT_NEAR(slash.length(), 2.0, 1e-12);
      EXPECT_NEAR(std::atan2(slash.y, slash.x), 0.959931, 1e-12);
      EXPECT_NEAR((upper.underlinePoints[0].x + upper.underlinePoints[1].x) / 2, 5 + 0.6 + 1 / 6.0, 1e-12);
    }
  }
}

// Blanks for a width: the fewest whose advance reaches the width less half a blank.
TEST(MTextRunMeasure, BlanksForAWidthReachItLessHalfABlank) {
  static QvStaticRxObject<MonoContext> mono;
  TextProps run;
  run.style.setTextSize(0.5 / 0.6);  // a blank advances 0.5
  EXPECT_EQ(run.spacesForWidth(1.6, mono).length(), 3);
  EXPECT_EQ(run.spacesForWidth(1.5, mono).length(), 3);
  EXPECT_EQ(run.spacesForWidth(0.2, mono).length(), 0);
  EXPECT_EQ(run.spacesForWidth(1e300, mono).length(), 0xFFFF) << "never more than a text holds";
}

// A hard-space run read again: "%%d" decoded, a height code splitting it into two fragments,
// the second back along x by its advance and on along y by the first's.
TEST(MTextRunMeasure, AHardSpaceRunIsReadAgainIntoFragmentsPlacedByTheirAdvances) {
  static QvStaticRxObject<MonoContext> mono;
  TextProps run;
  run.runText = QvString(u"a%%d\\H2x;b");
  run.textInRunText = true;
  run.textLength = run.runText.length();
  run.hardSpace = true;
  run.style.setTextSize(1.0);
  QvMTextFragments fragments;
  const double last = run.layoutHardSpaceRun(mono, QvGePoint3d(10, 20, 3), fragments, false);
  ASSERT_EQ(fragments.size(), 2u);
  EXPECT_EQ(fragments[0].text, QvString(u"a\u00B0"));
  EXPECT_EQ(fragments[1].text, QvString(u"b"));
  EXPECT_EQ(fragments[0].position, QvGePoint3d(10, 20, 3));
  EXPECT_NEAR(fragments[1].position.x, 10 - 1.2, 1e-12);
  EXPECT_NEAR(fragments[1].position.y, 20 + 1.2, 1e-12);
  EXPECT_NEAR(fragments[1].advance, 1.2, 1e-12);
  EXPECT_TRUE(fragments[1].metricsKnown);
  EXPECT_NEAR(last, 10 - 1.2, 1e-12);
}

}  // namespace
