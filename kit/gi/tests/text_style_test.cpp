// The drawing text style's setters keep their values inside the windows the renderer needs.
#include "kit/gi/text_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

TEST(GiTextStyle, ObliquingAnglesAreNormalisedAndSteepOnesDropped) {
  constexpr double kPi = std::numbers::pi;
  struct Case {
    double given;
    double stored;
  };
  for (const Case& c : {Case{0.2, 0.2}, Case{-0.2, 2 * kPi - 0.2}, Case{2 * kPi + 0.1, 0.1},
                        Case{QvGiTextStyle::kObliqueLow, QvGiTextStyle::kObliqueLow},
                        Case{QvGiTextStyle::kObliqueLow + 1e-9, 0.0}, Case{kPi, 0.0},
                        Case{QvGiTextStyle::kObliqueHigh - 1e-9, 0.0},
                        Case{QvGiTextStyle::kObliqueHigh, QvGiTextStyle::kObliqueHigh},
                        Case{std::numeric_limits<double>::infinity(), 0.0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0.0}}) {
    QvGiTextStyle style;
    style.setObliquingAngle(c.given);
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
    style.setXScale(0.5);
    style.setXScale(bad);
    EXPECT_EQ(style.xScale(), 1.0) << bad;
  }
  style.setTypeface(u"Arial");
  style.setFontLoaded(true);
  style.setFileName(u"romans");
  EXPECT_TRUE(style.typeface().isEmpty()) << "a file name replaces the typeface";
  EXPECT_EQ(style.flags(), QvGiTextStyle::kByFileName);
  style.setFontLoaded(true);
  style.setBigFontFileName(u"bigfont");
  EXPECT_FALSE(style.isFontLoaded());
  style.loadFonts(nullptr);
  EXPECT_TRUE(style.isFontLoaded());
  EXPECT_EQ(style.font().get(), nullptr) << "no font services yet";
}
