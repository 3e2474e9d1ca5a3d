// Shapes and sized text through a database's drawing context: shape codes drawn by the style's
// fonts through the draw, a shape measured by its glyph box, sized text handed to the draw's
// geometry as raw styled text with a style of its own.
#include <gtest/gtest.h>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/gi/fonts/builtin_fonts.h"
#include "kit/gi/fonts/font_classes.h"
#include "kit/gi/tests/recording_world_draw.h"
#include "kit/gi/text_style.h"

namespace {

// Runs a drawing context against the built-in text font, so what shapes draw and measure can be
// compared with the same characters handled as text.
class DrawingContextShapesTest : public EntityTest {
 protected:
  // The font classes are registered only after the base has set itself up. TearDown goes in the
  // reverse order, so they are unregistered while the base's set-up still stands.
  void SetUp() override {
    EntityTest::SetUp();
    qvRegisterFontClasses();
  }
  void TearDown() override {
    qvUnregisterFontClasses();
    EntityTest::TearDown();
  }
  // The font object is put into the style directly and flagged as loaded, rather than named for a
  // lookup.
  QvGiTextStyle builtInStyle(double size) {
    QvGiTextStyle style;
    style.setLoadedFont(QvSmartPtr<QvRxObject>(qvBuiltInTextFont().get()));
    style.setFontLoaded(true);
    style.setTextSize(size);
    return style;
  }
  // No database is attached to this context; the tests give it a style, or sizes, with each call.
  QvStaticRxObject<QvGiContextForDbDatabase> context_;
};

TEST_F(DrawingContextShapesTest, AShapesExtentsAreItsGlyphBox) {
  const QvGiTextStyle style = builtInStyle(2.0);
  // Both corners start at 5, so a corner the call failed to write would not match the text's box.
  QvGePoint3d low(5, 5, 5), high(5, 5, 5);
  context_.shapeExtents(style, 'L', low, high);
  QvGePoint3d textLow, textHigh;
  const char16_t l = u'L';
  context_.textExtents(style, &l, 1, true, textLow, textHigh, nullptr);
  EXPECT_LT(low.x, high.x);
  EXPECT_LT(low.y, high.y);
  EXPECT_NEAR(high.y, 2.0, 0.2) << "an L stands about the text size tall";
  EXPECT_EQ(low.x, textLow.x);
  EXPECT_EQ(high.x, textHigh.x);
  EXPECT_EQ(high.y, textHigh.y);
  // A blank inks nothing: both corners at the origin.
  context_.shapeExtents(style, ' ', low, high);
  EXPECT_EQ(low.x, 0.0);
  EXPECT_EQ(high.x, 0.0);
  EXPECT_EQ(high.y, 0.0);
}

TEST_F(DrawingContextShapesTest, ShapeCodesDrawThroughTheDraw) {
  const QvGiTextStyle style = builtInStyle(2.0);
  QvGiRecordingWorldDraw one, two;
  QvGePoint3d endOne, endTwo;
  context_.drawShapeSimple(one, endOne, 'L', style);
  // The count of -1 below makes the closing 0 end the list, so two shapes are drawn and the end
  // point moves twice as far.
  const std::int32_t codes[] = {'L', 'L', 0};
  context_.drawShape(two, endTwo, codes, -1, style, 0);
  ASSERT_FALSE(one.drawn.empty());
  EXPECT_EQ(two.drawn.size(), 2 * one.drawn.size());
  EXPECT_GT(endOne.x, 0.0);
  EXPECT_NEAR(endTwo.x, 2 * endOne.x, 1e-9);
  // One shape has to advance the pen exactly as far as the same character measured as text.
  QvGePoint3d measuredEnd, low, high;
  const char16_t l = u'L';
  context_.textExtents(style, &l, 1, true, low, high, &measuredEnd);
  EXPECT_NEAR(endOne.x, measuredEnd.x, 1e-9);
}

TEST_F(DrawingContextShapesTest, SizedTextGoesToTheGeometryAsRawStyledText) {
  QvGiRecordingWorldDraw draw;
  // The width factor of -1 is passed on purpose: the style must end up with 1, while the size 2.5
  // and the angle 0.1 arrive unchanged.
  context_.drawTextSized(draw, {1, 2, 3}, 2.5, -1.0, 0.1, QvString(u"Hi"));
  ASSERT_EQ(draw.texts.size(), 1u);
  const QvGiRecordingWorldDraw::StyledText& t = draw.texts[0];
  EXPECT_EQ(t.position.y, 2.0);
  EXPECT_EQ(t.normal.z, 1.0);
  EXPECT_EQ(t.direction.x, 1.0);
  EXPECT_EQ(t.text, u"Hi");
  EXPECT_EQ(t.count, -1);
  EXPECT_TRUE(t.raw);
  EXPECT_EQ(t.style.textSize(), 2.5);
  EXPECT_EQ(t.style.xScale(), 1.0) << "the style's rule for a width factor not above 0";
  EXPECT_EQ(t.style.obliquingAngle(), 0.1);
  EXPECT_TRUE(t.style.isFontLoaded());
}

}  // namespace
