// Render environment and render settings traits: their defaults, what a render object sets
// through the interfaces, and the environment texture's reference held for the traits' life.
#include "kit/gs/render_traits_data.h"

#include <gtest/gtest.h>

#include "kit/gs/tests/gs_fixture.h"

namespace {

using RenderTraitsDataTest = GsTest;

// Fog is off at first but already has a colour and a range, so switching it on without other
// setters gives distances 0 to 100 and densities 0 to 100.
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
  // The one flag here that starts off; the four above start on.
  EXPECT_FALSE(settings->extraFlag());
  EXPECT_EQ(settings->metreScale(), 1.0);
}

TEST_F(RenderTraitsDataTest, SettersThroughTheInterfaceReachTheRecord) {
  auto environment = QvGiRenderEnvironmentTraitsImpl::createObject();
  // Values go in through the interface and are read from the concrete record. Each differs from
  // its default, so a setter that does nothing cannot pass.
  QvGiRenderEnvironmentTraits* e = environment.get();
  e->setFogOn(true);
  e->setFogBackground(true);
  e->setFogColor(0xC2102030u);
  e->setNearDistance(5.0);
  e->setFarDistance(50.0);
  e->setNearDensity(10.0);
  e->setFarDensity(90.0);
  // A copy of the record, so it has to be taken after the last setter.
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
  // Each handle here owns one reference, which is the base of the counts below: 2 means handle
  // plus traits, 1 the handle alone.
  auto first = QvGiImageFileTexture::newInstance();
  auto second = QvGiImageFileTexture::newInstance();
  {
    // The inner block ends the traits' life before the last check, while both texture handles live
    // on.
    auto environment = QvGiRenderEnvironmentTraitsImpl::createObject();
    environment->setEnvironmentTexture(first.get());
    EXPECT_EQ(first->referenceCount(), 2);
    EXPECT_EQ(environment->environmentTexture(), first.get());
    EXPECT_EQ(first->referenceCount(), 2);
    // Replacing moves the traits' reference: the first texture drops from 2 to 1 and the second
    // rises from 1 to 2.
    environment->setEnvironmentTexture(second.get());
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_EQ(second->referenceCount(), 2);
  }
  // The traits' destruction gave back the reference they still held.
  EXPECT_EQ(second->referenceCount(), 1);
}

// The mental ray settings keep the common head with its defaults and answer each group of
// values in the order it was given.
TEST_F(RenderTraitsDataTest, MentalRaySettingsKeepTheHeadAndTheirGroups) {
  auto mentalRay = QvGiMentalRayRenderSettingsTraitsImpl::createObject();
  // Seen through the common interface, a mental ray object must answer with the same defaults as
  // plain render settings.
  QvGiRenderSettingsTraits* common = mentalRay.get();
  EXPECT_TRUE(common->materialsOn());
  EXPECT_EQ(common->metreScale(), 1.0);
  // Checked first because two null classes would compare equal on the next line.
  ASSERT_NE(QvGiMentalRayRenderSettingsTraits::staticClass(), nullptr);
  // The class answered is that of the mental ray interface, even when asked through the common
  // one.
  EXPECT_EQ(common->runtimeClass(), QvGiMentalRayRenderSettingsTraits::staticClass());

  const QvGiMentalRayRenderSettingsTraitsData d = mentalRay->data();
  EXPECT_EQ(d.samplingMinimum, -1);
  EXPECT_EQ(d.samplingMaximum, 0);
  EXPECT_EQ(d.contrastAlpha, 0.1f);
  EXPECT_EQ(d.rayTotal, 4);
  EXPECT_EQ(d.globalIlluminationSamples, 500);
  EXPECT_EQ(d.photonsPerLight, 10000);
  EXPECT_EQ(d.finalGatheringRays, 1000);
  EXPECT_EQ(d.diagnosticGridSize, 10.0f);
  EXPECT_EQ(d.tileSize, 32);
  EXPECT_EQ(d.memoryLimit, 1048);
  EXPECT_EQ(d.energyMultiplier, 1.0f);

  QvGiMentalRayRenderSettingsTraits* m = mentalRay.get();
  m->setMetreScale(0.0254);
  // Values within a group differ from one another where their types match, as in 1, 2, 3 and 4, 5,
  // 6, so swapped arguments are noticed.
  m->setSampleRange(-2, 1);
  m->setPixelFilter(3, 2.0, 4.0);
  m->setContrastColor(0.2f, 0.3f, 0.4f, 0.5f);
  m->setTraceDepths(1, 2, 3);
  m->setPhotonDepths(4, 5, 6);
  m->setFinalGatheringRadiusFlags(true, false, true);
  m->setFinalGatheringRadii(0.5, 2.5);
  m->setDiagnosticGrid(2, 5.0f);
  m->setStatisticsFile(QvString(u"stats.txt"));
  m->setMemoryLimit(2048);

  std::int32_t a = 0, b = 0, c = 0;
  double x = 0, y = 0;
  float r = 0, g = 0, bl = 0, al = 0;
  // Each flag starts as the opposite of what is expected, so a getter that leaves its argument
  // untouched fails.
  bool p = false, q = true, t = false;
  m->sampleRange(a, b);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 1);
  // The variables are reused from group to group. What the previous group left never equals the
  // next expected value: a is -2 here and must become 3.
  m->pixelFilter(a, x, y);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(x, 2.0);
  EXPECT_EQ(y, 4.0);
  m->contrastColor(r, g, bl, al);
  // The values are floats, so the expected ones need the f: 0.2f widened to double is not equal to
  // 0.2.
  EXPECT_EQ(r, 0.2f);
  EXPECT_EQ(g, 0.3f);
  EXPECT_EQ(bl, 0.4f);
  EXPECT_EQ(al, 0.5f);
  m->traceDepths(a, b, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  m->photonDepths(a, b, c);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, 6);
  m->finalGatheringRadiusFlags(p, q, t);
  EXPECT_TRUE(p);
  EXPECT_FALSE(q);
  EXPECT_TRUE(t);
  m->finalGatheringRadii(x, y);
  EXPECT_EQ(x, 0.5);
  EXPECT_EQ(y, 2.5);
  m->diagnosticGrid(a, r);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(r, 5.0f);
  EXPECT_EQ(m->statisticsFile(), QvString(u"stats.txt"));
  EXPECT_EQ(m->memoryLimit(), 2048);
  // Set before all the groups and read after them, so a group setter that wrote over the common
  // head would show here.
  EXPECT_EQ(m->metreScale(), 0.0254);
}

}  // namespace
