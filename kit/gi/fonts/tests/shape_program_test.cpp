// Shape programs run into glyphs: strokes, octant and bulge arcs, vertical-only commands, the
// scale carried to the next character, the "?" stand-in, and the bounds that keep damaged
// programs finite.
#include "kit/gi/fonts/shape_program.h"
#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/rx/rx_messages.h"

namespace {

constexpr std::uint8_t kVertical = QvFontDrawOptions::kVertical;
constexpr std::uint8_t kMeasure = QvFontDrawOptions::kMeasureOnly;

struct Drawn {
  QvResultCode result = 0;
  QvGePoint2d advance;
  std::vector<std::string> geometry;
};

Drawn drawCode(QvFont& font, std::uint32_t code, std::uint8_t flags = 0, double tracking = 1.0) {
  RecordingSink sink;
  Drawn out;
  out.result = font.drawCharacter(code, out.advance, &sink, {flags, tracking});
  out.geometry = sink.drawn;
  return out;
}

// A font holding one shape, code 65, with the program bytes (the .shp byte list).
QvSmartPtr<QvShxFont> oneShape(const std::string& program) {
  return shxFont("*0,4,test\n10,2,0,0\n*65,9,A\n" + program + "\n");
}

class ShapeProgramTest : public FontTest {};

TEST_F(ShapeProgramTest, ProgramsDrawTheStrokesAndArcsTheyDefine) {
  const struct {
    const char* program;
    std::vector<std::string> geometry;
    QvGePoint2d advance;
  } cases[] = {
      // A vector of length 1 upwards.
      {"1,014,0", {"L 0,0 0,1"}, {0, 1}},
      // A pen-up vector moves without drawing.
      {"2,010,1,010,0", {"L 1,0 2,0"}, {2, 0}},
      // Every vector is a polyline of its own; the directions between the axes go half a step.
      {"013,031,0", {"L 0,0 0.5,1", "L 0.5,1 3.5,2.5"}, {3.5, 2.5}},
      // Code 9: one polyline for the whole list.
      {"9,(2,0),(0,3),(-2,0),(0,0),0", {"L 0,0 2,0 2,3 0,3"}, {0, 3}},
      // Push, move, pop: the pen jumps back without drawing.
      {"5,8,(4,4),6,8,(1,0),0", {"L 0,0 4,4", "L 0,0 1,0"}, {1, 0}},
      // The scale: divided by 2, the move of 4 goes 2; multiplied by 3 it goes 6.
      {"3,2,8,(4,0),4,3,8,(0,4),3,3,0", {"L 0,0 2,0", "L 2,0 2,6"}, {2, 6}},
      // Octant arc of radius 1 over 8 octants: a full circle left of the pen.
      {"10,(1,0),0", {"C -1,0 1"}, {0, 0}},
      // Clockwise from octant 0 over 4: the lower half circle, the pen ends at (-2, 0).
      {"10,(1,-04),0", {"A -2,0 -1,-1 0,0"}, {-2, 0}},
      // Bulge 127 over a chord of 10: the half circle below it, centre (5, 0).
      {"12,(10,0,127),0", {"A 0,0 5,-5 10,0"}, {10, 0}},
      // A negative bulge bends the other way.
      {"12,(10,0,-127),0", {"A 10,0 5,5 0,0"}, {10, 0}},
      // Code 13: bulge segments, a straight one among them, up to the pair (0, 0).
      {"13,(4,0,0),(0,4,127),(0,0),0", {"L 0,0 4,0", "A 4,0 6,2 4,4"}, {4, 4}},
      // A zero divisor leaves the scale alone.
      {"3,0,8,(3,0),0", {"L 0,0 3,0"}, {3, 0}},
      // A vector of length 0 records two equal points.
      {"1,00F,0", {"L 0,0 0,0"}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    QvSmartPtr<QvShxFont> font = oneShape(c.program);
    ASSERT_TRUE(font);
    const Drawn drawn = drawCode(*font, 65);
    EXPECT_EQ(drawn.result, 0u);
    EXPECT_EQ(drawn.geometry, c.geometry);
    EXPECT_NEAR(drawn.advance.x, c.advance.x, 1e-9);
    EXPECT_NEAR(drawn.advance.y, c.advance.y, 1e-9);
  }
}

TEST_F(ShapeProgramTest, ExtentsCountPenUpMovesOnlyWhenMeasuring) {
  const struct {
    const char* program;
    std::uint8_t flags;
    QvGePoint2d min, max;
  } cases[] = {
      {"2,010,1,010,0", 0, {1, 0}, {2, 0}},
      {"2,010,1,010,0", kMeasure, {0, 0}, {2, 0}},
      {"2,8,(10,0),0", 0, {0, 0}, {0, 0}},
      {"2,8,(10,0),0", kMeasure, {0, 0}, {10, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.program << " flags " << int(c.flags));
    QvSmartPtr<QvShxFont> font = oneShape(c.program);
    const QvShxGlyph* glyph = font->cachedGlyph(65, {c.flags, 1.0}, false);
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->extentsMin.isWithinTolerance(c.min));
    EXPECT_TRUE(glyph->extentsMax.isWithinTolerance(c.max));
  }
}

TEST_F(ShapeProgramTest, VerticalOnlyCommandsRunOnlyInVerticalText) {
  QvSmartPtr<QvShxFont> font = oneShape("14,8,(0,-10),8,(2,0),0");
  EXPECT_EQ(drawCode(*font, 65).geometry, (std::vector<std::string>{"L 0,0 2,0"}));
  EXPECT_EQ(drawCode(*font, 65, kVertical).geometry,
            (std::vector<std::string>{"L 0,0 0,-10", "L 0,-10 2,-10"}));
  // A skipped command takes its operands along, whatever their length.
  QvSmartPtr<QvShxFont> skips = oneShape("14,9,(1,1),(2,2),(0,0),14,13,(1,0,5),(0,0),8,(1,0),0");
  EXPECT_EQ(drawCode(*skips, 65).geometry, (std::vector<std::string>{"L 0,0 1,0"}));
}

TEST_F(ShapeProgramTest, UnderlineOverlineAndTrackingFollowTheAdvance) {
  QvSmartPtr<QvShxFont> font = oneShape("8,(10,0),0");
  const Drawn drawn = drawCode(
      *font, 65, QvFontDrawOptions::kUnderline | QvFontDrawOptions::kOverline, 1.5);
  // Ascent 10: lines at -2 and 12, shifted left by 1.5.
  EXPECT_EQ(drawn.geometry,
            (std::vector<std::string>{"L 0,0 10,0", "L -1.5,-2 8.5,-2", "L -1.5,12 8.5,12"}));
  EXPECT_DOUBLE_EQ(drawn.advance.x, 15.0);
}

TEST_F(ShapeProgramTest, AScaleLeftOverCarriesToTheNextCharacterUntilTheClosingCall) {
  QvSmartPtr<QvShxFont> font =
      shxFont("*0,4,t\n10,2,0,0\n*65,3,A\n8,(4,0),3,2,0\n*66,3,B\n8,(4,0),0\n");
  EXPECT_EQ(drawCode(*font, 65).geometry, (std::vector<std::string>{"L 0,0 4,0"}));
  EXPECT_EQ(drawCode(*font, 66).geometry, (std::vector<std::string>{"L 0,0 2,0"}));
  drawCode(*font, 0);  // the closing call of the text
  EXPECT_EQ(drawCode(*font, 66).geometry, (std::vector<std::string>{"L 0,0 4,0"}));
}

TEST_F(ShapeProgramTest, AMissingCharacterDrawsTheQuestionMarkOrNothing) {
  QvSmartPtr<QvShxFont> withQuestion = shxFont("*63,3,Q\n8,(1,1),0\n");
  EXPECT_EQ(drawCode(*withQuestion, 66).geometry, (std::vector<std::string>{"L 0,0 1,1"}));
  QvSmartPtr<QvShxFont> without = oneShape("8,(1,1),0");
  const Drawn drawn = drawCode(*without, 66);
  EXPECT_EQ(drawn.result, eQvCharacterNotFound);
  EXPECT_TRUE(drawn.geometry.empty());
  EXPECT_TRUE(drawn.advance.isWithinTolerance(QvGePoint2d()));
}

TEST_F(ShapeProgramTest, SubShapesDrawAndAMissingOneEndsTheProgram) {
  QvSmartPtr<QvShxFont> font = shxFont(
      "*65,3,A\n8,(1,0),7,66,8,(0,1),0\n*66,3,B\n8,(2,0),0\n*67,3,C\n8,(1,0),7,99,8,(0,1),0\n");
  EXPECT_EQ(drawCode(*font, 65).geometry,
            (std::vector<std::string>{"L 0,0 1,0", "L 1,0 3,0", "L 3,0 3,1"}));
  // The glyph keeps what was drawn before the missing sub-shape; its advance stays (0, 0).
  const Drawn broken = drawCode(*font, 67);
  EXPECT_EQ(broken.geometry, (std::vector<std::string>{"L 0,0 1,0"}));
  EXPECT_TRUE(broken.advance.isWithinTolerance(QvGePoint2d()));
}

// Programs that would run without end or grow without bound: each stops and keeps what it drew
// up to there.
TEST_F(ShapeProgramTest, DamagedProgramsAreBounded) {
  std::string pushes = "8,(1,0)";
  for (std::size_t i = 0; i < kQvShxMaxPositionStack + 10; ++i) pushes += ",5";
  pushes += ",8,(0,1),0";
  std::string deep;  // 30 shapes, each drawing and calling the next
  for (int i = 0; i < 30; ++i)
    deep += "*" + std::to_string(65 + i) + ",3,x\n8,(1,0),7," + std::to_string(66 + i) + ",0\n";
  std::string fanOut;  // 8 levels, each calling the next 200 times; the last moves pen-up
  for (int level = 0; level < 8; ++level) {
    fanOut += "*" + std::to_string(65 + level) + ",3,x\n";
    for (int i = 0; i < 200; ++i) fanOut += "7," + std::to_string(66 + level) + ",";
    fanOut += "0\n";
  }
  fanOut += "*73,3,x\n2,8,(1,0),0\n";
  std::string overflowing = "8,(1,0)";  // 255 to the 140th is past any double
  for (int i = 0; i < 140; ++i) overflowing += ",4,255";
  overflowing += ",8,(0,1),0";
  std::string large = "8,(1,0),4,255,4,255,4,255,4,255,8,(0,1),0";  // 255 to the 4th is past the bound
  const struct {
    const char* what;
    std::string shp;
    std::size_t polylines;
  } cases[] = {
      {"a push beyond the stack's bound ends the program", "*65,3,A\n" + pushes + "\n", 1},
      {"a sub-shape calling itself", "*65,3,A\n8,(1,0),7,65,0\n", 1},
      {"two sub-shapes calling each other", "*65,3,A\n8,(1,0),7,66,0\n*66,3,B\n8,(0,1),7,65,0\n", 2},
      {"sub-shapes nested beyond the bound", deep, std::size_t(kQvShxMaxSubShapeNesting)},
      {"a fan-out of sub-shapes beyond the step budget", fanOut, 0},
      {"a scale multiplied past any finite number", "*65,3,A\n" + overflowing + "\n", 1},
      {"a scale multiplied past the bound", "*65,3,A\n" + large + "\n", 1},
      {"a scale within the bound", "*65,3,A\n8,(1,0),4,255,4,255,8,(0,1),0\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvSmartPtr<QvShxFont> font = shxFont(c.shp);
    const Drawn drawn = drawCode(*font, 65);
    EXPECT_EQ(drawn.geometry.size(), c.polylines) << ::testing::PrintToString(drawn.geometry);
  }
  // Nothing of a scale past the bound carries to the next character.
  QvSmartPtr<QvShxFont> font = shxFont("*65,3,A\n" + large + "\n*66,3,B\n8,(4,0),0\n");
  drawCode(*font, 65);
  EXPECT_EQ(drawCode(*font, 66).geometry, (std::vector<std::string>{"L 0,0 4,0"}));
}

}  // namespace
