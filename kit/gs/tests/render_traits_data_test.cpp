// Render environment and render settings traits: their defaults, what a render object sets
// through the interfaces, and the environment texture's reference held for the traits' life.
#include "kit/gs/render_traits_data.h"

#include <gtest/gtest.h>

#include "kit/gs/tests/gs_fixture.h"

namespace {

using RenderTraitsDataTest = GsTest;

TEST_F(RenderTraitsDataTest, RecordsStartAtTheirDefaults) {
  auto environment = QvGiRenderEnvironmentTraitsImpl::createObject();
  EXPECT_FALSE(environment->isFogOn());
  EXPECT_FALSE(environment->fogBackground());
  EXPECT_EQ(environment->fogColor(), 0xC2808080u);
  EXPECT_EQ(environment->nearDistance(), 0.0);
  EXPECT_EQ(environment->farDistance(), 100.0);
  EXPECT_EQ(environment->nearDensity(), 0.0);
  EXPECT_EQ(environment->farDensity(), 100.0);
  EXPECT_EQ(environment->environmentTexture(), nullptr);

  auto settings = QvGiRenderSettingsTraitsImpl::createObject();
  EXPECT_TRUE(settings->materialsOn());
  EXPECT_TRUE(settings->textureSampling());
  EXPECT_TRUE(settings->backFacesOn());
  EXPECT_TRUE(settings->shadowsOn());
  EXPECT_FALSE(settings->extraFlag());
  EXPECT_EQ(settings->metreScale(), 1.0);
}

TEST_F(RenderTraitsDataTest, SettersThroughTheInterfaceReachTheRecord) {
  auto environment = QvGiRenderEnvironmentTraitsImpl::createObject();
  QvGiRenderEnvironmentTraits* e = environment.get();
  e->setFogOn(true);
  e->setFogBackground(true);
  e->setFogColor(0xC2102030u);
  e->setNearDistance(5.0);
  e->setFarDistance(50.0);
  e->setNearDensity(10.0);
  e->setFarDensity(90.0);
  const QvGiRenderEnvironmentTraitsData d = environment->data();
  EXPECT_TRUE(d.fogOn);
  EXPECT_TRUE(d.fogBackground);
  EXPECT_EQ(d.fogColor, 0xC2102030u);
  EXPECT_EQ(d.nearDistance, 5.0);
  EXPECT_EQ(d.farDistance, 50.0);
  EXPECT_EQ(d.nearDensity, 10.0);
  EXPECT_EQ(d.farDensity, 90.0);

  auto settings = QvGiRenderSettingsTraitsImpl::createObject();
  QvGiRenderSettingsTraits* s = settings.get();
  s->setMaterialsOn(false);
  s->setTextureSampling(false);
  s->setBackFacesOn(false);
  s->setShadowsOn(false);
  s->setExtraFlag(true);
  s->setMetreScale(0.001);
  const QvGiRenderSettingsTraitsData r = settings->data();
  EXPECT_FALSE(r.materialsOn);
  EXPECT_FALSE(r.textureSampling);
  EXPECT_FALSE(r.backFacesOn);
  EXPECT_FALSE(r.shadowsOn);
  EXPECT_TRUE(r.extraFlag);
  EXPECT_EQ(r.metreScale, 0.001);
}

// The traits hold the texture while they live and let it go with them or when replaced; a
// getter that added a reference would leak one per call.
TEST_F(RenderTraitsDataTest, EnvironmentTextureIsHeldOnceAndReleased) {
  auto first = QvGiImageFileTexture::newInstance();
  auto second = QvGiImageFileTexture::newInstance();
  {
    auto environment = QvGiRenderEnvironmentTraitsImpl::createObject();
    environment->setEnvironmentTexture(first.get());
    EXPECT_EQ(first->referenceCount(), 2);
    EXPECT_EQ(environment->environmentTexture(), first.get());
    EXPECT_EQ(first->referenceCount(), 2);
    environment->setEnvironmentTexture(second.get());
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_EQ(second->referenceCount(), 2);
  }
  EXPECT_EQ(second->referenceCount(), 1);
}

}  // namespace
