// The visual style parts: enable flags, whole-part copies that keep exactly the source's bits
// and colour mode, comparisons, and the presets a style type loads.
#include "kit/gi/visual_style_parts.h"

#include <gtest/gtest.h>

#include <limits>

TEST(GiVisualStyle, EnableFlagsSwitchTheirBitsAndModesOnlyWhenAsked) {
  QvStaticRxObject<QvGiFaceStyleImpl> face;
  // With the enable argument false the value is stored but its bit stays off, so a value and its
  // bit can disagree.
  face.setOpacity(0.5, false);
  EXPECT_EQ(face.faceModifiers(), 0u);
  face.setSpecular(0.2, true);
  // Equality, not a bit test, shows that the opacity bit is still off after another setter has
  // switched on its own.
  EXPECT_EQ(face.faceModifiers(), kQvGiFaceSpecular);
  QvGiStyleColor red;
  red.setEntityColor(0xC3000001);
  // Enabling a colour selects a mode and not a bit: the mono colour set next replaces tint instead
  // of joining it.
  face.setTintColor(red, true);
  EXPECT_EQ(face.faceColorMode(), kQvGiFaceColorTint);
  face.setMonoColor(red, true);
  EXPECT_EQ(face.faceColorMode(), kQvGiFaceColorMono);

  QvStaticRxObject<QvGiEdgeStyleImpl> edge;
  edge.setHaloGap(3, true);
  edge.setEdgeWidth(2, true);
  edge.setJitter(1, false);
  EXPECT_EQ(edge.edgeModifiers(), kQvGiEdgeHaloGap | kQvGiEdgeWidth);
  edge.setEdgeModifier(kQvGiEdgeWidth, false);
  // A mask of several bits is met when at least one of them is set. The halo gap is still on and
  // the width is off, so the pair answers true and the width alone false.
  EXPECT_TRUE(edge.hasEdgeModifier(kQvGiEdgeHaloGap | kQvGiEdgeWidth));
  EXPECT_FALSE(edge.hasEdgeModifier(kQvGiEdgeWidth));
}

TEST(GiVisualStyle, CopiesKeepTheSourcesBitsAndColourMode) {
  QvStaticRxObject<QvGiVisualStyleRecord> source;
  QvGiFaceStyle& face = source.faceStyle();
  // The source is put in states that the enabling setters would not produce: an opacity without
  // its bit, and a mono colour written through its reference while the mode is tint. A copy that
  // went through those setters with enabling on would change the bits or the mode.
  face.setOpacity(0.5, false);
  face.setFaceColorMode(kQvGiFaceColorTint);
  face.monoColor().setEntityColor(0xC2102030);
  QvGiEdgeStyle& edge = source.edgeStyle();
  edge.setEdgeColor(QvGiStyleColor(), true);
  // This replaces the whole word, so whatever bit the edge colour switched on just before is gone
  // and only jitter remains.
  edge.setEdgeModifiers(kQvGiEdgeJitter);
  edge.setIntersectionLinetype(7);
  source.displayStyle().setDisplayValue(9);

  QvStaticRxObject<QvGiVisualStyleRecord> target;
  // The target begins with eight bits set, so a copy that merged modifiers instead of replacing
  // them would leave extra ones.
  target.edgeStyle().setEdgeModifiers(0xFF);
  target.copyFrom(source);
  EXPECT_DOUBLE_EQ(target.faceStyle().opacity(), 0.5);
  EXPECT_EQ(target.faceStyle().faceModifiers(), 0u);
  EXPECT_EQ(target.faceStyle().faceColorMode(), kQvGiFaceColorTint);
  EXPECT_EQ(target.faceStyle().monoColor().entityColor(), 0xC2102030u);
  EXPECT_EQ(target.edgeStyle().edgeModifiers(), kQvGiEdgeJitter);
  EXPECT_EQ(target.edgeStyle().intersectionLinetype(), 7);
  EXPECT_EQ(target.displayStyle().displayValue(), 9);
  EXPECT_TRUE(target.isEqualTo(source));
}

TEST(GiVisualStyle, ComparisonsTakeColoursByWordAndNaNsAsEqual) {
  QvStaticRxObject<QvGiFaceStyleImpl> a, b;
  // NaN differs from itself under the ordinary operator, so a plain comparison of opacities would
  // call these two equal parts different.
  a.setOpacity(std::numeric_limits<double>::quiet_NaN(), false);
  b.setOpacity(std::numeric_limits<double>::quiet_NaN(), false);
  EXPECT_TRUE(a.isEqualTo(b));

  QvStaticRxObject<QvGiEdgeStyleImpl> c, d;
  // The names differ while the colour words are the same, and the words alone decide.
  c.edgeColor().colorName = u"one";
  d.edgeColor().colorName = u"two";
  EXPECT_TRUE(c.isEqualTo(d));
  // One differing plain field is enough to break equality, which shows that the match above was
  // not an answer given to any pair.
  d.setEdgeStyleApply(1);
  EXPECT_FALSE(c.isEqualTo(d));

  QvStaticRxObject<QvGiDisplayStyleImpl> e, f;
  f.setBrightness(0.5);
  EXPECT_FALSE(e.isEqualTo(f));
}

TEST(GiVisualStyle, EachTypeLoadsItsPreset) {
  // The rows below are filled by position, so a field moved or inserted here shifts the meaning of
  // every later column.
  struct Case {
    std::int32_t type;
    std::int32_t lightingModel, lightingQuality, colorMode;
    double specular;
    std::uint32_t faceModifiers;
    std::int32_t edgeModel;
    std::uint32_t edgeStyles;
    std::int32_t obscuredLinetype;
    double creaseAngle;
    std::uint32_t edgeModifiers, edgeColor;
    std::int16_t silhouetteWidth;
    std::uint32_t settings;
    double brightness;
  };
  // A specular of 30 goes with face modifiers 2, and -30 with 0. The rows skip type 10, which has
  // no preset.
  const Case cases[] = {
      {0, 2, 1, 1, 30.0, 2, 0, 4, 1, 1.0, 8, 0xC3000007, 5, 13, 0.0},
      {1, 2, 1, 1, 30.0, 2, 1, 4, 1, 1.0, 0, 0xC8000000, 5, 13, 0.0},
      {2, 2, 2, 1, 30.0, 2, 0, 4, 1, 1.0, 0, 0xC3000007, 5, 13, 0.0},
      {3, 2, 2, 1, 30.0, 2, 1, 4, 1, 1.0, 0, 0xC8000000, 5, 13, 0.0},
      {4, 0, 2, 0, -30.0, 0, 1, 4, 1, 1.0, 0, 0xC8000000, 5, 1, 0.0},
      {5, 0, 2, 0, -30.0, 0, 1, 4, 1, 1.0, 0, 0xC8000000, 5, 1, 0.0},
      {6, 1, 2, 2, -30.0, 0, 2, 2, 2, 40.0, 0, 0xC8000000, 3, 1, 0.0},
      {7, 1, 0, 1, -30.0, 0, 0, 4, 1, 1.0, 8, 0xC3000007, 5, 1, 0.0},
      {8, 2, 2, 0, -30.0, 0, 1, 0, 1, 1.0, 8, 0xC2787878, 5, 13, 0.0},
      {9, 3, 2, 0, -30.0, 0, 2, 2, 1, 40.0, 8, 0xC3000007, 3, 1, 0.0},
      {11, 2, 2, 0, -30.0, 0, 1, 4, 1, 1.0, 8, 0xC3000007, 5, 1, -50.0},
      {12, 2, 2, 0, -30.0, 0, 1, 4, 1, 1.0, 8, 0xC3000007, 5, 1, 50.0},
      {13, 2, 2, 0, -30.0, 0, 1, 4, 1, 1.0, 12, 0xC3000007, 5, 1, 0.0},
      {14, 2, 2, 0, -30.0, 0, 1, 4, 7, 1.0, 8, 0xC3000007, 5, 1, 0.0},
      {15, 2, 2, 0, -30.0, 0, 1, 4, 1, 1.0, 8, 0xC3000007, 5, 1, 0.0},
      {16, 2, 2, 3, -30.0, 0, 1, 4, 1, 1.0, 8, 0xC2808080, 5, 1, 0.0},
  };
  for (const Case& c : cases) {
    QvStaticRxObject<QvGiVisualStyleRecord> style;
    // A gap of 4 with its bit on is planted first. Afterwards the gap must be 0 and the modifiers
    // exactly those of the row, so a preset has to overwrite earlier settings.
    style.edgeStyle().setHaloGap(4, true);
    style.configureForType(c.type);
    const QvGiFaceStyle& face = style.faceStyle();
    const QvGiEdgeStyle& edge = style.edgeStyle();
    const QvGiDisplayStyle& display = style.displayStyle();
    // The type is added to each failure message in this pass, since the checks themselves do not
    // name their row.
    SCOPED_TRACE(c.type);
    EXPECT_EQ(face.lightingModel(), c.lightingModel);
    EXPECT_EQ(face.lightingQuality(), c.lightingQuality);
    EXPECT_EQ(face.faceColorMode(), c.colorMode);
    // The same negative opacity is expected for all types, although no row has more than the value
    // 2 in its face modifiers.
    EXPECT_DOUBLE_EQ(face.opacity(), -0.6);
    EXPECT_DOUBLE_EQ(face.specular(), c.specular);
    EXPECT_EQ(face.monoColor().entityColor(), c.type == 16 ? 0xC2808080u : 0xC2FFFFFFu);
    EXPECT_EQ(face.faceModifiers(), c.faceModifiers);
    EXPECT_EQ(edge.edgeModel(), c.edgeModel);
    EXPECT_EQ(edge.edgeStyles(), c.edgeStyles);
    EXPECT_EQ(edge.obscuredLinetype(), c.obscuredLinetype);
    // Type 14 is the one exception here, and its row has 7 for the obscured linetype as well.
    EXPECT_EQ(edge.intersectionLinetype(), c.type == 14 ? 7 : 1);
    EXPECT_DOUBLE_EQ(edge.creaseAngle(), c.creaseAngle);
    EXPECT_EQ(edge.edgeModifiers(), c.edgeModifiers);
    EXPECT_EQ(edge.edgeColor().entityColor(), c.edgeColor);
    EXPECT_EQ(edge.silhouetteWidth(), c.silhouetteWidth);
    // From here to the edge opacity the expected values do not depend on the type, so they are
    // written out instead of taking columns in the table.
    EXPECT_EQ(edge.intersectionColor().entityColor(), 0xC3000007u);
    EXPECT_EQ(edge.obscuredColor().entityColor(), 0xC8000000u);
    EXPECT_EQ(edge.silhouetteColor().entityColor(), 0xC3000007u);
    EXPECT_EQ(edge.haloGap(), 0);
    EXPECT_EQ(edge.overhang(), 6);
    EXPECT_EQ(edge.jitter(), 2);
    EXPECT_EQ(edge.edgeWidth(), 1);
    EXPECT_DOUBLE_EQ(edge.edgeOpacity(), 1.0);
    EXPECT_EQ(display.displaySettings(), c.settings);
    EXPECT_DOUBLE_EQ(display.brightness(), c.brightness);
  }
}

TEST(GiVisualStyle, TypesWithoutAPresetChangeNothing) {
  // The values are the gap inside the known range, the first number past its end and one below its
  // start.
  for (std::int32_t type : {10, 17, -1}) {
    QvStaticRxObject<QvGiVisualStyleRecord> style, untouched;
    style.configureForType(type);
    EXPECT_TRUE(style.isEqualTo(untouched)) << type;
    // Presets set jitter to 2, so a 1 shows that not even the part shared by all presets was
    // applied.
    EXPECT_EQ(style.edgeStyle().jitter(), 1);
  }
}
