// The default drawing context: the default text style it fills, its class registered under
// the drawing context without a creation function, and text and shapes measured and drawn
// through the fonts the style holds.
#include "kit/gi/fonts/default_context.h"

#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/gi/tests/recording_world_draw.h"
#include "kit/gi/text_style.h"
#include "kit/rx/rx_class.h"

namespace {

class Context : public QvGiDefaultContext {
 public:
  void setDatabaseFlag24(bool) override {}
  QvRxObject* hostObject() const override { return nullptr; }
  void setHostObject(QvRxObject*) override {}
};

using DefaultContextTest = FontTest;

TEST_F(DefaultContextTest, FillsTheDefaultStyleAndAnswersTheDefaults) {
  QvStaticRxObject<Context> context;
  QvGiTextStyle style;
  style.set(QvString(u"other.shx"), QvString(u"big.shx"), 5.0, 2.0, 0.3, 3.0, true, true, true,
            true, true);
  style.setFontLoaded(true);
  context.fillDefaultTextStyle(style);
  EXPECT_EQ(style.fileName(), QvString(u"simplex.shx"));
  EXPECT_TRUE(style.bigFontFileName().isEmpty());
  EXPECT_EQ(style.textSize(), 1.0);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.obliquingAngle(), 0.0);
  EXPECT_EQ(style.trackingFactor(), 1.0) << "tracking 0 is stored as 1";
  EXPECT_EQ(style.flags(), QvGiTextStyle::kByFileName);
  EXPECT_FALSE(context.databaseFlag24());

  const QvRxClass* cls = QvGiDefaultContext::staticClass();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->parentClass(), QvGiContext::staticClass());
  EXPECT_EQ(context.runtimeClass(), cls);
  EXPECT_TRUE(QvSmartPtr<QvGiContext>::cast(&context));
}

// An empty text measures as the origin; a shape is its glyph box; sized text reaches the
// draw's geometry as raw styled text.
TEST_F(DefaultContextTest, MeasuresAndHandsOnText) {
  QvStaticRxObject<Context> context;
  const QvSmartPtr<QvShxFont> font =
      shxFont("*0,4,t\n10,2,0\n*65,7,A\n1,8,(4,0),8,(0,10),2,8,(2,-10),0\n");
  ASSERT_TRUE(font);
  QvGiTextStyle style;
  style.setLoadedFont(QvSmartPtr<QvRxObject>(font.get()));
  style.setFontLoaded(true);
  style.setTextSize(2.0);
  style.setBackward(true);
  QvGePoint3d low(1, 1, 1), high(1, 1, 1), end(1, 1, 1);
  context.textExtents(style, u"", -1, false, low, high, &end);
  EXPECT_EQ(low.x, 0.0);
  EXPECT_EQ(high.y, 0.0);
  EXPECT_EQ(end.x, 0.0);
  context.shapeExtents(style, 'A', low, high);
  EXPECT_NEAR(low.x, 0.0, 1e-12) << "never mirrored";
  EXPECT_NEAR(high.x, 0.8, 1e-12);
  EXPECT_NEAR(high.y, 2.0, 1e-12);

  QvGiRecordingWorldDraw draw;
  QvGePoint3d pen;
  context.drawShapeSimple(draw, pen, 'A', style);
  EXPECT_EQ(draw.drawn, (std::vector<std::string>{"L 0,0 -0.8,0", "L -0.8,0 -0.8,2"}))
      << "drawn mirrored";
  context.drawTextSized(draw, {}, 3.0, 1.0, 0.0, QvString(u"A"));
  ASSERT_EQ(draw.texts.size(), 1u);
  EXPECT_TRUE(draw.texts[0].raw);
  EXPECT_EQ(draw.texts[0].style.textSize(), 3.0);
}

}  // namespace
