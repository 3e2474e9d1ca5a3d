// The quad-tree clip-code table of the display-list cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/render_state.h"

namespace {

// The table as the renderer built it at every start before it was fixed at compile time: a
// linear search for each leaf's quad-tree node, then a climb to the common ancestor.
constexpr uint8_t kNodeOrder[85] = {
    84, 80, 81, 82, 83, 64, 65, 68, 69, 66, 67, 70, 71, 72, 73, 76, 77, 74, 75, 78, 79,
    0,  1,  8,  9,  2,  3,  10, 11, 16, 17, 24, 25, 18, 19, 26, 27, 4,  5,  12, 13, 6,
    7,  14, 15, 20, 21, 28, 29, 22, 23, 30, 31, 32, 33, 40, 41, 34, 35, 42, 43, 48, 49,
    56, 57, 50, 51, 58, 59, 36, 37, 44, 45, 38, 39, 46, 47, 52, 53, 60, 61, 54, 55, 62,
    63};

int searchedNode(int code) {
  for (int n = 0; n < 85; ++n) {
    if (kNodeOrder[n] == code) return n;
  }
  return 0;
}

int searchedCommonCell(int a, int b) {
  int na = searchedNode(a);
  int nb = searchedNode(b);
  while (na != nb) {
    if (na == 0 || nb == 0) return kHctRootCell;
    if (na > nb) {
      na = (na - 1) / 4;
    } else {
      nb = (nb - 1) / 4;
    }
  }
  return kNodeOrder[na];
}

TEST(ClipCodeTable, EqualsTheSearchedTableForEveryPair) {
  const uint8_t* table = hctClipCodeTable();
  std::vector<uint8_t> copy(kHctClipCodeTableSize, 0xFF);
  hctBuildClipCodeTable(copy.data());
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      const int expected = searchedCommonCell(a, b);
      ASSERT_EQ(table[a * 64 + b], expected) << a << "," << b;
      ASSERT_EQ(copy[static_cast<size_t>(a * 64 + b)], expected) << a << "," << b;
    }
  }
}

TEST(ClipCodeTable, CommonCellOfAnyCodesMatchesTheSearch) {
  // Inner cells, the root and codes that name no cell (negative, past the last, far out).
  for (int a = -3; a < 300; a += 1) {
    for (int b : {-1, 0, 7, 63, 64, 79, 83, 84, 85, 255, 256, 1000}) {
      ASSERT_EQ(hctCommonCell(a, b), searchedCommonCell(a, b)) << a << "," << b;
      ASSERT_EQ(hctCommonCell(b, a), searchedCommonCell(b, a)) << b << "," << a;
    }
  }
}

}  // namespace
