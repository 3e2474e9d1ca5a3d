#include "kit/db/core/database/stub_marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Addresses spaced as the id table's allocations are (any spacing must do), none of them null.
std::vector<const QvDbStub*> stubsSpacedBy(std::size_t count, std::uintptr_t spacing, std::uintptr_t base) {
  std::vector<const QvDbStub*> stubs;
  for (std::size_t i = 0; i < count; ++i) stubs.push_back(reinterpret_cast<const QvDbStub*>(base + i * spacing));
  return stubs;
}

// Marks set and read in a seeded order over many stubs, the table starting far too small or
// large enough: every read answers what a plain map of the same calls answers.
TEST(StubMarks, EveryReadAnswersAsAPlainMapOfTheSameCalls) {
  const struct {
    const char* what;
    std::size_t stubs;
    std::uintptr_t spacing;
    std::size_t expected;
  } cases[] = {
      {"growing from nothing", 3000, 48, 0},      {"as many as expected", 1021, 64, 1021},
      {"spaced by a page", 700, 4096, 100},       {"dense", 5000, 16, 5000},
      {"spaced by an odd step", 900, 24, 10},     {"one stub", 1, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<const QvDbStub*> stubs = stubsSpacedBy(c.stubs, c.spacing, 0x7f0012345670u);
    QvDbStubMarks marks(c.expected);
    std::unordered_map<const QvDbStub*, std::uint8_t> plain;
    std::mt19937 random(17);
    for (std::size_t step = 0; step < 4 * c.stubs + 8; ++step) {
      const QvDbStub* stub = stubs[random() % stubs.size()];
      const std::uint8_t bit = std::uint8_t(1u << (random() % 3));
      if (random() % 2 == 0) {
        marks.at(stub) |= bit;
        plain[stub] |= bit;
      }
      const auto found = plain.find(stub);
      ASSERT_EQ(marks.of(stub), found == plain.end() ? 0 : found->second) << step;
    }
    for (const QvDbStub* stub : stubs) {
      const auto found = plain.find(stub);
      EXPECT_EQ(marks.of(stub), found == plain.end() ? 0 : found->second);
    }
    // Stubs never marked (beside and between the marked ones) read as none.
    for (const QvDbStub* stub : stubsSpacedBy(50, c.spacing, 0x7f0012345670u + 8)) EXPECT_EQ(marks.of(stub), 0);
  }
}

}  // namespace
