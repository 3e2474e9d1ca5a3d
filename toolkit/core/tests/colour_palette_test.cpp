#include "toolkit/core/colour_palette.h"

#include <gtest/gtest.h>

namespace {

// A colour word's index by its method, and the setting it stands for where a setting must be
// a colour of the palette (by pen, none and indexes above 256 stand for none: -1).
TEST(ColourWords, GiveTheirIndexAndTheSettingTheyStandFor) {
  const struct Case {
    const char* name;
    uint32_t word;
    int16_t index, setting;
  } cases[] = {
      {"by layer", 0xC0000000u, 256, 256},
      {"by block", 0xC1000000u, 0, 0},
      {"a true colour: the nearest entry", 0xC2FF0000u, 1, 1},
      {"true black: the foreground", 0xC2000000u, 7, 7},
      {"true white: the foreground, the first white entry", 0xC2FFFFFFu, 7, 7},
      {"an index", 0xC3000003u, 3, 3},
      {"an index with bits above 15", 0xC3010003u, 3, -1},
      {"an index above 256", 0xC30003E8u, 1000, -1},
      {"by pen", 0xC4000005u, 7, -1},
      {"the foreground", 0xC5000000u, 7, 7},
      {"layer off", 0xC6000000u, 0, -1},
      {"layer frozen", 0xC7000000u, 0, -1},
      {"none", 0xC8000000u, 257, -1},
      {"no method", 0x00000003u, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hctColourIndexOfWord(c.word), c.index);
    EXPECT_EQ(hctColourOfWord(c.word), c.setting);
  }
}

// True colours of DXF files (0x00RRGGBB) by the entry of the colour index palette nearest
// them, not by the colours the page shows the indexes in (entry 8 there is 152 grey, 250 to
// 255 lighter greys, the hue ramp darker); black, which no entry from 1 to 255 holds, by the
// foreground that the page shows black on white paper.
TEST(ColourPalette, TrueColoursTakeTheNearestEntry) {
  const struct Case {
    const char* name;
    uint32_t rgb;
    int16_t index;
  } cases[] = {
      {"red", 0xFF0000u, 1},
      {"the darkest red entry", 0x260000u, 18},
      {"black", 0x000000u, 7},
      {"next to black: its nearest entry", 0x010101u, 18},
      {"white", 0xFFFFFFu, 7},
      {"a grey entry", 0x333333u, 250},
      {"the grey of entry 8", 0x808080u, 8},
      {"152 grey: nearer entry 252 (132) than 8", 0x989898u, 252},
      {"84 grey: nearer entry 251 (91) than 250", 0x545454u, 251},
      {"a hue entry of value 204", 0xCC0000u, 12},
      {"a half-saturated hue entry", 0x7F1F00u, 26},
      {"a dark blue-green", 0x123456u, 148},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hctNearestPaletteIndex(c.rgb), c.index);
  }
}

}  // namespace
