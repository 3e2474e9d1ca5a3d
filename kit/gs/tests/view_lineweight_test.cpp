// Lineweights on a view: scaled, or looked up by their standard index in the view's table.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"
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

// The linetype the view leaves on the effective traits and whether the primitive bypasses the
// view's path, as the view's linetyper answers for the linetype at its scale against two
// pixels: scaled by the view's factor in wireframe or while recording into a cache, by the
// alternate factor where the pattern would be too fine to see; continuous and bypassing for a
// linetype without a pattern, one that does not open, a scale that comes to nothing or a
// shaded mode outside a cache; a plot style with a linetype of its own bypasses as well.
TEST_F(ViewLineweightTest, LinetypesFollowTheRenderModeTheScaleAndThePlotStyle) {
  QvGsViewPtr view = addedView();
  view->setDrawContext(&context);
  // Ten pixels a unit: two pixels are 0.2 units.
  view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
  ASSERT_DOUBLE_EQ(view->twoPixelLength(), 0.2);
  view->setLinetypeScaleFactor(2.0);
  view->setAlternateLinetypeScaleFactor(20.0);
  int tags[3] = {};
  TestLinetype dashed, continuous;
  dashed.dashAndGap(0.5);
  continuous.flags = 0;
  context.objects[testId(tags[0])] = &dashed;
  context.objects[testId(tags[1])] = &continuous;
  QvDbStub* const missing = testId(tags[2]);
  const struct {
    std::int32_t mode;
    bool recording;
    QvDbStub* linetype;
    double scale;
    bool kept;
    double scaled;
  } cases[] = {
      {0, false, testId(tags[0]), 1.5, true, 3.0},
      {0, false, testId(tags[0]), 0.05, true, 1.0},  // a cycle of 0.1 is too fine: the alternate
      {0, false, testId(tags[0]), 0.0, false, 0.0},
      {0, false, testId(tags[1]), 1.5, false, 0.0},
      {0, false, missing, 1.5, false, 0.0},
      {3, false, testId(tags[0]), 1.5, false, 0.0},
      {3, true, testId(tags[0]), 1.5, true, 3.0},
  };
  for (const auto& c : cases) {
    view->setRenderMode(c.mode);
    const std::uint32_t base = view->flags() & ~QvGsBaseVectorizeView::kFixedDeviations;
    view->setFlags(c.recording ? base | QvGsBaseVectorizeView::kFixedDeviations : base);
    view->setLinetype(c.linetype);
    view->setLinetypeScale(c.scale);
    view->setLinetypeScale(c.scale + 1);  // the traits change, so they are resolved again
    view->setLinetypeScale(c.scale);
    const QvGiSubEntityTraitsData& traits = view->resolvedTraits();
    EXPECT_EQ(traits.linetype, c.kept ? c.linetype : nullptr) << c.mode << ' ' << c.scale;
    if (c.kept) {
      EXPECT_DOUBLE_EQ(traits.linetypeScale, c.scaled) << c.mode << ' ' << c.scale;
    }
    EXPECT_EQ(view->bypassesViewPath(), !c.kept) << c.mode << ' ' << c.scale;
  }
  view->setLinetype(testId(tags[0]));
  view->setFlags(view->flags() & ~QvGsBaseVectorizeView::kFixedDeviations);
  view->setRenderMode(0);
  view->setLinetypeScale(1.0);
  ASSERT_FALSE(view->bypassesViewPath());
  context.plotStyles = 2;
  view->setFlags(view->flags() | QvGsBaseVectorizeView::kUsesPlotStyles);
  int tag = 0;
  view->setPlotStyleName(kQvGiPlotStyleByName, testId(tag));
  EXPECT_TRUE(view->bypassesViewPath()) << "the plot style's own linetype";
  context.plotStyles = 0;
  EXPECT_FALSE(view->bypassesViewPath()) << "the default style keeps the object's";
  // Asking for a fill makes the drawing depend on the render mode.
  view->setViewDependencies(0);
  view->setFillType(kQvGiFillAlways);
  EXPECT_NE(view->viewDependencies() & QvGsAwareness::kRenderMode, 0u);
}

namespace {

using ViewFillTest = GsTest;

// A drawable's traits start never filled in the wireframe modes and always filled in the
// shaded ones; what the drawable sets itself holds.
TEST_F(ViewFillTest, TraitsStartFilledByTheRenderMode) {
  QvGsViewPtr view = addedView();
  view->setDrawContext(&context);
  TestDrawable plain, filled;
  filled.setTraits = [](QvGiSubEntityTraits& traits) { traits.setFillType(kQvGiFillAlways); };
  const struct {
    std::int32_t mode;
    std::uint32_t fill;
  } cases[] = {{-1, kQvGiFillNever}, {0, kQvGiFillNever}, {1, kQvGiFillNever},
               {2, kQvGiFillAlways}, {3, kQvGiFillAlways}, {6, kQvGiFillAlways}};
  for (const auto& c : cases) {
    view->setRenderMode(c.mode);
    view->resetEntityTraits(plain);
    EXPECT_EQ(view->fillType(), c.fill) << c.mode;
    view->resetEntityTraits(filled);
    EXPECT_EQ(view->fillType(), kQvGiFillAlways) << c.mode;
  }
}

}  // namespace
