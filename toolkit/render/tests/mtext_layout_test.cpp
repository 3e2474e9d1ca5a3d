// MText layout: wrapping at blanks, line spacing, placement by attachment point, the group
// stack, inline colours, stacked fractions, the frame request and texts that must end.
#include <algorithm>
#include <cmath>
#include <map>

#include "toolkit/core/entity_records.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/tests/text_render_support.h"

namespace {

using MTextStroke = text_render::Stroke;


// Device units are whole numbers: positions agree within two of them.
constexpr double kMTextNear = 2.0 / text_render::kDeviceScale;

// 'w' is a 10 x 10 box that advances 10; a blank advances 10; 'i' is an upright stroke
// 10 high that advances 10. At height 10 one unit is one drawing unit.
const std::vector<text_render::ShapeSpec>& mtextShapes() {
  static const std::vector<text_render::ShapeSpec> shapes = {
      {32, "space", "2,8,(10,0),0"},
      {105, "i", "1,8,(0,10),2,8,(10,-10),0"},
      {119, "w", "1,8,(10,0),8,(0,10),8,(-10,0),8,(0,-10),2,8,(10,0),0"},
      {47, "slash", "1,8,(10,10),2,8,(0,-10),0"},
  };
  return shapes;
}

// The lower left corner and height of one drawn 'w' box.
struct MTextBox {
  double x, y, height;
};

class MTextLayout : public text_render::TextRenderTest {
 protected:
  void SetUp() override {
    text_render::TextRenderTest::SetUp();
    addFont("layout.shx", text_render::shpText(10, 0, mtextShapes()));
    style = addStyle("LAYOUT", "layout");
  }
  void TearDown() override {
    hctMTextFrameRequest() = HctMTextFrameRequest{};
    text_render::TextRenderTest::TearDown();
  }

  HctMTextData mtext(const char* text, double height, double width, uint8_t attachment = 1) const {
    HctMTextData data{};
    std::strncpy(data.shortText, text, sizeof data.shortText - 1);
    data.textHeight = height;
    data.rectangleWidth = width;
    data.attachment = attachment;
    data.drawingDirection = 1;
    data.lineSpacingStyle = 1;
    data.lineSpacingFactor = 1.0;
    data.xAxisDirection = HctPoint3d{1, 0, 0};
    data.style = style;
    return data;
  }

  int32_t draw(const HctMTextData& data, int16_t colour = 1, int16_t byLayer = 7, int16_t byBlock = 5) {
    HctMatrix identity;
    hctMatrixSetIdentity(&identity);
    return hctDrawMText(drawing, data, identity, colour, byLayer, byBlock, 1);
  }

  // The 'w' boxes drawn, in drawing order: every four strokes of a closed square.
  std::vector<MTextBox> boxes() const {
    std::vector<MTextBox> out;
    const std::vector<MTextStroke> drawn = strokes();
    for (size_t i = 0; i + 4 <= drawn.size(); i += 4) {
      double minX = 1e300, minY = 1e300, maxY = -1e300;
      for (size_t k = i; k < i + 4; ++k)
        for (const double y : {drawn[k].y0, drawn[k].y1}) {
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      for (size_t k = i; k < i + 4; ++k) minX = std::min({minX, drawn[k].x0, drawn[k].x1});
      out.push_back(MTextBox{minX, minY, maxY - minY});
    }
    return out;
  }

  static void expectBoxes(const std::vector<MTextBox>& got, const std::vector<std::pair<double, double>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].first, kMTextNear) << "box " << i;
      EXPECT_NEAR(got[i].y, want[i].second, kMTextNear) << "box " << i;
    }
  }

  HctHandle style{};
};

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

TEST_F(MTextLayout, ZeroValuesAndRightAngleSlantsAreIgnored) {
  ASSERT_EQ(draw(mtext("\\W0;\\Q90;w\\H0;\\Q-90;w", 10, 0)), 1);
  const std::vector<MTextBox> drawn = boxes();
  ASSERT_EQ(drawn.size(), 2u);
  for (const MTextBox& b : drawn) EXPECT_NEAR(b.height, 10, kMTextNear);
  EXPECT_NEAR(drawn[1].x - drawn[0].x, 10, kMTextNear);
  for (const MTextStroke& s : strokes())  // upright: no slant, no infinite shear
    if (std::abs(s.y1 - s.y0) > kMTextNear) EXPECT_NEAR(s.x0, s.x1, kMTextNear);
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
