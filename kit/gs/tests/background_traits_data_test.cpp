// Background traits: each kind's record starts with its kind and black colours, answers what a
// background object sets through the kind's interface, and hands the record out as a copy.
#include "kit/gs/background_traits_data.h"

#include <gtest/gtest.h>

#include "kit/gs/tests/gs_fixture.h"

namespace {

using BackgroundTraitsDataTest = GsTest;

// Each record is read straight after it is made, so the values here are what stays in force when a
// background object sets nothing. The kinds run 5, 6, 7, 8 and then 11 for the sky, so a kind's
// number can't be had by counting on from its neighbour.
TEST_F(BackgroundTraitsDataTest, EachKindStartsWithItsNumberAndDefaults) {
  constexpr std::uint32_t black = 0xC2000000u;
  EXPECT_EQ(QvGiSolidBackgroundTraitsImpl::createObject()->data().kind, 5);
  EXPECT_EQ(QvGiSolidBackgroundTraitsImpl::createObject()->fillColor(), black);

  auto gradient = QvGiGradientBackgroundTraitsImpl::createObject();
  EXPECT_EQ(gradient->data().kind, 6);
  EXPECT_EQ(gradient->topColor(), black);
  EXPECT_EQ(gradient->middleColor(), black);
  EXPECT_EQ(gradient->bottomColor(), black);
  EXPECT_EQ(gradient->horizon(), 0.0);

  auto image = QvGiImageBackgroundTraitsImpl::createObject();
  EXPECT_EQ(image->data().kind, 7);
  EXPECT_TRUE(image->imageFile().isEmpty());
  EXPECT_FALSE(image->isTiled());
  // An untouched image scale reads 0.0, not 1.0, so it is no ready factor to multiply by.
  EXPECT_EQ(image->scaleX(), 0.0);

  auto ground = QvGiGroundPlaneBackgroundTraitsImpl::createObject();
  EXPECT_EQ(ground->data().kind, 8);
  EXPECT_EQ(ground->farGroundColor(), black);
  EXPECT_EQ(ground->undergroundAzimuthColor(), black);

  auto sky = QvGiSkyBackgroundTraitsImpl::createObject();
  EXPECT_EQ(sky->data().kind, 11);
  const QvGiSkyParameters s = sky->skySettings();
  EXPECT_EQ(s.skyReal1, 1.0);
  EXPECT_EQ(s.skyReal4, 0.1);
  EXPECT_EQ(s.skyColor1, 0xC2808080u);
  EXPECT_EQ(s.skyColor2, 0xC2010205u);
  EXPECT_EQ(s.skyReal5, 10000.0);
  EXPECT_EQ(s.skyShort, 8);
  EXPECT_EQ(s.skySunDirection, QvGeVector3d(0.35, 1.0, -0.25));
}

TEST_F(BackgroundTraitsDataTest, WhatTheInterfaceSetsComesBackAndTheRecordIsACopy) {
  auto image = QvGiImageBackgroundTraitsImpl::createObject();
  QvGiDrawableTraits* traits = image.get();
  auto* asImage = dynamic_cast<QvGiImageBackgroundTraits*>(traits);
  // Ends the test on a failed cast, since the setters below are called through this pointer.
  ASSERT_NE(asImage, nullptr);
  EXPECT_EQ(dynamic_cast<QvGiSolidBackgroundTraits*>(traits), nullptr);
  // Its class is the kind's row of the run time's table, so a drawable can ask for the kind.
  ASSERT_NE(QvGiImageBackgroundTraits::staticClass(), nullptr);
  // Two null classes would compare equal here, which is why the class is checked for null first.
  EXPECT_EQ(traits->runtimeClass(), QvGiImageBackgroundTraits::staticClass());
  asImage->setImageFile(QvString(u"sky.png"));
  asImage->setTiled(true);
  asImage->setKeepAspectRatio(true);
  asImage->setOffsetX(0.25);
  asImage->setOffsetY(-0.5);
  asImage->setScaleX(2.0);
  asImage->setScaleY(3.0);
  QvGiImageBackgroundTraitsData copy = image->data();
  EXPECT_EQ(copy.imageFile, QvString(u"sky.png"));
  EXPECT_TRUE(copy.tiled);
  EXPECT_TRUE(copy.keepAspectRatio);
  // Not set above: the flags written beside it must leave it alone.
  EXPECT_FALSE(copy.fitToScreen);
  EXPECT_EQ(copy.offsetX, 0.25);
  EXPECT_EQ(copy.offsetY, -0.5);
  EXPECT_EQ(copy.scaleX, 2.0);
  EXPECT_EQ(copy.scaleY, 3.0);
  // Writing to the copy's string must not reach the object, which still answers sky.png.
  copy.imageFile = QvString(u"other.png");
  EXPECT_EQ(image->imageFile(), QvString(u"sky.png"));

  auto gradient = QvGiGradientBackgroundTraitsImpl::createObject();
  QvGiGradientBackgroundTraits* g = gradient.get();
  g->setTopColor(0xC2FF0000u);
  g->setMiddleColor(0xC200FF00u);
  g->setBottomColor(0xC20000FFu);
  g->setHorizon(0.4);
  g->setHeight(0.3);
  g->setRotation(0.2);
  // Set through the interface, read from the record: both must reach the same field. The colours
  // differ from each other, as do the three numbers, so a setter that writes a neighbour's field
  // is noticed.
  EXPECT_EQ(gradient->data().topColor, 0xC2FF0000u);
  EXPECT_EQ(gradient->data().middleColor, 0xC200FF00u);
  EXPECT_EQ(gradient->data().bottomColor, 0xC20000FFu);
  EXPECT_EQ(gradient->data().horizon, 0.4);
  EXPECT_EQ(gradient->data().height, 0.3);
  EXPECT_EQ(gradient->data().rotation, 0.2);

  auto sky = QvGiSkyBackgroundTraitsImpl::createObject();
  QvGiSkyParameters settings;
  // The 16 and the (0, 0, 1) below differ from the starting 8 and (0.35, 1.0, -0.25), so their
  // checks can't pass on defaults.
  settings.skyFlag1 = true;
  settings.skyShort = 16;
  settings.skySunDirection = QvGeVector3d(0, 0, 1);
  static_cast<QvGiSkyBackgroundTraits*>(sky.get())->setSkySettings(settings);
  EXPECT_TRUE(sky->data().sky.skyFlag1);
  EXPECT_EQ(sky->data().sky.skyShort, 16);
  EXPECT_EQ(sky->data().sky.skySunDirection, QvGeVector3d(0, 0, 1));
}

}  // namespace
