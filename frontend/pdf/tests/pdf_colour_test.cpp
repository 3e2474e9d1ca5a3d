/*
 * Checks the colour palette, the conversion of colours to the three output modes, and the pen
 * state that both feed. Colours are packed with red in the low byte, so 0x0000FF is red and
 * 0xFF0000 is blue. The pen tests set mode and background on a draw context before selecting a
 * pen, because the expected stroke depends on both.
 */
#include "frontend/pdf/pdf_colour.h"
#include "frontend/pdf/pdf_draw.h"
#include "toolkit/core/colour_palette.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Channels are listed as red, green, blue, the reverse of their order from high to low byte in the
// packed value.
struct PaletteCase {
  int index;
  uint32_t red, green, blue;
};

TEST(ColourPalette, EntriesAreStoredAsBlueGreenRed) {
  const PaletteCase cases[] = {
      {0, 0, 0, 0},        {1, 255, 0, 0},     {2, 255, 255, 0},   {3, 0, 255, 0},
      {4, 0, 255, 255},    {5, 0, 0, 255},     {6, 255, 0, 255},   {7, 255, 255, 255},
      {8, 152, 152, 152},  {9, 192, 192, 192}, {10, 255, 0, 0},    {11, 255, 128, 128},
      {30, 255, 128, 0},   {50, 255, 255, 0},  {130, 0, 255, 255}, {170, 0, 0, 255},
      {249, 38, 19, 24},   {250, 84, 84, 84},  {254, 221, 221, 221}, {255, 255, 255, 255},
  };
  for (const PaletteCase& c : cases) {
    const uint32_t colour = kHctColourPalette[static_cast<size_t>(c.index)];
    EXPECT_EQ(RedOf(colour), c.red) << "entry " << c.index;
    EXPECT_EQ(GreenOf(colour), c.green) << "entry " << c.index;
    EXPECT_EQ(BlueOf(colour), c.blue) << "entry " << c.index;
    // The high byte must stay zero for an entry to compare equal to a 24-bit background such as
    // 0xFFFFFF.
    EXPECT_EQ(colour >> 24, 0u);
  }
}

TEST(ColourPalette, HueGroupsFollowTheirBrightnessAndSaturationSteps) {
  const uint32_t brightness[] = {255, 166, 128, 76, 38};
  for (size_t group = 0; group < 24; ++group) {
    for (size_t step = 0; step < 5; ++step) {
      // Each group takes ten entries, a pure and a pale one per step: group 2, step 0 gives 30 and
      // 31. The last pair is 248 and 249, so the greys from 250 on are left out.
      const size_t index = 10 + group * 10 + step * 2;
      const auto channels = [](uint32_t c) {
        return std::array<uint32_t, 3>{RedOf(c), GreenOf(c), BlueOf(c)};
      };
      const auto pure = channels(kHctColourPalette[index]);
      const auto pale = channels(kHctColourPalette[index + 1]);
      SCOPED_TRACE("entry " + std::to_string(index));
      EXPECT_EQ(*std::max_element(pure.begin(), pure.end()), brightness[step]);
      EXPECT_EQ(*std::min_element(pure.begin(), pure.end()), 0u);
      EXPECT_EQ(*std::max_element(pale.begin(), pale.end()), brightness[step]);
      // Half of an odd brightness is no whole number: 255 / 2 is 127.5 while entry 11 stores 128,
      // hence the tolerance.
      EXPECT_NEAR(*std::min_element(pale.begin(), pale.end()), brightness[step] / 2.0, 1.0);
    }
  }
}

// The grey weights 306, 601 and 117 add up to 1024, so white stays 255 after the shift by 10.
// Black-and-white keeps only exact white: 0xFFFFFE already turns black.
TEST(ColourModes, GreyAndBlackAndWhiteConversions) {
  const struct {
    uint32_t colour, grey, blackOrWhite;
  } cases[] = {
      {0x000000, 0x000000, 0},
      {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      {0x0000FF, 0x4C4C4C, 0},  // red:   (306 * 255) >> 10 = 76
      {0x00FF00, 0x959595, 0},  // green: (601 * 255) >> 10 = 149
      {0xFF0000, 0x1D1D1D, 0},  // blue:  (117 * 255) >> 10 = 29
      {0xFFFFFE, 0xFEFEFE, 0},
      {0xFF000000, 0x000000, 0},  // a complemented white keeps only its high byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertColour(PdfColourMode::Colour, c.colour), c.colour);
    EXPECT_EQ(ConvertColour(PdfColourMode::Grey, c.colour), c.grey) << std::hex << c.colour;
    EXPECT_EQ(ConvertColour(PdfColourMode::BlackAndWhite, c.colour), c.blackOrWhite);
  }
  const auto components = ColourComponents(0x20FF00);
  EXPECT_FLOAT_EQ(components[0], 0.0f);
  EXPECT_FLOAT_EQ(components[1], 1.0f);
  EXPECT_FLOAT_EQ(components[2], 32.0f / 255.0f);
}

struct PenCase {
  PdfColourMode mode;
  uint32_t background;
  int32_t index;
  uint16_t expectedIndex;
  uint32_t stroke, fill;
};

// When the palette colour equals the background, the stroke is its 32-bit complement, which sets
// the high byte too: ~0xFFFFFF is 0xFF000000. The fill is never complemented.
TEST(ColourPen, StrokeIsComplementedAgainstTheRawBackground) {
  using enum PdfColourMode;
  const PenCase cases[] = {
      {Colour, 0xFFFFFF, 7, 7, 0xFF000000, 0xFFFFFF},  // white on white: complement
      {Colour, 0xFFFFFF, 1, 1, 0x0000FF, 0x0000FF},
      {Colour, 0x000000, 0, 0, 0xFFFFFFFF, 0x000000},
      {Colour, 0x0000FF, 1, 1, 0xFFFFFF00, 0x0000FF},  // red on red
      {Grey, 0xFFFFFF, 7, 7, 0xFF000000, 0xFFFFFF},    // compared before conversion
      {BlackAndWhite, 0xFFFFFF, 3, 7, 0xFF000000, 0xFFFFFF},
      {BlackAndWhite, 0x000000, 3, 7, 0xFFFFFF, 0xFFFFFF},  // white lines on black
      {Colour, 0xFFFFFF, 256, 7, 0xFF000000, 0xFFFFFF},     // outside the palette
      {Colour, 0x000000, -1, 7, 0xFFFFFF, 0xFFFFFF},
  };
  for (const PenCase& c : cases) {
    PdfDrawContext context;
    SetOutputColours(context, c.mode, c.background);
    SelectColorPen(context, c.index);
    SCOPED_TRACE("index " + std::to_string(c.index));
    EXPECT_EQ(context.colourIndex, c.expectedIndex);
    EXPECT_EQ(context.strokeColour, c.stroke);
    EXPECT_EQ(context.fillColour, c.fill);
  }
}

TEST(ColourPen, LineweightKeepsTheWidthAndReselectsTheColour) {
  PdfDrawContext context;
  SetOutputColours(context, PdfColourMode::Colour, 0xFFFFFF);
  SelectColorPen(context, 5);
  // Entry 5 is blue, 0xFF0000, so a zero left here would fail the last check.
  context.strokeColour = 0;  // changed behind the pen's back
  SelectLineweightPen(context, 3);
  EXPECT_EQ(context.penWidth, 3);
  EXPECT_EQ(context.strokeColour, kHctColourPalette[5]);
}

}  // namespace
