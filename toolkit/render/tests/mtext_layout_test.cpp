// MText layout: wrapping at blanks, line spacing, placement by attachment point, the group
// stack, paragraph alignments, over-, under- and strike-through lines, inline colours, stacked
// fractions, the frame request and texts that must end.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "toolkit/render/tests/mtext_fixture.h"

namespace {

using mtext_test::kMTextNear;
using MTextBox = mtext_test::MTextBox;
using MTextStroke = text_render::Stroke;
using MTextLayout = mtext_test::MTextFixture;

TEST_F(MTextLayout, WordsWrapAtTheBlankBeforeTheWidthIsReached) {
  // Words 30 wide, blanks 10, reference width 80: two words a line; the blank at the wrap
  // is not drawn at the start of the next line. Second baseline (10/3 + 10/3 + 10) lower.
  ASSERT_EQ(draw(mtext("www www www www", 10, 80)), 1);
  const double second = -10 - (10.0 / 3 + 10.0 / 3 + 10);
  expectBoxes(boxes(), {{0, -10}, {10, -10}, {20, -10}, {40, -10}, {50, -10}, {60, -10},
                        {0, second}, {10, second}, {20, second}, {40, second}, {50, second}, {60, second}});
}

TEST_F(MTextLayout, NarrowWidthsAndLongWordsDoNotWrap) {
  ASSERT_EQ(draw(mtext("ww ww ww", 10, 1.0)), 1);  // width at most height / 10
  for (const MTextBox& b : boxes()) EXPECT_NEAR(b.y, -10, kMTextNear);
  device.clear();
  ASSERT_EQ(draw(mtext("wwwwwwwwwwww", 10, 80)), 1);
  const std::vector<MTextBox> drawn = boxes();
  ASSERT_EQ(drawn.size(), 12u);
  for (const MTextBox& b : drawn) EXPECT_NEAR(b.y, -10, kMTextNear);
  EXPECT_NEAR(drawn.back().x, 110, kMTextNear);
}

TEST_F(MTextLayout, ExactSpacingPutsLinesTheFactorTimesTheHeightApart) {
  HctMTextData data = mtext("w\\Pw", 2.5, 0);
  data.lineSpacingStyle = 2;
  ASSERT_EQ(draw(data), 1);
  expectBoxes(boxes(), {{0, -2.5}, {0, -2.5 - 2.5 * 1.666667}});
}

TEST_F(MTextLayout, AttachmentPointsPlaceTheBlockAndEachLine) {
  // Two lines of widths 30 and 10: the block is 10 + 16.667 high.
  const double second = 10.0 / 3 + 10.0 / 3 + 10, height = 10 + second;
  struct Case {
    uint8_t attachment;
    double raise;   // of the pen above the insertion point
    double centre;  // 0 left, 0.5 centre, 1 right: the part of each line's width left of it
  };
  const Case cases[] = {{1, 0, 0}, {5, height / 2, 0.5}, {9, height, 1}, {3, 0, 1}, {7, height, 0}};
  for (const Case& c : cases) {
    device.clear();
    ASSERT_EQ(draw(mtext("www\\Pw", 10, 0, c.attachment)), 1);
    expectBoxes(boxes(), {{-30 * c.centre, c.raise - 10},
                          {10 - 30 * c.centre, c.raise - 10},
                          {20 - 30 * c.centre, c.raise - 10},
                          {-10 * c.centre, c.raise - 10 - second}});
  }
}

// A paragraph that names its alignment ("\\pxq") lays its lines within the block's width (the
// reference width, else the widest line's) placed by the attachment point; the alignment
// holds for the paragraphs after it until another names its own, "q*" the attachment's. A
// width of a tenth of the text height or less is none, and a line wider than the block
// overflows it as its alignment places it.
TEST_F(MTextLayout, ParagraphAlignmentsPlaceLinesWithinTheBlocksWidth) {
  expectLayouts({
      {"\\pxqc;ww\\Pwwww", 1, 80, {30, 40, 20, 30, 40, 50}},
      {"\\pxqr;ww\\Pw", 1, 80, {60, 70, 70}},
      {"\\pxql;ww", 5, 80, {-40, -30}},
      {"\\pxqr;w\\Pwww", 1, 0, {20, 0, 10, 20}},
      {"\\pxqr;w\\P\\pq*;w", 1, 80, {70, 0}},
      {"\\pxqc;w\\Pwwwwwwww", 2, 0.5, {-5, -40, -30, -20, -10, 0, 10, 20, 30}},
      {"\\pxqc;wwwwwwww", 2, 20, {-40, -30, -20, -10, 0, 10, 20, 30}},
      {"\\pxqr;wwwwwwww", 1, 20, {-60, -50, -40, -30, -20, -10, 0, 10}},
  });
}

// A paragraph's indents ("\\p" items i, l and r, in text heights) take room from its lines:
// the first line starts the first-line indent from the left one, the others at the left one,
// and lines wrap within what the indents leave; right-aligned lines end the right indent in,
// centred ones move by half the difference. Indents hold for the paragraphs after until a
// "\\p" names others ("*" none); one further than 10,000 text heights is passed over.
TEST_F(MTextLayout, ParagraphIndentsTakeRoomFromTheLines) {
  expectLayouts({
      {"\\pi2;ww", 1, 80, {20, 30}},
      {"\\pxi-1,l3;ww ww ww", 1, 80, {20, 30, 50, 60, 30, 40}},
      {"\\pxqr,r2;w", 1, 80, {50}},
      {"\\pl2;ww", 2, 0, {0, 10}},
      {"\\pl2;w\\Pw\\P\\pi1;w", 1, 0, {20, 20, 30}},
      {"\\pi1,l2;w\\P\\pi*;w\\P\\pxl*;w", 1, 0, {30, 20, 0}},
      {"\\pt4,r12;w\tw", 3, 0, {-50, -10}},  // the items after "t" are stops, not indents
      {"\\pxl1e12,i-1e12,r1e12;ww", 3, 0, {-20, -10}},  // further than 10,000 text heights: passed over
      {"ww ww\\pxl2;www", 1, 55, {0, 10, 20, 30, 40, 50, 60}},  // named past the break: the next line's
      {"\\pxi-3,l1;ww ww", 1, 35, {0, 10, 10, 20}},  // none before the paragraph's edge
      {"\\pxl-2;w\\Pw", 1, 0, {0, 0}},
      {"\\pxr-5;ww ww ww", 1, 60, {0, 10, 30, 40, 0, 10}},  // none past the paragraph's edge either
      {"\\pxqr,r-2;w", 1, 80, {70}},
      {"\\pxqc,r-2;w", 1, 80, {35}},
  });
}

// What "\\p" names belongs to the paragraphs, not to the group it stands in: a closing brace
// keeps the alignment, the indents and the tab stops for the rest of the paragraph and the
// paragraphs after it.
TEST_F(MTextLayout, AClosingBraceKeepsTheParagraphFormat) {
  expectLayouts({
      {"{\\pxqr;w\\P}w", 1, 80, {70, 70}},
      {"w{\\pxqc;}\\Pw", 1, 80, {35, 35}},
      {"{\\pi2,l3;w\\P}w", 1, 0, {50, 50}},
      {"{\\pt2;w\\P}w\tw", 1, 0, {0, 0, 20}},
  });
}

// A tab moves the pen to the paragraph's next tab stop, counted from its left edge: the
// stops "\\p" names with "t" (in text heights), then every 4 text heights past the last; one
// further than 10,000 text heights is passed over.
TEST_F(MTextLayout, TabsMoveThePenToTheNextTabStop) {
  expectLayouts({
      {"w\tw\tww\tw", 1, 0, {0, 40, 80, 90, 120}},
      {"\\pt1.5,3;w\tw\tw\tw", 1, 0, {0, 15, 30, 80}},
      {"\\pxi-3,l4t4;w\tw", 1, 0, {10, 40}},
      {"\\pt2;w\\P\\pt;w\tw", 1, 0, {0, 0, 40}},
      {"\\pxt4,c8,r12,l2;w\tw\tw\tw\tw", 1, 0, {0, 40, 75, 110, 160}},
      {"\\pt1e12,8;w\tw", 1, 0, {0, 80}},
      // A hanging indent: the first tab of a paragraph whose first line's indent is negative
      // goes to the left indent where that lies past the pen and before the stop.
      {"\\pxi-3,l3;w\tw\tw", 1, 0, {0, 30, 80}},
      {"\\pxi-3,l3,t5;w\tw", 1, 0, {0, 30}},
      {"\\pxi-3,l3,t2;w\tw", 1, 0, {0, 20}},
      {"\\pxi-1,l3;w\tw", 1, 0, {20, 40}},
      {"\\pxi-3,l3;w\\Pw\tw", 1, 0, {0, 0, 30}},  // each paragraph's first tab
  });
}

// Every stop a paragraph names counts, however many: of 70 stops a text height apart, the
// 66th tab goes to the 66th (past it every 4 text heights from the last), as the first does
// to the first. Stops out of order: a tab goes to the first in their order past the pen.
TEST_F(MTextLayout, TabsReachEveryStopTheParagraphNames) {
  std::string many = "\\pt";
  for (int i = 1; i <= 70; ++i) many += std::to_string(i * 2) + (i < 70 ? "," : ";");
  std::string tabs = "w";
  for (int i = 0; i < 66; ++i) tabs += "\t";
  const std::string past70 = many + "w" + std::string(71, '\t') + "w";
  const std::string text = many + tabs + "w";
  expectLayouts({
      {text.c_str(), 1, 0, {0, 66 * 20}},
      {past70.c_str(), 1, 0, {0, 1440}},
      {"\\pt8,3,12;w\tw\tw\tw", 1, 0, {0, 80, 120, 160}},
      {"\\pt8,3,12,20;w\tw\tw\tw", 1, 0, {0, 80, 120, 200}},
  });
}

// Text after a right, centre or decimal tab stop ends at it, is centred on it or has its
// decimal point at it, as long as the text fits after the pen; else it starts at the pen.
// The same holds on wrapped lines and for attachments 2 and 3.
TEST_F(MTextLayout, TabStopsOfEachKindPlaceTheTextAfterTheTab) {
  expectLayouts({
      {"\\pxtr8;w\tww", 1, 0, {0, 60, 70}},
      {"\\pxtc8;w\tww", 1, 0, {0, 70, 80}},
      {"\\pxtd8;w\tww.w", 1, 0, {0, 60, 70, 90}},
      {"\\pxtd8;w\tww", 1, 0, {0, 60, 70}},
      {"\\pxtl8;w\tww", 1, 0, {0, 80, 90}},
      {"\\pxtr8,12;w\tww\tw", 1, 0, {0, 60, 70, 120}},
      {"\\pxtr8;w\tw\\Pww", 1, 0, {0, 70, 0, 10}},
      {"\\pxtr8;w\t{\\W2;w}w", 1, 0, {0, 50, 70}},
      {"\\pxtr2;w\tww", 1, 0, {0, 10, 20}},
      {"\\pxtc2;w\twww", 1, 0, {0, 10, 20, 30}},
      {"\\pxtr8;w\tw", 3, 0, {-80, -10}},
      {"\\pxtc8;w\tww", 2, 0, {-45, 25, 35}},
      {"\\pxtr8;w\tw wwwwwwww", 1, 90, {0, 70, 0, 10, 20, 30, 40, 50, 60, 70}},
      {"\\pxtc8;w\tw wwwwwwww", 1, 90, {0, 75, 0, 10, 20, 30, 40, 50, 60, 70}},
      {"\\pxtd8;w\tww wwwww.w", 1, 90, {0, 60, 70, 0, 10, 20, 30, 40, 60}},
      {"\\pxtr8;w\tw wwwwwwww", 3, 90, {-80, -10, -80, -70, -60, -50, -40, -30, -20, -10}},
      {"\\pxtr10;w\tw w wwwwwwwwww", 1, 90, {0, 70, 90, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
  });
}

TEST_F(MTextLayout, TrailingBlanksDoNotShiftRightAlignedLines) {
  ASSERT_EQ(draw(mtext("ww   \\Pw", 10, 0, 3)), 1);
  expectBoxes(boxes(), {{-20, -10}, {-10, -10}, {-10, -10 - (10.0 / 3 + 10.0 / 3 + 10)}});
}

TEST_F(MTextLayout, ABreakBeforeTheClosingBraceGetsASecondOne) {
  // Three lines (w, empty, the brace) instead of two: the first baseline lies 10 + 2 x 16.667
  // - 10 above the insertion point of a bottom-left text.
  ASSERT_EQ(draw(mtext("{w\\P}", 10, 0, 7)), 1);
  expectBoxes(boxes(), {{0, 2 * (10.0 / 3 + 10.0 / 3 + 10)}});
}

TEST_F(MTextLayout, HeightsWidthsAndGroupsChangeTheBoxes) {
  // Eight groups are kept; the ninth '{' saves nothing and its '}' restores the eighth's.
  ASSERT_EQ(draw(mtext("{{{{{{{{\\H20;{\\H30;w}w}}}}}}}}w\\W2;w\\H0.5x;w", 10, 0)), 1);
  const std::vector<MTextBox> drawn = boxes();
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_NEAR(drawn[0].height, 30, kMTextNear);
  EXPECT_NEAR(drawn[1].height, 10, kMTextNear);
  EXPECT_NEAR(drawn[2].height, 10, kMTextNear);
  EXPECT_NEAR(drawn[3].x - drawn[2].x, 10, kMTextNear);   // before \W2 a box advances 10
  EXPECT_NEAR(drawn[4].x - drawn[3].x, 20, kMTextNear);   // after it 20
  EXPECT_NEAR(drawn[4].height, 5, kMTextNear);
}

// Over-, under- and strike-through lines run along the glyphs they are on: above the capitals,
// below the baseline and through the capitals' middle (baseline -10, capitals 10 high).
TEST_F(MTextLayout, OverUnderAndStrikeThroughLinesRunAlongTheirGlyphs) {
  const struct Case {
    const char* text;
    double y, from, to;
  } cases[] = {
      {"\\Oii\\o", 2, 0, 20},
      {"\\Lii\\l", -12, 0, 20},
      {"\\Kii\\k", -5, 0, 20},
      {"i\\Ki\\ki", -5, 10, 20},
  };
  for (const Case& c : cases) {
    device.clear();
    ASSERT_EQ(draw(mtext(c.text, 10, 0)), 1) << c.text;
    double from = 1e300, to = -1e300;
    for (const MTextStroke& k : strokes()) {
      if (std::abs(k.y0 - k.y1) > kMTextNear) continue;  // the glyphs' upright strokes
      EXPECT_NEAR(k.y0, c.y, kMTextNear) << c.text;
      from = std::min({from, k.x0, k.x1});
      to = std::max({to, k.x0, k.x1});
    }
    EXPECT_NEAR(from, c.from, kMTextNear) << c.text;
    EXPECT_NEAR(to, c.to, kMTextNear) << c.text;
  }
}

// In vertical text the lines of glyphs hanging below the pen follow the pen down their column
// (13.333 a glyph): the over- and underline beside the column, 7 right and left of its
// middle (as far as across horizontal text from the capitals' middle), the strike-through
// down the middle ('i' strokes the column's left edge, 10 long). The underline widens the
// column to the left: the column, its left edge at the pen, moves right by 2.
TEST_F(MTextLayout, VerticalLinesRunDownTheColumnOfHangingGlyphs) {
  const struct Case {
    const char* text;
    double x, glyphX, from, to;
  } cases[] = {
      {"\\Lii\\l", 0, 2, -80.0 / 3, 0},
      {"\\Oii\\o", 12, 0, -80.0 / 3, 0},
      {"\\Kii\\k", 5, 0, -80.0 / 3, 0},
      {"i\\Ki\\k", 5, 0, -80.0 / 3, -40.0 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    device.clear();
    HctMTextData data = mtext(c.text, 10, 0);
    data.drawingDirection = 3;
    ASSERT_EQ(draw(data), 1);
    double from = 1e300, to = -1e300;
    for (const MTextStroke& k : strokes()) {
      EXPECT_NEAR(k.x0, k.x1, kMTextNear);
      const bool glyph = std::abs(std::abs(k.y1 - k.y0) - 10) < kMTextNear;  // else a line, 13.333 long
      EXPECT_NEAR(k.x0, glyph ? c.glyphX : c.x, kMTextNear);
      if (glyph) continue;
      from = std::min({from, k.y0, k.y1});
      to = std::max({to, k.y0, k.y1});
    }
    EXPECT_NEAR(from, c.from, kMTextNear);
    EXPECT_NEAR(to, c.to, kMTextNear);
  }
}

TEST_F(MTextLayout, ZeroValuesAndRightAngleSlantsAreIgnored) {
  ASSERT_EQ(draw(mtext("\\W0;\\Q90;w\\H0;\\Q-90;w", 10, 0)), 1);
  const std::vector<MTextBox> drawn = boxes();
  ASSERT_EQ(drawn.size(), 2u);
  for (const MTextBox& b : drawn) EXPECT_NEAR(b.height, 10, kMTextNear);
  EXPECT_NEAR(drawn[1].x - drawn[0].x, 10, kMTextNear);
  for (const MTextStroke& s : strokes()) {  // upright: no slant, no infinite shear
    if (std::abs(s.y1 - s.y0) > kMTextNear) {
      EXPECT_NEAR(s.x0, s.x1, kMTextNear);
    }
  }
}

TEST_F(MTextLayout, InlineColoursUseTheCallersColoursFor256And0) {
  ASSERT_EQ(draw(mtext("w\\C256;w\\C0;w\\C3;w{\\C4;w}w", 10, 0), 1, 7, 5), 1);
  std::vector<int32_t> colours;
  for (const RecordedCall& call : device.callsNamed("color")) colours.push_back(call.values.at(0));
  EXPECT_EQ(colours, (std::vector<int32_t>{1, 7, 5, 3, 4, 3}));
}

TEST_F(MTextLayout, StackedFractionsPutOnePartAboveTheOther) {
  ASSERT_EQ(draw(mtext("\\Sw/ww;w", 10, 0)), 1);
  const std::vector<MTextBox> drawn = boxes();
  // Lower part (two boxes) on the baseline; the bar; the upper part centred above it.
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_NEAR(drawn[0].x, 0, kMTextNear);
  EXPECT_NEAR(drawn[0].y, -10, kMTextNear);
  EXPECT_NEAR(drawn[1].x, 10, kMTextNear);
  const std::vector<MTextStroke> all = strokes();
  // The upper part centred in the block: x 5, above the lower part and a third of the height.
  bool upper = false, bar = false, after = false;
  for (size_t i = 0; i + 4 <= all.size(); ++i) {
    const double y = std::min(all[i].y0, all[i].y1);
    upper = upper || (std::abs(std::min(all[i].x0, all[i].x1) - 5) < kMTextNear && std::abs(y - (-10 + 10 + 10.0 / 3)) < kMTextNear);
  }
  for (const MTextStroke& s : all) {
    bar = bar || (std::abs(s.y0 - (-10 + 10 + 10.0 / 6)) < kMTextNear && std::abs(s.y1 - s.y0) < kMTextNear &&
                  std::abs(std::abs(s.x1 - s.x0) - 20) < kMTextNear);
    after = after || (std::abs(std::min(s.x0, s.x1) - 20) < kMTextNear && std::abs(std::min(s.y0, s.y1) + 10) < kMTextNear);
  }
  EXPECT_TRUE(upper);
  EXPECT_TRUE(bar);
  EXPECT_TRUE(after);  // the pen moved on by the stack's width
}

// The bar between a stack's parts is drawn by the frame alone: the glyph after it is drawn
// at the text's scale again, as the one before the stack is.
TEST_F(MTextLayout, AGlyphAfterAStackIsDrawnAtTheTextsScale) {
  ASSERT_EQ(draw(mtext("w\\Sw/w;w", 25, 0)), 1);
  const std::vector<MTextStroke> all = strokes();
  ASSERT_EQ(all.size(), 17u);  // a box, the two parts' boxes, the bar, a box
  for (const size_t first : {size_t{0}, all.size() - 4}) {
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (size_t k = first; k < first + 4; ++k) {
      minX = std::min({minX, all[k].x0, all[k].x1});
      maxX = std::max({maxX, all[k].x0, all[k].x1});
      minY = std::min({minY, all[k].y0, all[k].y1});
      maxY = std::max({maxY, all[k].y0, all[k].y1});
    }
    EXPECT_NEAR(minX, first == 0 ? 0 : 50, kMTextNear) << "box from stroke " << first;
    EXPECT_NEAR(maxX - minX, 25, kMTextNear) << "box from stroke " << first;
    EXPECT_NEAR(minY, -25, kMTextNear) << "box from stroke " << first;
    EXPECT_NEAR(maxY - minY, 25, kMTextNear) << "box from stroke " << first;
  }
}

// The reader of ASCII DXF files has made their "^ " a caret again: a blank after a stack's
// caret is the text's own, drawn whatever file the drawing came from.
TEST_F(MTextLayout, ABlankAfterAStackCaretIsKeptInEveryFormat) {
  for (const HctSourceFormat format : {kHctSourceDwg, kHctSourceDxf, kHctSourceBinaryDxf}) {
    SCOPED_TRACE(static_cast<int>(format));
    drawing->sourceFormat = format;
    device.clear();
    ASSERT_EQ(draw(mtext("\\Sw^ w;", 10, 0)), 1);
    const std::vector<MTextBox> drawn = boxes();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[0].x, 10, kMTextNear);  // the lower part (drawn first) after its blank
    EXPECT_NEAR(drawn[1].x, 0, kMTextNear);   // the upper part at the stack's left edge
  }
}

TEST_F(MTextLayout, AFrameRequestDrawsOneRectangleAroundTheNextMText) {
  hctMTextFrameRequest() = HctMTextFrameRequest{HctHandle{{0, 0, 0, 0, 0, 0, 0, 0x2A}}, 1.0};
  ASSERT_EQ(draw(mtext("ww", 10, 0)), 1);
  EXPECT_TRUE(hctHandleIsNull(hctMTextFrameRequest().handle));
  const std::vector<MTextStroke> drawn = strokes();
  ASSERT_EQ(drawn.size(), 12u);
  auto has = [&](double x0, double y0, double x1, double y1) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const MTextStroke& s) {
      return std::abs(s.x0 - x0) < kMTextNear && std::abs(s.y0 - y0) < kMTextNear && std::abs(s.x1 - x1) < kMTextNear &&
             std::abs(s.y1 - y1) < kMTextNear;
    });
  };
  EXPECT_TRUE(has(-1, -11, 21, -11));
  EXPECT_TRUE(has(21, -11, 21, 1));
  device.clear();
  ASSERT_EQ(draw(mtext("ww", 10, 0)), 1);
  EXPECT_EQ(strokes().size(), 8u);
}

// A multileader's request: after the text, in the colour and line weight it gives, the frame,
// or in place of it the underline from its leader's end along the text as far as the box's
// far bottom corner ("ww" is 20 wide and stands 10 high below the origin).
TEST_F(MTextLayout, AFrameRequestDrawsInItsColourAndWeightOrUnderlinesInstead) {
  struct Case {
    const char* name;
    uint8_t underline;
    HctPoint2d leaderEnd;
    double width;
    std::array<double, 4> mark;  // one stroke of what the request draws
    size_t strokes;
  };
  const Case cases[] = {
      {"the frame", kHctMTextUnderlineNone, {-3, -12}, 0, {-1, -11, 21, -11}, 4},
      {"a leader on the left", kHctMTextUnderlineToRight, {-3, -12}, 0, {-3, -12, 20, -12}, 1},
      {"as far as the reference width", kHctMTextUnderlineToRight, {-3, -12}, 30, {-3, -12, 30, -12}, 1},
      {"a leader on the right", kHctMTextUnderlineFromLeft, {25, -12}, 0, {0, -12, 25, -12}, 1},
  };
  hctSetRawLineweights(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hctSelectLineweight(drawing, 0);  // the text's own
    device.clear();
    hctMTextFrameRequest() = {HctHandle{{0, 0, 0, 0, 0, 0, 0, 0x2A}}, 1.0, 3, 50, c.underline, c.leaderEnd};
    ASSERT_EQ(draw(mtext("ww", 10, c.width)), 1);
    const std::vector<MTextStroke> drawn = strokes();
    ASSERT_EQ(drawn.size(), 8 + c.strokes);
    const auto has = [&](const std::array<double, 4>& w) {
      return std::any_of(drawn.begin() + 8, drawn.end(), [&](const MTextStroke& s) {
        return std::abs(s.x0 - w[0]) < kMTextNear && std::abs(s.y0 - w[1]) < kMTextNear &&
               std::abs(s.x1 - w[2]) < kMTextNear && std::abs(s.y1 - w[3]) < kMTextNear;
      });
    };
    EXPECT_TRUE(has(c.mark));
    // The colour and the weight are chosen after the text's eighth stroke, before the next.
    std::vector<std::string> between;
    size_t lines = 0;
    for (const RecordedCall& call : device.calls()) {
      if (call.name == "lineTo") ++lines;
      else if (lines == 8 && (call.name == "color" || call.name == "lineweight"))
        between.push_back(call.name + " " + std::to_string(call.values[0]));
    }
    EXPECT_EQ(between, (std::vector<std::string>{"color 3", "lineweight 50"}));
  }
  hctSetRawLineweights(0);
}

// Vertical text's frame goes around its columns where they are drawn: two columns 20 apart
// (ink 23.333 and 10 long) ending at the insertion point for a right attachment.
TEST_F(MTextLayout, AFrameRequestFramesVerticalTextsColumns) {
  hctMTextFrameRequest() = HctMTextFrameRequest{HctHandle{{0, 0, 0, 0, 0, 0, 0, 0x2A}}, 1.0};
  HctMTextData data = mtext("ww\\Pw", 10, 0, 3);
  data.drawingDirection = 3;
  ASSERT_EQ(draw(data), 1);
  const double bottom = -10 - 10 * 4.0 / 3 - 1;
  std::vector<MTextStroke> edges;
  for (const MTextStroke& s : strokes())
    if (std::abs(s.x0 - s.x1) > 25 || std::abs(s.y0 - s.y1) > 24) edges.push_back(s);  // longer than any glyph's
  ASSERT_EQ(edges.size(), 4u);
  for (const MTextStroke& e : edges) {
    for (const double x : {e.x0, e.x1})
      EXPECT_TRUE(std::abs(x + 31) < kMTextNear || std::abs(x - 1) < kMTextNear) << x;
    for (const double y : {e.y0, e.y1})
      EXPECT_TRUE(std::abs(y - bottom) < kMTextNear || std::abs(y - 1) < kMTextNear) << y;
  }
}

TEST_F(MTextLayout, ALineTakesAtLeastOneTokenWhenItsOnlyBreakIsItsStart) {
  // The only break opportunity is the blank at the paragraph start, and the text overflows
  // at a command: the line must go on rather than end empty again and again.
  ASSERT_EQ(draw(mtext(" www\\H5;w\\H10;www", 10, 15)), 1);
  EXPECT_EQ(boxes().size(), 7u);
}

TEST_F(MTextLayout, DamagedTextsDrawWhatTheyCan) {
  const char* texts[] = {"\\", "\\S", "\\S1/", "\\S1^", "{{{{{{{{{{{{", "}}}}w", "\\C99999999999;w",
                         "\\Fno-such-font;w", "\\A9;w", "%%", "\\M+5", "\\U+FFFF"};
  for (const char* text : texts) {
    device.clear();
    EXPECT_EQ(draw(mtext(text, 10, 20)), 1) << text;
  }
}

}  // namespace

namespace {

TEST_F(MTextLayout, LineFeedsAndColumnBreaksEndTheLineAsParagraphBreaksDo) {
  const double second = -10 - (10.0 / 3 + 10.0 / 3 + 10);
  for (const char* text : {"ww\\Pw", "ww\nw", "ww\r\nw", "ww\\Nw"}) {
    device.clear();
    ASSERT_EQ(draw(mtext(text, 10, 80)), 1);
    SCOPED_TRACE(text);
    expectBoxes(boxes(), {{0, -10}, {10, -10}, {0, second}});
  }
  // Words still wrap around a line feed.
  device.clear();
  ASSERT_EQ(draw(mtext("w\nwww www", 10, 50)), 1);
  const double third = second - (10.0 / 3 + 10.0 / 3 + 10);
  expectBoxes(boxes(), {{0, -10}, {0, second}, {10, second}, {20, second}, {0, third}, {10, third}, {20, third}});
}

// Vertical text (drawing direction 3, or a style with the vertical flag): a glyph without
// moves of its own for vertical text hangs centred below the pen, which then moves down by
// the height and a third; lines are columns 2 x height apart, left to right.
TEST_F(MTextLayout, VerticalTextPutsCharactersBelowOneAnother) {
  const HctHandle verticalStyle = addStyle("UPRIGHT", "layout", "", kHctStyleVertical);
  const double step = 10 * 4.0 / 3;
  for (const bool byStyle : {false, true}) {
    SCOPED_TRACE(byStyle ? "style" : "drawing direction");
    device.clear();
    HctMTextData data = mtext("ww\\Pw", 10, 0);
    if (byStyle) data.style = verticalStyle;
    else data.drawingDirection = 3;
    ASSERT_EQ(draw(data), 1);
    expectBoxes(boxes(), {{0, -10}, {0, -10 - step}, {20, -10}});
  }
}

// The attachment places vertical text's block of columns (two columns 20 apart, 30 wide in
// all) as a whole across, each column keeping its place in it; down, it places each column by
// its own length (23.333 and 10: the glyphs' ink) as it places each line of horizontal text
// across by its own width: a middle attachment raises it by half its length, a bottom one by
// all of it.
TEST_F(MTextLayout, VerticalTextsAttachmentPlacesItsColumnsAsOneBlock) {
  const double step = 10 * 4.0 / 3, longer = 10 + step;
  const struct Case {
    uint8_t attachment;
    double left;            // of the block
    double raise, raiseShorter;  // of the columns' tops
  } cases[] = {{1, 0, 0, 0},           {2, -15, 0, 0},         {3, -30, 0, 0},
               {4, 0, longer / 2, 5},  {8, -15, longer, 10},   {9, -30, longer, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attachment));
    device.clear();
    HctMTextData data = mtext("ww\\Pw", 10, 0, c.attachment);
    data.drawingDirection = 3;
    ASSERT_EQ(draw(data), 1);
    expectBoxes(boxes(), {{c.left, c.raise - 10}, {c.left, c.raise - 10 - step}, {c.left + 20, c.raiseShorter - 10}});
  }
}

}  // namespace
