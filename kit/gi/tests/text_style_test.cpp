// The drawing text style's setters keep their values inside the windows the renderer needs.
#include "kit/gi/text_style.h"

#include <gtest/gtest.h>

#include "kit/gi/font.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// It stands for a loaded object that is no font, so a style has to hold it and still answer null
// when asked for a font.
class PlainObject : public QvRxObject {};

// The least a concrete font needs: no kind flags and no shapes, since the tests below compare only
// its address.
class PlainFont : public QvFont {
 public:
  std::uint32_t kindFlags() const override { return 0; }
  bool hasShape(std::uint32_t) const override { return false; }
};

// A font whose first root object is no font's: handed over as that root, it is a font only
// at another address.
class FontBehindAnotherRoot : public PlainObject, public PlainFont {};

}  // namespace

// The loaded objects answer as fonts only when they are fonts, each for its own slot, and a
// copy of the style answers the same.
TEST(GiTextStyle, LoadedObjectsAnswerAsFontsWhenTheyAreFonts) {
  // The three objects are static so that they outlive the styles, which hold them through smart
  // pointers.
  static QvStaticRxObject<PlainObject> plain;
  static QvStaticRxObject<PlainFont> font;
  static QvStaticRxObject<FontBehindAnotherRoot> behind;
  struct Case {
    const char* name;
    QvRxObject* loaded;
    const QvFont* asFont;
  };
  // The last row has two root objects, so the cast names the first one; a plain conversion to the
  // root would be ambiguous. The expected font pointer is then a different address from the loaded
  // one, which a mere reinterpretation of the pointer would get wrong.
  const Case cases[] = {
      {"none", nullptr, nullptr},
      {"no font", &plain, nullptr},
      {"font", &font, &font},
      {"font behind another root", static_cast<PlainObject*>(&behind), static_cast<const QvFont*>(&behind)},
  };
  // All 16 pairings run, so a slot that answered from its neighbour's object would show up.
  for (const Case& main : cases) {
    for (const Case& big : cases) {
      QvGiTextStyle style;
      // Both slots start with a real font. A following null or non-font must therefore replace a
      // font answer already in place, not merely leave an empty one.
      style.setLoadedFont(QvSmartPtr<QvRxObject>(&font));
      style.setLoadedBigFont(QvSmartPtr<QvRxObject>(&font));
      style.setLoadedFont(QvSmartPtr<QvRxObject>(main.loaded));
      style.setLoadedBigFont(QvSmartPtr<QvRxObject>(big.loaded));
      // Copy construction and assignment are separate paths, and both must carry the font answers
      // along with the objects.
      const QvGiTextStyle copy(style);
      QvGiTextStyle assigned;
      assigned = style;
      const QvGiTextStyle* const styles[] = {&style, &copy, &assigned};
      for (const QvGiTextStyle* each : styles) {
        // The slot returns whatever was loaded, font or not; only the typed answer next to it
        // turns null for an object that is no font.
        EXPECT_EQ(each->font().get(), main.loaded) << main.name << " / " << big.name;
        EXPECT_EQ(each->loadedFont(), main.asFont) << main.name << " / " << big.name;
        EXPECT_EQ(each->bigFont().get(), big.loaded) << main.name << " / " << big.name;
        EXPECT_EQ(each->loadedBigFont(), big.asFont) << main.name << " / " << big.name;
      }
    }
  }
}

TEST(GiTextStyle, ObliquingAnglesAreNormalisedAndSteepOnesDropped) {
  constexpr double kPi = std::numbers::pi;
  struct Case {
    double given;
    double stored;
  };
  // Angles are first brought into one turn, so -0.2 is stored as about 6.083. The two limits
  // themselves are kept, while 1e-9 inside either of them, the half turn between them, infinity
  // and NaN all become 0.
  for (const Case& c : {Case{0.2, 0.2}, Case{-0.2, 2 * kPi - 0.2}, Case{2 * kPi + 0.1, 0.1},
                        Case{QvGiTextStyle::kObliqueLow, QvGiTextStyle::kObliqueLow},
                        Case{QvGiTextStyle::kObliqueLow + 1e-9, 0.0}, Case{kPi, 0.0},
                        Case{QvGiTextStyle::kObliqueHigh - 1e-9, 0.0},
                        Case{QvGiTextStyle::kObliqueHigh, QvGiTextStyle::kObliqueHigh},
                        Case{std::numeric_limits<double>::infinity(), 0.0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0.0}}) {
    QvGiTextStyle style;
    style.setObliquingAngle(c.given);
    // The tolerance absorbs the rounding left by adding or taking away a full turn.
    EXPECT_NEAR(style.obliquingAngle(), c.stored, 1e-12) << c.given;
  }
}

TEST(GiTextStyle, DefaultsAndSettersFollowTheirRules) {
  QvGiTextStyle style;
  EXPECT_EQ(style.textSize(), 0.2);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.trackingFactor(), 1.0);
  EXPECT_EQ(style.flags(), 0);
  for (double bad : {0.0, -2.0}) {
    // A valid 0.5 goes in first, so the 1.0 read back shows that a bad scale resets the value
    // instead of leaving the old one.
    style.setXScale(0.5);
    style.setXScale(bad);
    EXPECT_EQ(style.xScale(), 1.0) << bad;
  }
  style.setTypeface(u"Arial");
  style.setFontLoaded(true);
  style.setFileName(u"romans");
  EXPECT_TRUE(style.typeface().isEmpty()) << "a file name replaces the typeface";
  // The whole word is compared, so a further bit left behind by the calls before would fail here.
  EXPECT_EQ(style.flags(), QvGiTextStyle::kByFileName);
  // The loaded state is raised again so that the big font's file name has to clear it by its own
  // doing.
  style.setFontLoaded(true);
  style.setBigFontFileName(u"bigfont");
  EXPECT_FALSE(style.isFontLoaded());
  // Loading without services still marks the fonts as loaded, although the slot stays null; the
  // loaded mark is no promise of a font.
  style.loadFonts(nullptr);
  EXPECT_TRUE(style.isFontLoaded());
  EXPECT_EQ(style.font().get(), nullptr) << "no font services yet";
}

TEST(GiTextStyle, TrackingOutsideItsWindowIsStoredAsOne) {
  struct Case {
    double given;
    double stored;
  };
  // Both ends, 0.75 and 4.0, belong to the window; 0.7499 and 4.0001 fall just outside and come
  // back as 1.0, as NaN does.
  for (const Case& c : {Case{0.75, 0.75}, Case{4.0, 4.0}, Case{2.5, 2.5}, Case{0.7499, 1.0},
                        Case{4.0001, 1.0}, Case{0.0, 1.0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 1.0}}) {
    QvGiTextStyle style;
    // Starting from 2.0 tells a reset to 1.0 apart from a rejected call that keeps the previous
    // factor.
    style.setTrackingPercent(2.0);
    style.setTrackingPercent(c.given);
    EXPECT_EQ(style.trackingFactor(), c.stored) << c.given;
  }
}

TEST(GiTextStyle, FontByDescriptionEmptiesEveryFileName) {
  QvGiTextStyle style;
  // The starting word holds bit 24, a 2 in its second byte and 0x11 in its lowest. Bold without
  // italic, character set 0 and pitch 34 must leave bit 25 and 34, so old fields are cleared and
  // not merged, while 0x40000000 survives.
  style.setFontDescriptor(0x40000000u | (1u << 24) | 0x0200u | 0x11u);
  style.setFileName(u"romans");
  style.setBigFontFileName(u"bigfont");
  style.setFontLoaded(true);
  style.setFont(u"Arial", true, false, 0, 34);
  EXPECT_EQ(style.fontDescriptor(), 0x40000000u | (1u << 25) | 34u) << "other bits stay";
  EXPECT_TRUE(style.fileName().isEmpty());
  EXPECT_TRUE(style.bigFontFileName().isEmpty());
  EXPECT_FALSE(style.isShxFont());
  EXPECT_FALSE(style.isFontLoaded());

  style.setFont(u"Times", false, true, 2, 18);
  // Only the typeface gives way to the file name; bold, italic, character set and pitch are still
  // read back below.
  style.setFileName(u"txt");
  QvString typeface;
  // Each output starts at a value other than the expected one, so an output that is never written
  // fails.
  bool bold = true, italic = false;
  int characterSet = 0, pitchAndFamily = 0;
  style.font(typeface, bold, italic, characterSet, pitchAndFamily);
  EXPECT_TRUE(typeface.isEmpty()) << "a file name empties the typeface";
  EXPECT_FALSE(bold);
  EXPECT_TRUE(italic);
  EXPECT_EQ(characterSet, 2);
  EXPECT_EQ(pitchAndFamily, 18);
}

// The all-fields setter runs every value through its own rule.
TEST(GiTextStyle, SetTakesEveryLookThroughItsRule) {
  QvGiTextStyle style;
  style.setFontLoaded(true);
  // The values -1.0, 1.5 and 9.0 break the rules for width, obliquing and tracking, and read back
  // as 1.0, 0.0 and 1.0.
  style.set(u"romans", u"bigfont", 2.5, -1.0, 1.5, 9.0, true, false, true, true, false);
  EXPECT_EQ(style.fileName(), QvString(u"romans"));
  EXPECT_EQ(style.bigFontFileName(), QvString(u"bigfont"));
  EXPECT_EQ(style.textSize(), 2.5);
  EXPECT_EQ(style.xScale(), 1.0);
  EXPECT_EQ(style.obliquingAngle(), 0.0);
  EXPECT_EQ(style.trackingFactor(), 1.0);
  // Three switches are on, and the file name adds the fourth bit by itself; equality also proves
  // that the switches passed as false set nothing.
  EXPECT_EQ(style.flags(), QvGiTextStyle::kBackward | QvGiTextStyle::kVertical |
                               QvGiTextStyle::kOverlined | QvGiTextStyle::kByFileName);
}
