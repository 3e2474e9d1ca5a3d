#include "kit/rx/color_word.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "kit/rx/tests/kit_test_support.h"

namespace {

std::uint32_t word(int method, std::uint32_t low = 0) { return std::uint32_t(method) << 24 | low; }

TEST(ColorWord, MethodsAndIndicesSetAndReadAsDocumented) {
  struct MethodCase {
    std::uint32_t before;
    int method;
    std::uint32_t after;
  } methods[] = {
      {word(194, 0x123456), 195, word(195, 0x3456)},  // index bits kept, red cleared
      {word(194, 0x123456), 196, word(196, 0x3456)},
      {word(195, 42), 197, word(195, 7)},
      {word(195, 42), 192, word(192)},
      {word(195, 42), 194, word(194)},
      {word(196, 9), 200, word(200)},
  };
  for (const MethodCase& c : methods) {
    std::uint32_t w = c.before;
    EXPECT_EQ(QvCmColorWord::setMethodOf(w, c.method), c.after >> 24);
    EXPECT_EQ(w, c.after) << c.method;
  }
  for (int bad : {191, 198, 199, 201, -1}) {
    std::uint32_t w = word(195, 5);
    EXPECT_EQ(qvCodeThrownBy([&] { QvCmColorWord::setMethodOf(w, bad); }), eQvInvalidInput);
    EXPECT_EQ(w, word(195, 5));
  }

  struct IndexCase {
    int index;
    std::uint32_t word;
  } indices[] = {{0, word(193)}, {256, word(192)}, {257, word(200)}, {1, word(195, 1)},
                 {255, word(195, 255)}};
  for (const IndexCase& c : indices) {
    std::uint32_t w = word(194, 0xFFFFFF);
    QvCmColorWord::setColorIndexOf(w, c.index);
    EXPECT_EQ(w, c.word) << c.index;
    EXPECT_EQ(QvCmColorWord::colorIndexOf(w), c.index);
  }
  for (int bad : {-1, 258}) {
    std::uint32_t w = word(193);
    EXPECT_EQ(qvCodeThrownBy([&] { QvCmColorWord::setColorIndexOf(w, bad); }), eQvInvalidInput);
    EXPECT_EQ(w, word(193));
  }

  struct ReadCase {
    std::uint32_t word;
    int index;
  } reads[] = {{word(193, 77), 0}, {word(192, 77), 256}, {word(196, 3), 7}, {word(197), 7},
               {word(198), 0},     {word(200), 257},     {word(12, 5), 0},  {word(195, 300), 300}};
  for (const ReadCase& c : reads) EXPECT_EQ(QvCmColorWord::colorIndexOf(c.word), c.index);
}

TEST(ColorWord, CopyingFollowsTheSourceMethod) {
  struct Case {
    std::uint32_t source;
    std::uint32_t result;
  } cases[] = {
      {word(195, 256), word(192)},           {word(195, 0), word(193)},
      {word(195, 12), word(195, 12)},        {word(194, 0x102030), word(194, 0x102030)},
      {word(196, 0x1234), word(196, 0x1234)}, {word(197), word(195, 7)},
      {word(200, 5), word(200)},
  };
  for (const Case& c : cases) {
    QvCmColorWord target(word(194, 0xABCDEF));
    target.setColor(QvCmColorWord(c.source));
    EXPECT_EQ(target.word, c.result) << std::hex << c.source;
  }
  std::uint32_t target = word(193);
  EXPECT_EQ(qvCodeThrownBy([&] { QvCmColorWord::setColorOf(target, word(195, 999)); }),
            eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { QvCmColorWord::setColorOf(target, word(150)); }), eQvInvalidInput);
  EXPECT_EQ(target, word(193));
}

TEST(ColorPalette, EntriesFollowTheHexconeRuleAndSearchBack) {
  struct Case {
    int index;
    QvRgb rgb;
  } cases[] = {{1, {255, 0, 0}},      {7, {255, 255, 255}}, {9, {192, 192, 192}},
               {10, {255, 0, 0}},     {11, {255, 127, 127}}, {21, {255, 159, 127}},
               {26, {127, 31, 0}},    {241, {255, 127, 159}}, {249, {76, 38, 47}},
               {250, {51, 51, 51}},   {255, {255, 255, 255}}, {256, {0, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(qvPaletteEntry(c.index), c.rgb) << c.index;
  EXPECT_EQ(qvPaletteRgb(21), 0xFF9F7Fu);
  // Every entry's colour finds an entry of the same colour, the lowest index of a tie.
  for (int index = 1; index < 256; ++index) {
    const QvRgb rgb = qvPaletteEntry(index);
    const int found = qvNearestPaletteIndex(rgb.red, rgb.green, rgb.blue);
    EXPECT_EQ(qvPaletteEntry(found), rgb) << index;
    EXPECT_LE(found, index);
  }
  EXPECT_EQ(QvCmColorWord::colorIndexOf(word(194, 0xFF0000)), 1);
  EXPECT_EQ(qvNearestPaletteIndex(250, 3, 2), 1);
  // No entry is black: a true black takes the foreground, not the nearest dark red (18);
  // a black one step away keeps its nearest entry.
  EXPECT_EQ(QvCmColorWord::colorIndexOf(word(194, 0x000000)), kQvIndexForeground);
  EXPECT_EQ(qvNearestPaletteIndex(0, 0, 0), kQvIndexForeground);
  EXPECT_EQ(qvNearestPaletteIndex(1, 0, 0), 18);
}

// The nearest entry by a full search of every entry, the lowest index of a tie.
int nearestByFullSearch(int red, int green, int blue) {
  int best = 1;
  long bestDistance = -1;
  for (int index = 1; index < 256; ++index) {
    const QvRgb entry = qvPaletteEntry(index);
    const long dr = long(entry.red) - red, dg = long(entry.green) - green, db = long(entry.blue) - blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

TEST(ColorPalette, TheNearestEntryIsTheFullSearchsForEveryKindOfColour) {
  // A grid through the whole cube, and every entry with its neighbours one step away on each
  // channel (exact matches, ties between equal entries, near misses on either side).
  std::vector<QvRgb> colours;
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 15)
      for (int b = 0; b < 256; b += 15) colours.push_back({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
  for (int index = 0; index < 256; ++index) {
    const QvRgb entry = qvPaletteEntry(index);
    for (int step : {-1, 0, 1}) {
      const auto near = [&](std::uint8_t v) { return std::uint8_t(std::clamp(int(v) + step, 0, 255)); };
      colours.push_back({near(entry.red), entry.green, entry.blue});
      colours.push_back({entry.red, near(entry.green), entry.blue});
      colours.push_back({entry.red, entry.green, near(entry.blue)});
    }
  }
  // Seeded random colours, many of them sharing a remembered answer's slot.
  std::mt19937 random(172);
  for (int i = 0; i < 4000; ++i) {
    const std::uint32_t rgb = random() & 0xFFFFFF;
    colours.push_back({std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
  }
  // The second pass and the backward one ask again for colours searched before, in another order.
  // The scan other targets search with is checked here too, where the vector search is taken.
  int differing = 0, scanDiffering = 0;
  const auto check = [&](const QvRgb& c) {
    const int nearest = nearestByFullSearch(c.red, c.green, c.blue);
    const bool black = c.red == 0 && c.green == 0 && c.blue == 0;
    if (qvNearestPaletteIndex(c.red, c.green, c.blue) != (black ? kQvIndexForeground : nearest)) ++differing;
    if (qvScanNearestPaletteIndex(c.red, c.green, c.blue) != nearest) ++scanDiffering;
  };
  std::for_each(colours.begin(), colours.end(), check);
  std::for_each(colours.begin(), colours.end(), check);
  std::for_each(colours.rbegin(), colours.rend(), check);
  EXPECT_EQ(differing, 0) << "of " << colours.size();
  EXPECT_EQ(scanDiffering, 0) << "of " << colours.size();
}

TEST(ColorPalette, TheBackgroundChoosesTheDevicePalette) {
  const QvDevicePalette& light = qvBackgroundDevicePalette(qvDeviceColor({128, 0, 0}));
  const QvDevicePalette& dark = qvBackgroundDevicePalette(qvDeviceColor({127, 127, 127}));
  EXPECT_EQ(&qvBackgroundDevicePalette(qvDeviceColor({0, 0, 128})), &light);
  EXPECT_NE(&light, &dark);
  struct Case {
    const QvDevicePalette* palette;
    int index;
    QvRgb rgb;
  } cases[] = {{&light, 0, {255, 255, 255}}, {&light, 7, {0, 0, 0}},   {&light, 12, {165, 0, 0}},
               {&light, 13, {165, 82, 82}},  {&light, 255, {179, 179, 179}},
               {&light, 3, {0, 255, 0}},     {&dark, 0, {0, 0, 0}},     {&dark, 8, {152, 152, 152}},
               {&dark, 11, {255, 128, 128}}, {&dark, 14, {128, 0, 0}}, {&dark, 250, {84, 84, 84}}};
  for (const Case& c : cases) {
    EXPECT_EQ(qvRgbOfDeviceColor((*c.palette)[std::size_t(c.index)]), c.rgb) << c.index;
    EXPECT_EQ((*c.palette)[std::size_t(c.index)] >> 24, 0u);
  }
  EXPECT_EQ(light[1], 0x0000FFu);  // red in the low byte
}

}  // namespace
