/*
 * Checks how a settings snapshot becomes a PDF page: a paper size in millimetres, from the table
 * or custom, turns into points, margin, multiplier, device rectangle and line width. The tests
 * share no state; those of ComputePageSetup start from a default snapshot and set just the fields
 * they examine, while the paper table and DeviceMultiplier are also called directly.
 */
#include "frontend/convert/page_setup.h"

#include <gtest/gtest.h>

namespace {

TEST(PaperSizeTable, RowsComeInPortraitLandscapePairs) {
  // An even id is portrait and the next odd id is the same sheet turned. The row count must stay
  // even, or the last id + 1 would fall outside the table and read as A4.
  for (int32_t id = 0; id < kPaperSizeCount; id += 2) {
    const PaperSize portrait = PaperSizeForId(id);
    const PaperSize landscape = PaperSizeForId(id + 1);
    EXPECT_LE(portrait.width, portrait.height) << "row " << id;
    EXPECT_EQ(portrait.width, landscape.height) << "row " << id;
    EXPECT_EQ(portrait.height, landscape.width) << "row " << id;
  }
}

TEST(PaperSizeTable, NamedRowsAndRowsOutsideTheTable) {
  struct Case {
    int32_t id;
    float width, height;
  };
  const Case cases[] = {
      {0, 841, 1189},        // A0
      {8, 210, 297},         // A4
      {16, 1000, 1414},      // B0
      {30, 917, 1297},       // C0
      {44, 215.9f, 279.4f},  // ANSI A
      {56, 1117.6f, 1727.2f},  // ANSI F
      {66, 914.4f, 1219.2f},   // ARCH E
      {72, 215.9f, 355.6f},    // Legal
      {79, 330.2f, 215.9f},    // Flsa landscape
      {-1, 210, 297},          // no row chosen: A4
      {80, 210, 297},
      {1000000, 210, 297},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaperSizeForId(c.id).width, c.width) << "id " << c.id;
    EXPECT_EQ(PaperSizeForId(c.id).height, c.height) << "id " << c.id;
  }
}

TEST(PageSetup, A4InPointsWithTheDefaultSettings) {
  const PdfPageSetup setup = ComputePageSetup(SettingsSnapshot{}, false);
  EXPECT_NEAR(setup.width, 595.24, 0.005);
  EXPECT_NEAR(setup.height, 841.84, 0.005);
  EXPECT_EQ(setup.margin, 14);  // 5 mm
  EXPECT_EQ(setup.multiplier, 60);
  EXPECT_EQ(setup.scale, 60.0f);
  EXPECT_EQ(setup.deviceRect[0], 0);
  EXPECT_EQ(setup.deviceRect[1], 0);
  // The margin comes off both sides, 2 x 14 = 28 points, and the cast drops the fraction: (595.238
  // - 28) x 60 = 34034.29 gives 34034.
  EXPECT_EQ(setup.deviceRect[2], static_cast<int32_t>(60.0f * (setup.width - 28)));
  EXPECT_EQ(setup.deviceRect[3], static_cast<int32_t>(60.0f * (setup.height - 28)));
}

TEST(PageSetup, CustomSizes) {
  struct Case {
    int32_t width, height, units;
    float expectWidthMm, expectHeightMm;
  };
  // A side of zero or less takes the A4 value for that side alone, so -5 x 100 gives 210 x 100. A
  // wide page stays wide, and the largest side is 14400 points, about 5080 mm.
  const Case cases[] = {
      {0, 0, 0, 210, 297},        // 0 x 0 gives A4 portrait
      {-5, 100, 0, 210, 100},
      {100, 50, 0, 100, 50},
      {10, 20, 1, 254, 508},      // inches
      {100000, 100, 0, 14400 / 2.834467120181406f, 100},  // cut to the largest page
  };
  for (const Case& c : cases) {
    SettingsSnapshot s;
    s.paperSizeBy = 1;
    s.paperSizeWidth = c.width;
    s.paperSizeHeight = c.height;
    s.paperSizeUnits = c.units;
    s.paperSizeMargin = 0;
    const PdfPageSetup setup = ComputePageSetup(s, false);
    EXPECT_NEAR(setup.width, c.expectWidthMm * kPointsPerMillimetre, 0.05) << c.width;
    EXPECT_NEAR(setup.height, c.expectHeightMm * kPointsPerMillimetre, 0.05) << c.height;
    EXPECT_GT(setup.deviceRect[2], 0);
    EXPECT_GT(setup.deviceRect[3], 0);
  }
}

TEST(PageSetup, MultiplierByQualityAndLanguage) {
  const float a4w = static_cast<float>(210 * kPointsPerMillimetre);
  const float a4h = static_cast<float>(297 * kPointsPerMillimetre);
  struct Case {
    float width, height;
    int32_t quality;
    bool chinese;
    int32_t expect;
  };
  // At quality 0 the multiplier is 6500 over the page width, cut to a whole number: 6500 / 595.24
  // = 10.9 gives 10. An unknown quality such as 7 acts as 0, and Chinese has its own small steps.
  const Case cases[] = {
      {a4w, a4h, 0, false, 10}, {a4w, a4h, 1, false, 60}, {a4w, a4h, 2, false, 120},
      {a4w, a4h, 3, false, 300}, {a4w, a4h, 7, false, 10}, {a4w, a4h, 1, true, 2},
      {a4w, a4h, 2, true, 4},    {a4w, a4h, 3, true, 6},   {5000, 5000, 0, false, 1},
      {5000, 5000, 3, false, 30}, {4999, 6000, 0, false, 1},  // 6500 / 4999
      {100, 9000, 0, false, 65},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeviceMultiplier(c.width, c.height, c.quality, c.chinese), c.expect)
        << c.width << " x " << c.height << " quality " << c.quality << " chinese " << c.chinese;
}

TEST(PageSetup, MarginIsClampedSoTheDrawableAreaStaysPositive) {
  struct Case {
    int32_t marginMm;
    int32_t expectMargin;
  };
  // A 10 x 20 mm page: 28.3 x 56.7 points.
  const Case cases[] = {{0, 0}, {-3, 0}, {2, 5}, {5, 14}, {6, 14}, {1000, 14}};
  // Margins are cut to whole points, so 2 mm = 5.67 gives 5. On a page 28.3 points wide 14 is the
  // most that fits: 28 leaves about 0.3 points, while 15 a side would leave less than nothing.
  for (const Case& c : cases) {
    SettingsSnapshot s;
    s.paperSizeBy = 1;
    s.paperSizeWidth = 10;
    s.paperSizeHeight = 20;
    s.paperSizeMargin = c.marginMm;
    const PdfPageSetup setup = ComputePageSetup(s, false);
    EXPECT_EQ(setup.margin, c.expectMargin) << c.marginMm;
    EXPECT_GT(setup.deviceRect[2], 0) << c.marginMm;
    EXPECT_GT(setup.deviceRect[3], 0) << c.marginMm;
  }
}

TEST(PageSetup, LineWidth) {
  struct Case {
    int32_t option, width;
    float expect;
  };
  // Only option 1 reads the width, in tenths, so 25 gives 2.5; zero or less falls back to 1.0. The
  // other options ignore it and give 0.01.
  const Case cases[] = {{1, 1, 0.1f}, {1, 25, 2.5f}, {1, 0, 1.0f}, {1, -4, 1.0f},
                        {0, 25, 0.01f}, {2, 25, 0.01f}};
  for (const Case& c : cases) {
    SettingsSnapshot s;
    s.lineWidthOpt = c.option;
    s.lineWidth = c.width;
    EXPECT_FLOAT_EQ(ComputePageSetup(s, false).lineWidth, c.expect) << c.option << "/" << c.width;
  }
}

}  // namespace
