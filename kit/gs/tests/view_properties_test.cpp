// The properties a view's viewport settings reach it through: its viewport object's traits,
// the visual style they name, refreshed only when the objects answer other values.
#include "kit/gi/background_traits.h"
#include "kit/gi/material_textures.h"
#include "kit/gi/render_traits.h"
#include "kit/gi/viewport_traits.h"
#include "kit/gi/visual_style_traits.h"
#include "kit/gs/gs_properties.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/gs/visual_style_data_container.h"

namespace {

// Hands the view its settings through one fill: the ids are plain stub pointers that the view
// opens itself, and null names no object. A test changes a member and refreshes, so the members
// stand for what the viewport object answers at that moment.
class TestViewport : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    // Counted before the cast, so a fill that only compares values counts as much as one that
    // copies them. The refresh test relies on this to tell the two apart.
    ++filled;
    if (auto viewport = QvSmartPtr<QvGiViewportTraits>::cast(traits); !viewport.isNull()) {
      viewport->setVisualStyle(style);
      viewport->setBrightness(brightness);
      viewport->setBackground(background);
      viewport->setRenderEnvironment(environment);
      viewport->setRenderSettings(settings);
    }
    return 0;
  }
  QvDbStub* style = nullptr;
  QvDbStub* background = nullptr;
  QvDbStub* environment = nullptr;
  QvDbStub* settings = nullptr;
  double brightness = 50.0;
  mutable int filled = 0;
};

// Gives the traits the address of its own data, so a test can compare what the view answers with
// the member itself.
class TestStyle : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto style = QvSmartPtr<QvGiVisualStyleTraits>::cast(traits); !style.isNull())
      style->setVisualStyleData(&data);
    return 0;
  }
  QvGsVisualStyleDataContainer data;
};

// A background of a chosen kind: solid and gradient hand over their colours.
class TestBackground : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    ++filled;
    // Both casts are tried on each fill and the traits object passed in decides which one takes,
    // so the same drawable can serve as a solid or a gradient background once its kind is changed.
    // Other traits get no colour.
    if (auto solid = QvSmartPtr<QvGiSolidBackgroundTraits>::cast(traits); !solid.isNull()) solid->setFillColor(color);
    if (auto gradient = QvSmartPtr<QvGiGradientBackgroundTraits>::cast(traits); !gradient.isNull())
      gradient->setTopColor(color);
    return 0;
  }
  std::uint32_t color = 0xC2FF0000;
  mutable int filled = 0;
};

// Answers a fog flag and, when a file is named, a texture. Clearing the name takes the texture
// away at the next fill.
class TestEnvironment : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto environment = QvSmartPtr<QvGiRenderEnvironmentTraits>::cast(traits); !environment.isNull()) {
      environment->setFogOn(fog);
      if (!file.isEmpty()) {
        // A new texture object is made on each fill. An unchanged file therefore comes back as a
        // different pointer, and a comparison that is to find the environment unchanged has to
        // look at the texture's contents, not its address.
        QvGiImageFileTexturePtr texture = QvGiImageFileTexture::newInstance();
        texture->setFileName(file);
        environment->setEnvironmentTexture(texture.get());
      }
    }
    return 0;
  }
  bool fog = true;
  QvString file;
};

// Plain render settings: only the common part.
class TestSettings : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto settings = QvSmartPtr<QvGiRenderSettingsTraits>::cast(traits); !settings.isNull())
      settings->setMaterialsOn(materials);
    return 0;
  }
  bool materials = false;
};

// Puts a viewport object and two styles into the context under their ids and points the view at
// the viewport. No refresh is run here, so each test starts with a view that has copied nothing
// yet.
class ViewPropertiesTest : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    module.startModule();
    viewport.id = testId(tags[0]);
    shaded.id = testId(tags[1]);
    wire.id = testId(tags[2]);
    // Only this style departs from the defaults. Without a difference between the two, comparing a
    // copy with either style's data could not show which of them was copied.
    shaded.data.faceStyle().setOpacity(0.25, true);
    context.objects[viewport.id] = &viewport;
    context.objects[shaded.id] = &shaded;
    context.objects[wire.id] = &wire;
    view = addedView();
    view->setViewportObjectId(viewport.id);
  }
  void TearDown() override {
    // The view is let go before the module stops, in the reverse of the order in SetUp.
    view = {};
    module.stopModule();
    GsTest::TearDown();
  }
  // The first three give the ids registered in SetUp. The fourth is never put into the context, so
  // its id is one that does not open.
  int tags[4] = {};
  TestViewport viewport;
  TestStyle shaded, wire;
  QvGsViewPtr view;
};

}  // namespace

// Naming the viewport object in SetUp does not create the properties; a refresh does. Until then
// the queries answer null or false, and applying reports false as well.
TEST_F(ViewPropertiesTest, ViewNeverRefreshedHasNoVisualStyle) {
  QvGsVisualStyleDataContainer out;
  EXPECT_EQ(view->visualStyle(), nullptr);
  EXPECT_FALSE(view->visualStyleProperties(out));
  EXPECT_FALSE(view->applyViewportProperties(QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->backgroundProperties(), nullptr);
}

TEST_F(ViewPropertiesTest, ViewportsVisualStyleReachesTheView) {
  viewport.style = shaded.id;
  // The first of two steps: this refresh copies the style into the view's properties, and
  // applyViewportProperties further down carries it on into the view's traits.
  ASSERT_TRUE(view->updateViewportProperties(QvGsProperties::kViewport | QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->visualStyle(), shaded.id);
  QvGsVisualStyleDataContainer out;
  ASSERT_TRUE(view->visualStyleProperties(out));
  EXPECT_TRUE(out.isEqualTo(shaded.data)) << "the style data of the viewport's style";
  EXPECT_TRUE(view->applyViewportProperties(QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->subEntityTraits().visualStyle(), shaded.id) << "displaying puts the style into the view";

  // The view's own style operation: another style object replaces the copy.
  view->setVisualStyleProperties(wire.id);
  // One call has changed both places, the properties and the traits, with no separate apply
  // between.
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
  // Taken after the first refresh, so the fills needed to make the first copy do not matter to the
  // counts that follow.
  const int first = viewport.filled;
  view->updateViewportProperties(both);
  EXPECT_EQ(viewport.filled, first + 1) << "the same values are compared, not copied again";
  EXPECT_EQ(view->visualStyle(), shaded.id);
  viewport.brightness = 70.0;
  view->updateViewportProperties(both);
  // One fill from the unchanged refresh, then two from this one, the first to compare and the
  // second to copy: first + 1 + 2.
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

// The fixture's viewport names a style, but the view now points at an id missing from the context,
// so that style must not arrive. The refresh still answers true and leaves properties behind,
// which is why applying succeeds here and fails on a view never refreshed.
TEST_F(ViewPropertiesTest, ViewportThatDoesNotOpenChangesNothing) {
  int gone = 0;
  view->setViewportObjectId(testId(gone));
  viewport.style = shaded.id;
  EXPECT_TRUE(view->updateViewportProperties(QvGsProperties::kViewport | QvGsProperties::kVisualStyle));
  EXPECT_EQ(view->visualStyle(), nullptr);
  EXPECT_TRUE(view->applyViewportProperties(QvGsProperties::kVisualStyle)) << "the properties exist, empty";
}

// The viewport's background, render environment and render settings reach their properties:
// copied when the objects answer other values, let go when the viewport names none or one
// that does not open; a background of an unknown kind is refused.
TEST_F(ViewPropertiesTest, ViewportsBackgroundEnvironmentAndSettingsAreCopiedAsTheyChange) {
  int more[4] = {};
  TestBackground solid;
  TestEnvironment environment;
  TestSettings settings;
  solid.id = testId(more[0]);
  solid.kind = 5;
  environment.id = testId(more[1]);
  settings.id = testId(more[2]);
  context.objects[solid.id] = &solid;
  context.objects[environment.id] = &environment;
  context.objects[settings.id] = &settings;
  viewport.background = solid.id;
  viewport.environment = environment.id;
  viewport.settings = settings.id;
  environment.file = u"sky.png";
  // The properties are made and updated directly, not through the view's own refresh, so the test
  // can hold the object and ask for its parts by kind.
  QvSmartPtr<QvGsViewportProperties> properties = QvGsViewportProperties::newInstance();
  ASSERT_FALSE(properties.isNull());
  QvGsBaseVectorizeView* base = static_cast<QvGsBaseVectorizeView*>(view.get());
  // The five low bits, 1 + 2 + 4 + 8 + 16. The 64 asked for further down lies outside them.
  constexpr std::int32_t all = 31;
  properties->update(&viewport, base, all);

  // Asks again on each call, because the background's properties may be replaced or let go between
  // updates, and a pointer kept from earlier would not show that.
  const auto backgroundOf = [&] {
    return QvSmartPtr<QvGsBackgroundProperties>::cast(properties->propertiesOfKind(QvGsProperties::kBackground).get());
  };
  auto background = backgroundOf();
  ASSERT_FALSE(background.isNull());
  EXPECT_EQ(background->sourceId(), solid.id);
  ASSERT_TRUE(background->record().has_value());
  // std::get throws when the record holds another alternative, so this checks the kind of the
  // record as well as its colour.
  EXPECT_EQ(std::get<QvGiSolidBackgroundTraitsData>(*background->record()).color, solid.color);
  ASSERT_NE(background->background(), nullptr);
  EXPECT_EQ(background->background()->backgroundKind(), QvGsBackground::kSolid);

  auto env = QvSmartPtr<QvGsRenderEnvironmentProperties>::cast(
      properties->propertiesOfKind(QvGsProperties::kRenderEnvironment).get());
  ASSERT_FALSE(env.isNull());
  ASSERT_TRUE(env->record().has_value());
  EXPECT_TRUE(env->record()->fogOn);
  ASSERT_NE(env->environmentTexture(), nullptr) << "the texture is held";
  // This pointer is kept to the end of the test. The new materials value is later read through it,
  // so an update has to refresh the object in place.
  auto rs = QvSmartPtr<QvGsRenderSettingsProperties>::cast(
      properties->propertiesOfKind(QvGsProperties::kRenderSettings).get());
  ASSERT_FALSE(rs.isNull());
  ASSERT_TRUE(rs->record().has_value());
  EXPECT_FALSE(rs->record()->materialsOn) << "plain settings fill the common part";
  EXPECT_EQ(rs->record()->tileSize, 32) << "and leave the extended fields at their defaults";
  EXPECT_TRUE(properties->propertiesOfKind(64).isNull());

  // The same values: compared, not copied again.
  const int fills = solid.filled;
  properties->update(&viewport, base, all);
  // One more fill for the comparison and none for a copy.
  EXPECT_EQ(solid.filled, fills + 1);
  EXPECT_FALSE(env->sourceChanged());
  EXPECT_FALSE(rs->sourceChanged());

  // Other values are copied again.
  solid.color = 0xC200FF00;
  environment.file = u"sea.png";
  settings.materials = true;
  // Asked before the update, while the copies still hold the old values; each of the three objects
  // has had one value changed.
  EXPECT_TRUE(background->sourceChanged());
  EXPECT_TRUE(env->sourceChanged()) << "another texture file";
  EXPECT_TRUE(rs->sourceChanged());
  properties->update(&viewport, base, all);
  EXPECT_EQ(std::get<QvGiSolidBackgroundTraitsData>(*backgroundOf()->record()).color, solid.color);
  EXPECT_TRUE(rs->record()->materialsOn);
  environment.file = QvString();
  EXPECT_TRUE(env->sourceChanged()) << "a texture gone";

  // Another kind of background is another record and another background object.
  solid.kind = 6;
  // The id is the same as before and only the kind differs, so comparing ids alone would miss the
  // change. The colour was left as it was and now arrives as the gradient's top colour.
  properties->update(&viewport, base, all);
  ASSERT_FALSE(backgroundOf().isNull());
  EXPECT_EQ(backgroundOf()->background()->backgroundKind(), QvGsBackground::kGradient);
  EXPECT_EQ(std::get<QvGiGradientBackgroundTraitsData>(*backgroundOf()->record()).topColor, solid.color);
  solid.kind = 9;
  // The update has to throw, and the same properties are used again afterwards, so a refusal must
  // leave them fit for another update.
  try {
    properties->update(&viewport, base, all);
    ADD_FAILURE() << "a background of an unknown kind is refused";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvInvalidInput);
  }

  // Let go: no id, or an id that does not open.
  solid.kind = 5;
  viewport.background = nullptr;
  // The two ways to lose a source side by side: the background has a null id, the environment an
  // id not in the context. The settings are still named, so theirs must stay until the cached data
  // is discarded.
  viewport.environment = testId(more[3]);
  properties->update(&viewport, base, all);
  EXPECT_TRUE(backgroundOf().isNull());
  EXPECT_TRUE(properties->propertiesOfKind(QvGsProperties::kRenderEnvironment).isNull());
  EXPECT_FALSE(properties->propertiesOfKind(QvGsProperties::kRenderSettings).isNull());
  properties->discardCachedData();
  EXPECT_TRUE(properties->propertiesOfKind(QvGsProperties::kRenderSettings).isNull());
}
