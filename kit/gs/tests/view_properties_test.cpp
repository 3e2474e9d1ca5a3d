// The properties a view's viewport settings reach it through: its viewport object's traits,
// the visual style they name, refreshed only when the objects answer other values.
#include "kit/gi/viewport_traits.h"
#include "kit/gi/visual_style_traits.h"
#include "kit/gs/gs_properties.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/gs/visual_style_data_container.h"

namespace {

class TestViewport : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    ++filled;
    if (auto viewport = QvSmartPtr<QvGiViewportTraits>::cast(traits); !viewport.isNull()) {
      viewport->setVisualStyle(style);
      viewport->setBrightness(brightness);
    }
    return 0;
  }
  QvDbStub* style = nullptr;
  double brightness = 50.0;
  mutable int filled = 0;
};

class TestStyle : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto style = QvSmartPtr<QvGiVisualStyleTraits>::cast(traits); !style.isNull())
      style->setVisualStyleData(&data);
    return 0;
  }
  QvGsVisualStyleDataContainer data;
};

class ViewPropertiesTest : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    module.startModule();
    viewport.id = testId(tags[0]);
    shaded.id = testId(tags[1]);
    wire.id = testId(tags[2]);
    shaded.data.faceStyle().setOpacity(0.25, true);
    context.objects[viewport.id] = &viewport;
    context.objects[shaded.id] = &shaded;
    context.objects[wire.id] = &wire;
    view = addedView();
    view->setViewportObjectId(viewport.id);
  }
  void TearDown() override {
    view = {};
    module.stopModule();
    GsTest::TearDown();
  }
  int tags[4] = {};
  TestViewport viewport;
  TestStyle shaded, wire;
  QvGsViewPtr view;
};

}  // namespace

TEST_F(ViewPropertiesTest, ViewNeverRefreshedHasNoVisualStyle) {
  QvGsVisualStyleDataContainer out;
  EXPECT_EQ(view->visualStyle(), nullptr);
  EXPECT_FALSE(view->visualStyleProperties(out));
  EXPECT_FALSE(view->applyViewportProperties(QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->backgroundProperties(), nullptr);
}

TEST_F(ViewPropertiesTest, ViewportsVisualStyleReachesTheView) {
  viewport.style = shaded.id;
  ASSERT_TRUE(view->updateViewportProperties(QvGsProperties::kViewport | QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->visualStyle(), shaded.id);
  QvGsVisualStyleDataContainer out;
  ASSERT_TRUE(view->visualStyleProperties(out));
  EXPECT_TRUE(out.isEqualTo(shaded.data)) << "the style data of the viewport's style";
  EXPECT_TRUE(view->applyViewportProperties(QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->subEntityTraits().visualStyle(), shaded.id) << "displaying puts the style into the view";

  // The view's own style operation: another style object replaces the copy.
  view->setVisualStyleProperties(wire.id);
  EXPECT_EQ(view->visualStyle(), wire.id);
  EXPECT_EQ(view->subEntityTraits().visualStyle(), wire.id);
  ASSERT_TRUE(view->visualStyleProperties(out));
  EXPECT_TRUE(out.isEqualTo(wire.data));
  int missing = 0;
  view->setVisualStyleProperties(testId(missing));
  EXPECT_EQ(view->visualStyle(), wire.id) << "an id that does not open changes nothing";
}

// The copy follows the viewport: made again only when its values change, the style dropped
// when the viewport names none or one that does not open.
TEST_F(ViewPropertiesTest, RefreshFollowsTheViewportsValues) {
  const std::int32_t both = QvGsProperties::kViewport | QvGsProperties::kVisualStyle;
  viewport.style = shaded.id;
  view->updateViewportProperties(both);
  const int first = viewport.filled;
  view->updateViewportProperties(both);
  EXPECT_EQ(viewport.filled, first + 1) << "the same values are compared, not copied again";
  EXPECT_EQ(view->visualStyle(), shaded.id);
  viewport.brightness = 70.0;
  view->updateViewportProperties(both);
  EXPECT_EQ(viewport.filled, first + 3) << "changed values are compared and copied again";
  viewport.style = wire.id;
  view->updateViewportProperties(both);
  EXPECT_EQ(view->visualStyle(), wire.id);
  viewport.style = testId(tags[3]);
  view->updateViewportProperties(both);
  EXPECT_EQ(view->visualStyle(), nullptr) << "a style that does not open is let go";
  viewport.style = nullptr;
  view->updateViewportProperties(both);
  EXPECT_EQ(view->visualStyle(), nullptr);
  QvGsVisualStyleDataContainer out;
  EXPECT_FALSE(view->visualStyleProperties(out));
}

TEST_F(ViewPropertiesTest, ViewportThatDoesNotOpenChangesNothing) {
  int gone = 0;
  view->setViewportObjectId(testId(gone));
  viewport.style = shaded.id;
  EXPECT_TRUE(view->updateViewportProperties(QvGsProperties::kViewport | QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->visualStyle(), nullptr);
  EXPECT_TRUE(view->applyViewportProperties(QvGsProperties::kVisualStyle)) << "the properties exist, empty";
}
