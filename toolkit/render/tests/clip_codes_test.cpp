// The quad-tree clip-code table of the display-list cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/render_state.h"

namespace {

// FNV-1a of the 4,096 bytes the renderer built at every start by searching the quad tree's
// node order, before the table was fixed at compile time.
constexpr uint64_t kSearchedTableHash = 0x77a38cdb65d70953ull;

uint64_t Fnv1a(const uint8_t* bytes, size_t count) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// The smallest cell holding leaves a and b from the grid alone: leaf y * 8 + x; the 2 x 2
// cells 64 + row * 4 + column; the 4 x 4 quadrants 80 + row * 2 + column; the root.
int CellFromGrid(int a, int b) {
  const int ax = a % 8, ay = a / 8, bx = b % 8, by = b / 8;
  if (a == b) return a;
  if (ax / 2 == bx / 2 && ay / 2 == by / 2) return 64 + (ay / 2) * 4 + ax / 2;
  if (ax / 4 == bx / 4 && ay / 4 == by / 4) return 80 + (ay / 4) * 2 + ax / 4;
  return kHctRootCell;
}

TEST(ClipCodeTable, EqualsTheSearchedTableForEveryPair) {
  const uint8_t* table = hctClipCodeTable();
  std::vector<uint8_t> copy(kHctClipCodeTableSize, 0xFF);
  hctBuildClipCodeTable(copy.data());
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      ASSERT_EQ(table[a * 64 + b], CellFromGrid(a, b)) << a << "," << b;
      ASSERT_EQ(hctCommonCell(a, b), CellFromGrid(a, b)) << a << "," << b;
    }
  }
  EXPECT_EQ(Fnv1a(table, kHctClipCodeTableSize), kSearchedTableHash);
  EXPECT_EQ(Fnv1a(copy.data(), copy.size()), kSearchedTableHash);
}

TEST(ClipCodeTable, CommonCellOfInnerAndUnknownCodes) {
  struct Case {
    int a, b, cell;
  } cases[] = {
      {64, 9, 64},  {64, 65, 80}, {80, 0, 80},  {79, 63, 79}, {83, 79, 83},
      {80, 81, 84}, {84, 5, 84},  {84, 84, 84}, {-1, 0, 84},  {85, 0, 84},
      {255, 255, 84}, {256, 0, 84}, {1000, 1000, 84},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hctCommonCell(c.a, c.b), c.cell) << c.a << "," << c.b;
    EXPECT_EQ(hctCommonCell(c.b, c.a), c.cell) << c.b << "," << c.a;
  }
}

}  // namespace
