// The three-way lower bound of the dictionary's and the symbol table's name indexes, against
// std::lower_bound over the same answers: the same position, asked in the same positions in the
// same order (so that an index whose entries were renamed out of order behind its back gives the
// same answer as before), and holds telling whether the entry found has the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "kit/db/symtab/name_index_bound.h"

namespace {

struct Bound {
  std::size_t position = 0;
  bool holds = false;
  std::vector<std::size_t> asked;
};

// orders[i]: the three-way order of entry i against the name looked for.
Bound threeWayBound(const std::vector<int>& orders) {
  Bound bound;
  const auto orderAt = [&](std::size_t at) {
    bound.asked.push_back(at);
    return orders.at(at);
  };
  bound.position = qvNameIndexLowerBound(orders.size(), orderAt, bound.holds);
  return bound;
}

Bound standardBound(const std::vector<int>& orders) {
  Bound bound;
  std::vector<std::size_t> positions(orders.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  const auto below = [&](std::size_t at, int) {
    bound.asked.push_back(at);
    return orders.at(at) < 0;
  };
  bound.position = std::size_t(std::lower_bound(positions.begin(), positions.end(), 0, below) - positions.begin());
  bound.holds = bound.position < orders.size() && orders[bound.position] == 0;
  return bound;
}

}  // namespace

TEST(NameIndexLowerBound, AsksWhatStdLowerBoundAsksAndKnowsWhetherTheNameIsThere) {
  const std::vector<std::vector<int>> cases = {
      {},                                // an empty index
      {-1}, {0}, {1},                    // one entry before, equal to and after the name
      {-1, -1, -1, -1, -1},              // every entry before the name
      {1, 1, 1, 1},                      // every entry after it
      {0, 0, 0},                         // entries equal but for case: the first is found
      {-1, -1, 0, 0, 1},                 // the name among others
      {-1, -1, -1, 1, 1, 1, 1},          // the name absent between two entries
      {-1, -1, -1, -1, -1, -1, -1, 0},   // the name last
      {0, 1, 1, 1, 1, 1, 1, 1, 1},       // the name first
      {1, -1, 0, -1, 1, -1},             // out of order: renamed behind the index's back
      {-1, 0, 1, -1, 0, 1, -1, 0, 1, -1},
  };
  for (const std::vector<int>& orders : cases) {
    const Bound found = threeWayBound(orders);
    const Bound expected = standardBound(orders);
    std::string shown;
    for (const int order : orders) shown += std::to_string(order) + " ";
    EXPECT_EQ(found.position, expected.position) << shown;
    EXPECT_EQ(found.holds, expected.holds) << shown;
    EXPECT_EQ(found.asked, expected.asked) << shown;
  }
}
