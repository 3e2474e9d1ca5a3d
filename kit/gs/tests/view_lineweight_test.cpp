// Lineweights on a view: scaled, or looked up by their standard index in the view's table.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "kit/gs/base_view.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using ViewLineweightTest = GsTest;

TEST_F(ViewLineweightTest, LineweightsAreScaledOrLookedUpByStandardIndex) {
  QvGsViewPtr view = addedView();
  view->setLineweightScale(0.75);
  EXPECT_EQ(view->lineweightToPixels(211), 158) << "truncated";
  std::vector<std::uint8_t> widths(24);
  std::iota(widths.begin(), widths.end(), std::uint8_t(100));
  view->setLineweightTable(24, widths.data());
  const struct {
    std::int32_t lineweight, pixels;
  } cases[] = {{211, 123}, {12, 100}, {0, 100}, {5, 101}, {50, 111}};
  for (const auto& c : cases) EXPECT_EQ(view->lineweightToPixels(c.lineweight), c.pixels) << c.lineweight;
  view->setLineweightTable(10, widths.data());
  EXPECT_EQ(qvCodeThrownBy([&] { view->lineweightToPixels(50); }), eQvInvalidIndex);
}

// The same scale again changes nothing; a scale given while a table is set drops the table.
TEST_F(ViewLineweightTest, ANewScaleDropsTheTableAndInvalidates) {
  QvGsViewPtr view = addedView();
  view->update();
  ASSERT_TRUE(view->isValid());
  view->setLineweightScale(1.0);
  EXPECT_TRUE(view->isValid());
  const std::uint8_t widths[] = {7, 7};
  view->setLineweightTable(2, widths);
  EXPECT_FALSE(view->isValid());
  view->update();
  view->setLineweightScale(1.0);
  EXPECT_FALSE(view->isValid());
  EXPECT_EQ(view->lineweightToPixels(40), 40);
}

}  // namespace
