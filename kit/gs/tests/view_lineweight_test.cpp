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
  device->update(nullptr);
  ASSERT_TRUE(view->isValid());
  view->setLineweightScale(1.0);
  EXPECT_TRUE(view->isValid());
  const std::uint8_t widths[] = {7, 7};
  view->setLineweightTable(2, widths);
  EXPECT_FALSE(view->isValid());
  device->update(nullptr);
  view->setLineweightScale(1.0);
  EXPECT_FALSE(view->isValid());
  EXPECT_EQ(view->lineweightToPixels(40), 40);
}

}  // namespace

// The plot style of what is drawn: by colour index with colour-dependent styles, by name with
// named ones, each filled by the context only when it changed; the default record otherwise
// (no table, a true colour, a shaded render mode).
TEST_F(ViewLineweightTest, ThePlotStyleFollowsTheTraitsAndIsFilledOnlyWhenItChanged) {
  QvGsViewPtr view = addedView();
  view->setDrawContext(&context);
  const QvGiPlotStyleRecord defaults;
  EXPECT_EQ(defaults.color, 0xC2FFFFFFu);
  EXPECT_EQ(defaults.screening, 100);
  EXPECT_EQ(defaults.linetype, 31);
  EXPECT_EQ(defaults.lineweight, -1.0);
  EXPECT_EQ(view->currentPlotStyle(), defaults) << "no plot style table";

  context.plotStyles = 1;
  view->setColorIndex(5);
  EXPECT_EQ(view->currentPlotStyle().screening, 5);
  EXPECT_EQ(view->currentPlotStyle().screening, 5);
  EXPECT_EQ(context.styleFills, 1) << "the same index is not looked up again";
  view->setColorIndex(6);
  EXPECT_EQ(view->currentPlotStyle().screening, 6);
  view->setTrueColor(0xC2102030u);
  EXPECT_EQ(view->currentPlotStyle(), defaults) << "a true colour has no colour-dependent style";
  view->setColorIndex(6);
  EXPECT_EQ(view->currentPlotStyle().screening, 6) << "looked up again after the default was taken";
  EXPECT_EQ(context.styleFills, 3);

  context.plotStyles = 2;
  int tag = 0;
  view->setPlotStyleName(kQvGiPlotStyleByName, testId(tag));
  EXPECT_EQ(view->currentPlotStyle().screening, 200);
  EXPECT_EQ(view->currentPlotStyle().screening, 200);
  EXPECT_EQ(context.styleFills, 4);

  view->setRenderMode(2);
  EXPECT_EQ(view->currentPlotStyle(), defaults) << "only wireframe draws with plot styles";
}
