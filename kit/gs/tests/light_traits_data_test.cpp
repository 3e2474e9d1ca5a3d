// Light and viewport traits: the records they start with, what a drawable's setters leave in
// them, the spot cone check, and how the light kinds answer through the traits interfaces.
#include "kit/gs/light_traits_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/gs/tests/gs_fixture.h"

namespace {

using LightTraitsDataTest = GsTest;

// Each record is read before any setter has run, so what comes back is the state a drawable starts
// from. The kind comes from the concrete class alone: 2, 3 and 1 for point, spot and distant.
TEST_F(LightTraitsDataTest, RecordsStartAtTheirDefaultsWithTheirKind) {
  auto point = QvGiPointLightTraitsImpl::createObject();
  auto spot = QvGiSpotLightTraitsImpl::createObject();
  auto distant = QvGiDistantLightTraitsImpl::createObject();
  EXPECT_EQ(point->lightKind(), 2);
  EXPECT_EQ(spot->lightKind(), 3);
  EXPECT_EQ(distant->lightKind(), 1);
  // The handle just returned is the sole owner; a count of 2 would leave the object alive after
  // the test.
  EXPECT_EQ(point->referenceCount(), 1);

  // Taken as the standard light record, so these checks cover the fields the light kinds share;
  // the cone is read through the spot's own getters below.
  const QvGiStandardLightTraitsData head = spot->data();
  // Off and with zero intensity, while shadows start on: a drawable has to set both switch and
  // intensity to get light.
  EXPECT_FALSE(head.switchedOn);
  EXPECT_EQ(head.intensity, 0.0);
  EXPECT_EQ(head.color, 0xC2000000u);
  EXPECT_TRUE(head.shadow.shadowsOn);
  EXPECT_EQ(head.shadow.shadowType, 0);
  EXPECT_EQ(head.shadow.shadowMapSize, 256);
  EXPECT_EQ(head.shadow.shadowSoftness, 1);

  const QvGiLightAttenuation decay = point->decay();
  EXPECT_EQ(decay.attenuationType, 0);
  // The limits hold 1 and 10 even while they are switched off.
  EXPECT_FALSE(decay.limitsOn);
  EXPECT_EQ(decay.limitStart, 1.0);
  EXPECT_EQ(decay.limitEnd, 10.0);
  // A cone of 0 and 0 is one that setConeAngles accepts too, so the starting state keeps its rule.
  EXPECT_EQ(spot->innerConeAngle(), 0.0);
  EXPECT_EQ(spot->outerConeAngle(), 0.0);
  // The zero vector points nowhere until a drawable gives a direction.
  EXPECT_EQ(distant->direction(), QvGeVector3d(0, 0, 0));
  EXPECT_FALSE(distant->isSunFlagSet());

  auto viewport = QvGiViewportTraitsImpl::createObject();
  const QvGiViewportTraitsData v = viewport->data();
  EXPECT_EQ(v.background, nullptr);
  EXPECT_FALSE(v.defaultLightingOn);
  EXPECT_EQ(v.defaultLightingKind, 0);
  EXPECT_EQ(v.ambientColor, 0xC2000000u);
  EXPECT_EQ(v.brightness, 50.0);
  EXPECT_EQ(v.contrast, 50.0);
  EXPECT_EQ(v.renderEnvironment, nullptr);
  EXPECT_EQ(v.renderSettings, nullptr);
  EXPECT_EQ(v.visualStyle, nullptr);
}

// A drawable sees only the traits interface it casts to; what it sets must come back whole.
TEST_F(LightTraitsDataTest, SettersThroughTheInterfaceReachTheRecord) {
  auto spot = QvGiSpotLightTraitsImpl::createObject();
  QvGiDrawableTraits* traits = spot.get();
  auto* asSpot = dynamic_cast<QvGiSpotLightTraits*>(traits);
  ASSERT_NE(asSpot, nullptr);
  // The light kinds are siblings: a spot does not answer as a point light, so the order in which a
  // caller tries the casts does not matter for these two.
  EXPECT_EQ(dynamic_cast<QvGiPointLightTraits*>(traits), nullptr);

  // Each shadow and attenuation field gets a value other than its default, so a field lost on the
  // way shows up.
  QvGiShadowParameters shadow;
  shadow.shadowsOn = false;
  shadow.shadowType = 1;
  shadow.shadowMapSize = 1024;
  shadow.shadowSoftness = 3;
  QvGiLightAttenuation decay;
  decay.attenuationType = 2;
  decay.limitsOn = true;
  decay.limitStart = 4.0;
  decay.limitEnd = 40.0;
  asSpot->setOn(true);
  asSpot->setIntensity(2.5);
  asSpot->setLightColor(0xC2102030u);
  asSpot->setShadowParameters(shadow);
  asSpot->setPosition(QvGePoint3d(1, 2, 3));
  asSpot->setTargetLocation(QvGePoint3d(4, 5, 6));
  asSpot->setAttenuation(decay);
  // Hotspot comes back as the inner angle and falloff as the outer; 0.5 within 0.7 is a valid
  // cone.
  asSpot->setHotspotAndFalloff(0.5, 0.7);

  EXPECT_TRUE(spot->isSwitchedOn());
  EXPECT_EQ(spot->lightIntensity(), 2.5);
  EXPECT_EQ(spot->emittedColor(), 0xC2102030u);
  EXPECT_FALSE(spot->shadowSettings().shadowsOn);
  EXPECT_EQ(spot->shadowSettings().shadowType, 1);
  EXPECT_EQ(spot->shadowSettings().shadowMapSize, 1024);
  EXPECT_EQ(spot->shadowSettings().shadowSoftness, 3);
  EXPECT_EQ(spot->location(), QvGePoint3d(1, 2, 3));
  EXPECT_EQ(spot->aimPoint(), QvGePoint3d(4, 5, 6));
  EXPECT_EQ(spot->decay().attenuationType, 2);
  EXPECT_TRUE(spot->decay().limitsOn);
  EXPECT_EQ(spot->decay().limitStart, 4.0);
  EXPECT_EQ(spot->decay().limitEnd, 40.0);
  EXPECT_EQ(spot->innerConeAngle(), 0.5);
  EXPECT_EQ(spot->outerConeAngle(), 0.7);
  EXPECT_EQ(spot->lightKind(), 3);  // no setter moves the kind

  auto distant = QvGiDistantLightTraitsImpl::createObject();
  // The switch is set through the common light interface and the direction through the distant
  // one; both must land in the same record.
  QvGiStandardLightTraits* standard = distant.get();
  standard->setOn(true);
  auto* asDistant = dynamic_cast<QvGiDistantLightTraits*>(standard);
  ASSERT_NE(asDistant, nullptr);
  asDistant->setLightDirection(QvGeVector3d(0, 0, -1));
  asDistant->setIsSunlight(true);
  EXPECT_TRUE(distant->isSwitchedOn());
  EXPECT_EQ(distant->direction(), QvGeVector3d(0, 0, -1));
  EXPECT_TRUE(distant->isSunFlagSet());

  auto viewport = QvGiViewportTraitsImpl::createObject();
  QvGiViewportTraits* vt = viewport.get();
  // Made-up addresses: the setters may store and hand back these pointers but must not follow
  // them.
  auto* background = reinterpret_cast<QvDbStub*>(0x10);
  auto* style = reinterpret_cast<QvDbStub*>(0x20);
  vt->setBackground(background);
  vt->setVisualStyle(style);
  vt->setDefaultLightingOn(true);
  vt->setDefaultLightingType(1);
  vt->setBrightness(70.0);
  vt->setContrast(30.0);
  EXPECT_EQ(viewport->data().background, background);
  EXPECT_EQ(viewport->data().visualStyle, style);
  EXPECT_TRUE(viewport->data().defaultLightingOn);
  EXPECT_EQ(viewport->data().defaultLightingKind, 1);
  EXPECT_EQ(viewport->data().brightness, 70.0);
  EXPECT_EQ(viewport->data().contrast, 30.0);

  auto visualStyle = QvGiVisualStyleTraitsImpl::createObject();
  EXPECT_EQ(visualStyle->visualStyleData(), nullptr);
  const auto* styleData = reinterpret_cast<const QvGiVisualStyle*>(0x30);
  // Only the address is kept, not a copy of the style, so whoever sets it must keep the data alive
  // while the traits are read.
  static_cast<QvGiVisualStyleTraits*>(visualStyle.get())->setVisualStyleData(styleData);
  EXPECT_EQ(visualStyle->visualStyleData(), styleData);
}

// setConeAngles answers whether it took the pair. A refusal leaves both angles as they were, never
// one of them.
TEST_F(LightTraitsDataTest, SpotConeIsTakenOnlyWhenItIsACone) {
  // Every ordered comparison with NaN is false, so a check that only looks for bad order or range
  // would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double hotspot, falloff;
    bool accepted;
  } cases[] = {
      {2.0, 2.5, true},     // about 115 and 143 degrees
      {0.0, 0.0, true},     // a closed cone is still a cone
      {0.3, 0.3, true},
      {0.3, 0.2, false},    // hotspot wider than falloff
      {2.0, 2.8, false},    // falloff about 160.4 degrees
      {-0.1, 0.5, false},
      {0.1, -0.1, false},
      {nan, 0.5, false},
      {0.1, nan, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hotspot << ", " << c.falloff);
    auto spot = QvGiSpotLightTraitsImpl::createObject();
    // A known cone that no row repeats: afterwards 0.4 and 0.6 can only mean the row's pair was
    // refused.
    ASSERT_TRUE(spot->setConeAngles(0.4, 0.6));
    EXPECT_EQ(spot->setConeAngles(c.hotspot, c.falloff), c.accepted);
    // For 0.3 and 0.2 the angles stay 0.4 and 0.6, although a hotspot of 0.3 alone would have
    // fitted the old falloff.
    EXPECT_EQ(spot->innerConeAngle(), c.accepted ? c.hotspot : 0.4);
    EXPECT_EQ(spot->outerConeAngle(), c.accepted ? c.falloff : 0.6);
  }
  // A light entity's default cone, 45 and 50 degrees, passes.
  auto spot = QvGiSpotLightTraitsImpl::createObject();
  // The angles are in radians, so degrees are divided by 180/pi: about 0.785 and 0.873.
  EXPECT_TRUE(spot->setConeAngles(45.0 / 57.29577951308232, 50.0 / 57.29577951308232));
}

}  // namespace
