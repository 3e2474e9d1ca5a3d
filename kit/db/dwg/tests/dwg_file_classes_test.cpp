#include "kit/db/dwg/dwg_file_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/tests/dwg_test_support.h"

namespace {

// Classes at addresses of their own: the numbers go by address alone, no class is looked at.
const QvRxClass* fileClassAt(std::size_t index) {
  static char space[16 * (QvDwgFileClasses::kMostClasses + 1)];
  return reinterpret_cast<const QvRxClass*>(space + 16 * index);
}

// Each class listed once has the number of its place in the list, as a walk of the list finds
// it, through the growth of the lookup; repeats and nulls take no number.
TEST(DwgFileClasses, EachClassHasTheNumberOfItsPlace) {
  std::vector<const QvRxClass*> given;
  for (std::size_t k = 0; k < 1000; ++k) {
    given.push_back(fileClassAt(k));
    if (k % 7 == 3) given.push_back(fileClassAt(k / 2));
    if (k % 100 == 0) given.push_back(nullptr);
  }
  const QvDwgFileClasses classes(given);
  ASSERT_EQ(classes.classes().size(), 1000u);
  for (std::size_t k = 0; k < 1000; ++k) {
    const auto walked = std::find(classes.classes().begin(), classes.classes().end(), fileClassAt(k));
    ASSERT_NE(walked, classes.classes().end()) << k;
    EXPECT_EQ(classes.numberOf(fileClassAt(k)), 500 + int(walked - classes.classes().begin())) << k;
  }
  EXPECT_EQ(qvDwgTestCode([&] { classes.numberOf(fileClassAt(1000)); }), 38u);
  EXPECT_EQ(qvDwgTestCode([&] { classes.numberOf(nullptr); }), 38u);
}

// The last number is 32767, as readers take a type number as a signed 16-bit value; a class
// more is refused and left without a number, and the ones listed keep theirs.
TEST(DwgFileClasses, NoClassIsNumberedPastTheLastNumber) {
  QvDwgFileClasses classes;
  for (std::size_t k = 0; k < QvDwgFileClasses::kMostClasses; ++k) classes.add(fileClassAt(k));
  EXPECT_EQ(classes.numberOf(fileClassAt(QvDwgFileClasses::kMostClasses - 1)), INT16_MAX);
  const QvRxClass* more = fileClassAt(QvDwgFileClasses::kMostClasses);
  EXPECT_EQ(qvDwgTestCode([&] { classes.add(more); }), eQvTooManyDwgClasses);
  EXPECT_EQ(qvDwgTestCode([&] { classes.numberOf(more); }), 38u);
  EXPECT_EQ(classes.classes().size(), QvDwgFileClasses::kMostClasses);
  classes.add(fileClassAt(0));  // listed already: no number taken, nothing refused
  EXPECT_EQ(classes.numberOf(fileClassAt(0)), 500);
}

}  // namespace
