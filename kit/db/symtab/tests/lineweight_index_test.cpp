// The lineweight index maps both ways, their edges and the one index that reads but is never
// written.
#include "kit/db/core/header/lineweight_index.h"

#include <gtest/gtest.h>

TEST(DictLineWeights, IndicesReadAsTheirLineWeights) {
  const struct {
    int index;
    int lineWeight;
  } cases[] = {{0, 0},   {1, 5},   {7, 25},  {23, 211}, {24, 0}, {27, 0}, {28, -1},
               {29, -1}, {30, -2}, {31, -3}, {32, 0},    {-1, 0}, {0x10001, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(qvLineWeightFromIndexTable(c.index), c.lineWeight) << "index " << c.index;
}

TEST(DictLineWeights, LineWeightsAreWrittenAsTheFirstMatchingIndex) {
  const struct {
    int lineWeight;
    int index;
  } cases[] = {{0, 0},   {211, 23}, {-1, 29},    {-2, 30},    {-3, 31},          {-4, -1},
               {10, -1}, {212, -1}, {53, 12},    {0x7FFF, -1}, {-0x8000, -1},     {0x10000 + 200, 22},
               {-65537, 29}};
  for (const auto& c : cases)
    EXPECT_EQ(qvLineWeightToIndexTable(c.lineWeight), c.index) << "lineweight " << c.lineWeight;
}

// Every lineweight that can be written reads back as itself.
TEST(DictLineWeights, EveryWrittenIndexReadsBackItsLineWeight) {
  for (int index = 0; index < 32; ++index) {
    const std::int16_t lineWeight = qvLineWeightFromIndexTable(index);
    EXPECT_EQ(qvLineWeightFromIndexTable(qvLineWeightToIndexTable(lineWeight)), lineWeight)
        << "index " << index;
  }
}
