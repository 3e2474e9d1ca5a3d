// Wood and marble pixels from their ramps, the ramps themselves, and the values that give no
// number (zero ring spacing or turbulence scale).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/gi/materials/procedural_generator.h"

namespace procedural_generator_tests {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

struct Image {
  explicit Image(std::uint32_t width, std::uint32_t height) : pixels(std::size_t(width) * height) {
    image = {pixels.data(), width, height};
  }
  std::uint32_t at(std::uint32_t column, std::uint32_t row) const { return pixels[std::size_t(row) * image.width + column]; }
  std::vector<std::uint32_t> pixels;
  QvGiTextureImage image;
};

TEST(ColorRamp, FillsLooksUpAndWraps) {
  QvGiColorRamp ramp;
  EXPECT_EQ(ramp.colorAtParameter(0.5), 0u);
  ramp.resize(5);
  ramp.fill(0x00000000, 0.0, 0x0000FF00, 1.0);
  EXPECT_EQ(ramp.colorAt(2), 0x00007F00u);
  EXPECT_EQ(ramp.colorAt(4), 0x0000FF00u);
  EXPECT_EQ(ramp.colorAt(7), ramp.colorAt(2));                  // wraps
  EXPECT_EQ(ramp.colorAtParameter(1.5), ramp.colorAtParameter(0.5));
  EXPECT_EQ(ramp.colorAtParameter(std::nan("")), ramp.colorAt(0));
  ramp.setWrap(false);
  EXPECT_EQ(ramp.colorAt(7), ramp.colorAt(4));
  EXPECT_EQ(ramp.colorAtParameter(-3.0), ramp.colorAt(0));
  const struct {
    QvGiRampInterpolation kind;
    std::uint32_t expected;
  } kinds[] = {
      {QvGiRampInterpolation::kLinear, 0x7F},               // 127.5
      {QvGiRampInterpolation::kExponential, 0x0F},          // 2^4 / 256 × 255 = 15.94
      {QvGiRampInterpolation::kReversedExponential, 0xEF},  // 255 − 15.94
      {QvGiRampInterpolation::kCosine, 0x7F},
  };
  for (const auto& k : kinds) EXPECT_EQ(qvInterpolateColor(0x00, 0xFF, 0.5, k.kind), k.expected) << int(k.kind);
}

// Without noise, ring spacing 1 over a 256-high image: row i takes ramp entry i, A at both ends
// and B in the middle.
TEST(ProceduralGenerator, WoodRowsRunThroughTheRampAndBack) {
  Image picture(256, 256);
  QvStaticRxObject<QvGiProceduralGenerator> generator;
  generator.generateWood(kRed, kBlue, 0.0, 1.0, 1.0, picture.image, 1.0);
  EXPECT_EQ(picture.at(0, 0), kRed);
  EXPECT_EQ(picture.at(200, 255), kRed);
  EXPECT_EQ(picture.at(17, 127), kBlue);
  for (std::uint32_t i : {10u, 100u, 200u}) EXPECT_EQ(picture.at(3, i), qvSwapRedBlue(generator.colorRamp().colorAt(i)));

  // The same input on a second generator gives the same pixels; noise bends the rings.
  Image noisy(32, 32), again(32, 32);
  QvStaticRxObject<QvGiProceduralGenerator> first, second;
  first.generateWood(kRed, kBlue, 0.8, 2.0, 0.5, noisy.image, 3.0);
  second.generateWood(kRed, kBlue, 0.8, 2.0, 0.5, again.image, 3.0);
  EXPECT_EQ(noisy.pixels, again.pixels);
  bool bent = false;
  for (std::uint32_t j = 1; j < 32; ++j) bent |= noisy.at(j, 9) != noisy.at(0, 9);
  EXPECT_TRUE(bent);
}

TEST(ProceduralGenerator, MarbleWithoutTurbulenceKeepsEachColumnOneColour) {
  Image picture(16, 16);
  QvStaticRxObject<QvGiProceduralGenerator> generator;
  generator.generateMarble(kRed, kBlue, 0.0, 1.0, picture.image, 4.0);
  for (std::uint32_t j = 0; j < 16; ++j) {
    const double u = (std::sin(double(j) / 16.0 * 4.0) + 1.0) * 0.5;
    for (std::uint32_t i = 0; i < 16; ++i) ASSERT_EQ(picture.at(j, i), qvSwapRedBlue(generator.colorRamp().colorAtParameter(u)));
  }
}

// A ring spacing or turbulence scale of 0 makes no number of the sample: the first colour.
TEST(ProceduralGenerator, ZeroSpacingOrScaleGivesTheFirstRampColour) {
  Image wood(8, 8), marble(8, 8);
  QvStaticRxObject<QvGiProceduralGenerator> woodMaker, marbleMaker;
  woodMaker.generateWood(kRed, kBlue, 0.5, 1.0, 0.0, wood.image, 1.0);
  marbleMaker.generateMarble(kRed, kBlue, 1.0, 0.0, marble.image, 1.0);
  for (std::uint32_t pixel : wood.pixels) EXPECT_EQ(pixel, kRed);
  for (std::uint32_t pixel : marble.pixels) EXPECT_EQ(pixel, kBlue);
}

TEST(ProceduralGenerator, TexturesByTheirValues) {
  QvGiWoodTexturePtr wood = QvGiWoodTexture::newInstance();
  wood->firstColor.color = 0xC2FF0000;
  wood->secondColor.color = 0xC20000FF;
  wood->ringDensity = 1.0;
  wood->ringSpacing = 1.0;
  Image picture(4, 4), direct(4, 4);
  QvStaticRxObject<QvGiProceduralGenerator> generator, reference;
  ASSERT_TRUE(generator.generate(*wood, picture.image, 1.0));
  reference.generateWood(kRed, kBlue, 0.0, 1.0, 1.0, direct.image, 1.0);
  EXPECT_EQ(picture.pixels, direct.pixels);
}

}  // namespace procedural_generator_tests
