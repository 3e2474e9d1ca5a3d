// What render settings, mental-ray settings and the render environment hand to the traits of
// their kind when drawn: every value to its setter, the metre scale from the drawing's units,
// the environment image only when asked for, and nothing to traits of another kind.
#include <gtest/gtest.h>

#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/render/render_settings.h"
#include "kit/gi/material_textures.h"
#include "kit/gs/render_traits_data.h"
#include "kit/rx/error.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_class_impl.h"
#include "kit/rx/tests/kit_test_support.h"

namespace render_traits_tests {

// Draws settings and environments into traits objects and compares the traits' data() with a
// record of expected values. The mental-ray test gives fillDistinct both the database object's
// record and the expected one, so each shared field has a known counterpart. Other tests check
// that a mismatched kind of traits is passed over with code 0, and that the environment's texture
// follows its image flag. The last test swaps the class descriptor in the texture class's slot,
// which is shared state, so the swap is held by a guard that puts the registered class back.
class RenderTraitsTest : public ObjectTest {};

// Distinct values on the fields the settings record and the traits record share by name.
template <class Record>
void fillDistinct(Record& r) {
  // The template relies on both records using the same field names, so a shared field renamed in
  // one of them stops the build. The whole numbers run from 11 to 30 without repeats, so two
  // values that reach each other's setters show up as a difference.
  r.materialsOn = false;
  r.textureSampling = true;
  r.backFacesOn = false;
  r.shadowsOn = true;
  r.extraFlag = true;
  r.samplingMinimum = 11;
  r.samplingMaximum = 12;
  r.filterKind = 13;
  r.filterWidth = 1.5;
  r.filterHeight = 2.5;
  // The fractions here are sums of powers of two, so they are exact in float as well as in double
  // and can be compared without a tolerance.
  r.contrastRed = 0.25f;
  r.contrastGreen = 0.375f;
  r.contrastBlue = 0.5f;
  r.contrastAlpha = 0.625f;
  r.shadowMode = 14;
  r.shadowMapsOn = false;
  r.rayTracingOn = true;
  r.rayReflections = 15;
  r.rayRefractions = 16;
  r.rayTotal = 17;
  r.globalIlluminationOn = true;
  r.globalIlluminationSamples = 18;
  r.globalIlluminationRadiusOn = false;
  r.globalIlluminationRadius = 3.5;
  r.photonsPerLight = 19;
  r.photonReflections = 20;
  r.photonRefractions = 21;
  r.photonTotal = 22;
  r.finalGatheringOn = true;
  r.finalGatheringRays = 23;
  // Neighbouring switches get opposite values where a mix-up is likely: the minimum radius is on
  // and the maximum radius is off.
  r.finalGatheringMinimumRadiusOn = true;
  r.finalGatheringMaximumRadiusOn = false;
  r.finalGatheringRadiiInPixels = true;
  r.finalGatheringMinimumRadius = 4.5;
  r.finalGatheringMaximumRadius = 5.5;
  r.luminanceScale = 6.5;
  r.diagnosticMode = 24;
  r.diagnosticGridMode = 25;
  r.diagnosticGridSize = 7.25f;
  r.diagnosticPhotonMode = 26;
  r.diagnosticPartitionMode = 27;
  r.statisticsExport = true;
  r.statisticsFile = u"stats.txt";
  r.tileSize = 28;
  r.tileOrder = 29;
  r.memoryLimit = 30;
  r.energyMultiplier = 8.75f;
}

TEST_F(RenderTraitsTest, SettingsHandTheirFlagsAndTheMetresOfOneDrawingUnit) {
  struct Case {
    std::int32_t insunits;
    double metres;
  };
  // The INSUNITS codes stand for millimetres, metres and inches, and 0 for a drawing without
  // units, which is taken as metres.
  for (const Case& c : {Case{4, 0.001}, Case{6, 1.0}, Case{1, 0.0254}, Case{0, 1.0}}) {
    SCOPED_TRACE(c.insunits);
    // The units must be set before drawing, since the scale is worked out from the drawing that
    // holds the settings.
    database_->assignINSUNITS(c.insunits);
    QvDbRenderSettingsPtr settings = add<QvDbRenderSettings>();
    QvDbRenderSettingsImpl& impl = *settings->settingsImpl();
    impl.materialsOn = false;
    impl.textureSampling = true;
    impl.backFacesOn = false;
    impl.shadowsOn = false;
    impl.extraFlag = true;
    const auto traits = QvGiRenderSettingsTraitsImpl::createObject();
    EXPECT_EQ(settings->setDrawTraits(traits.get()), 0u);
    QvGiRenderSettingsTraitsData expected;
    expected.materialsOn = false;
    expected.backFacesOn = false;
    expected.shadowsOn = false;
    expected.extraFlag = true;
    EXPECT_DOUBLE_EQ(traits->data().metreScale, c.metres);
    // The scale was just checked with a tolerance of a few last bits. Taking over the computed
    // value keeps such a difference from failing the exact comparison of the whole record below.
    expected.metreScale = traits->data().metreScale;
    EXPECT_TRUE(traits->data() == expected);
  }
  // Settings of no drawing take one unit as one metre.
  const auto traits = QvGiRenderSettingsTraitsImpl::createObject();
  // Starting from 5.0 shows that the 1.0 is really handed over and is not just what the traits
  // began with.
  traits->setMetreScale(5.0);
  EXPECT_EQ(QvDbRenderSettings::newInstance()->setDrawTraits(traits.get()), 0u);
  EXPECT_EQ(traits->data().metreScale, 1.0);
}

TEST_F(RenderTraitsTest, MentalRaySettingsHandEveryValueToItsSetter) {
  database_->assignINSUNITS(4);
  QvDbMentalRayRenderSettingsPtr settings = add<QvDbMentalRayRenderSettings>();
  QvDbMentalRayRenderSettingsImpl& impl = *settings->mentalRayImpl();
  fillDistinct(impl);
  // Neither the record versions nor the stored-only values reach the traits.
  impl.recordVersion = 77;
  // These fields have no counterpart in the traits record, so a wrong hand-over would show as a
  // change in some other field of the comparison below.
  impl.mentalRayRecordVersion = 78;
  impl.storedOnlyFlag = true;
  const auto traits = QvGiMentalRayRenderSettingsTraitsImpl::createObject();
  EXPECT_EQ(settings->setDrawTraits(traits.get()), 0u);

  QvGiMentalRayRenderSettingsTraitsData expected;
  fillDistinct(expected);
  expected.metreScale = traits->data().metreScale;
  EXPECT_DOUBLE_EQ(expected.metreScale, 0.001);
  const QvGiMentalRayRenderSettingsTraitsData handed = traits->data();
  EXPECT_TRUE(handed == expected);
  EXPECT_EQ(handed.extraValue, 0);
  // A few values are checked by themselves as well, so the test does not rest wholly on the
  // record's own equality operator.
  EXPECT_EQ(handed.statisticsFile, QvString(u"stats.txt"));
  EXPECT_EQ(handed.diagnosticPartitionMode, 27);
  EXPECT_EQ(handed.finalGatheringMaximumRadius, 5.5);
  EXPECT_EQ(handed.energyMultiplier, 8.75f);
}

TEST_F(RenderTraitsTest, TraitsOfAnotherKindAreLeftAlone) {
  QvDbRenderSettingsPtr settings = add<QvDbRenderSettings>();
  // The sources hold values away from the defaults, so anything that reached the wrong traits
  // would make the comparisons with a fresh record fail.
  settings->settingsImpl()->materialsOn = false;
  QvDbMentalRayRenderSettingsPtr mentalRay = add<QvDbMentalRayRenderSettings>();
  fillDistinct(*mentalRay->mentalRayImpl());
  QvDbRenderEnvironmentPtr environment = add<QvDbRenderEnvironment>();
  environment->environmentImpl()->fogOn = true;
  environment->environmentImpl()->useEnvironmentImage = true;

  const auto environmentTraits = QvGiRenderEnvironmentTraitsImpl::createObject();
  // A kind that does not match is no error: the call returns 0 and leaves the traits as they were.
  EXPECT_EQ(settings->setDrawTraits(environmentTraits.get()), 0u);
  EXPECT_EQ(mentalRay->setDrawTraits(environmentTraits.get()), 0u);
  EXPECT_TRUE(environmentTraits->data() == QvGiRenderEnvironmentTraitsData());
  EXPECT_EQ(environmentTraits->environmentTexture(), nullptr);

  const auto settingsTraits = QvGiRenderSettingsTraitsImpl::createObject();
  EXPECT_EQ(environment->setDrawTraits(settingsTraits.get()), 0u);
  EXPECT_TRUE(settingsTraits->data() == QvGiRenderSettingsTraitsData());

  // Plain settings fill the common part of mental-ray traits only.
  const auto mentalRayTraits = QvGiMentalRayRenderSettingsTraitsImpl::createObject();
  EXPECT_EQ(settings->setDrawTraits(mentalRayTraits.get()), 0u);
  QvGiMentalRayRenderSettingsTraitsData expected;
  expected.materialsOn = false;
  // The scale belongs to the common part and comes from the drawing's units, so it is taken over
  // here; the mental-ray fields must still have their defaults.
  expected.metreScale = mentalRayTraits->data().metreScale;
  EXPECT_TRUE(mentalRayTraits->data() == expected);

  // Each answers itself as the part that is drawn.
  EXPECT_EQ(settings->drawablePart(), settings.get());
  EXPECT_EQ(mentalRay->drawablePart(), mentalRay.get());
  EXPECT_EQ(environment->drawablePart(), environment.get());
}

TEST_F(RenderTraitsTest, TheEnvironmentHandsItsFogAndAnImageTextureOnlyWhenAsked) {
  QvDbRenderEnvironmentPtr environment = add<QvDbRenderEnvironment>();
  QvDbRenderEnvironmentImpl& impl = *environment->environmentImpl();
  impl.fogOn = true;
  impl.fogBackground = true;
  // Three different bytes make the order visible: red 0x12, green 0x34 and blue 0x56 give
  // 0xC2123456 behind the method byte 0xC2.
  impl.red = 0x12;
  impl.green = 0x34;
  impl.blue = 0x56;
  impl.fogNearDensity = 10.0;
  impl.fogFarDensity = 90.0;
  impl.fogNearDistance = 2.0;
  impl.fogFarDistance = 40.0;
  // The name is set while useEnvironmentImage is still off, so it is the flag and not the presence
  // of a name that decides about the texture.
  impl.environmentImageFileName = u"sky.png";

  const auto traits = QvGiRenderEnvironmentTraitsImpl::createObject();
  // A texture left over from earlier must go: drawing without the image has to clear it, not
  // merely set none.
  traits->setEnvironmentTexture(QvGiImageFileTexture::newInstance().get());
  EXPECT_EQ(environment->setDrawTraits(traits.get()), 0u);
  // Designated initialisers must follow the order in which the record declares its fields, so the
  // distances stand before the densities here although the object is filled the other way round.
  const QvGiRenderEnvironmentTraitsData expected{.fogOn = true,
                                                 .fogBackground = true,
                                                 .fogColor = 0xC2123456u,
                                                 .nearDistance = 2.0,
                                                 .farDistance = 40.0,
                                                 .nearDensity = 10.0,
                                                 .farDensity = 90.0};
  EXPECT_TRUE(traits->data() == expected);
  EXPECT_EQ(traits->environmentTexture(), nullptr);

  impl.useEnvironmentImage = true;
  EXPECT_EQ(environment->setDrawTraits(traits.get()), 0u);
  const auto* texture = dynamic_cast<const QvGiImageFileTexture*>(traits->environmentTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->fileName(), QvString(u"sky.png"));
}

// The counter lives outside the test because the class descriptor takes a plain function pointer,
// which cannot carry captured state.
int texturesMade = 0;
QvRxObject* countedImageTexture() {
  ++texturesMade;
  // detach gives the new object to the caller without releasing it; a plain get() would return a
  // pointer to an object that dies with the temporary smart pointer.
  return QvGiImageFileTexture::newInstance().detach();
}
QvRxObject* woodTexture() { return QvGiWoodTexture::newInstance().detach(); }

// The texture class's slot holds a stand-in descriptor (null: none) while it lives.
class TextureClassStandIn {
 public:
  explicit TextureClassStandIn(QvRxClass* standIn)
      : registered_(std::exchange(qvCoreClassSlot(QvCoreClass::QvGiImageFileTexture), standIn)) {}
  // The destructor also runs when a failed ASSERT leaves the test early, so later tests find the
  // registered class again.
  ~TextureClassStandIn() { qvCoreClassSlot(QvCoreClass::QvGiImageFileTexture) = registered_; }

 private:
  QvRxClass* registered_;
};

// The code drawing an environment with an image raises, 0 when it raises none.
QvResultCode drawingError(const QvDbRenderEnvironment& environment, QvGiRenderEnvironmentTraits* traits) {
  try {
    // The returned code is dropped; failures count here only when they are raised as QvError, and
    // an exception of another type passes on to the test framework.
    environment.setDrawTraits(traits);
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

TEST_F(RenderTraitsTest, TheEnvironmentImageIsMadeThroughTheTextureClass) {
  QvDbRenderEnvironmentPtr environment = add<QvDbRenderEnvironment>();
  environment->environmentImpl()->useEnvironmentImage = true;
  environment->environmentImpl()->environmentImageFileName = u"hdr.exr";
  const auto traits = QvGiRenderEnvironmentTraitsImpl::createObject();
  {
    TextureClassStandIn unregistered(nullptr);
    // With no class in the slot the texture cannot be made, so drawing raises a code and the
    // traits still have no texture.
    EXPECT_EQ(drawingError(*environment, traits.get()), 254u);
    EXPECT_EQ(traits->environmentTexture(), nullptr);
  }
  QvRxClass* parent = QvGiImageTexture::staticClass();
  {
    QvRxObjectImpl<QvRxNamedClassImpl> counting(nullptr, parent, &countedImageTexture, u"QvGiImageFileTexture");
    // Declared after the descriptor, so it is destroyed first and the slot never points to a
    // descriptor that is already gone.
    TextureClassStandIn standIn(&counting);
    texturesMade = 0;
    EXPECT_EQ(drawingError(*environment, traits.get()), 0u);
    // One draw makes exactly one texture.
    EXPECT_EQ(texturesMade, 1);
    const auto* texture = dynamic_cast<const QvGiImageFileTexture*>(traits->environmentTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->fileName(), QvString(u"hdr.exr"));
  }
  {
    QvRxObjectImpl<QvRxNamedClassImpl> wood(nullptr, parent, &woodTexture, u"QvGiImageFileTexture");
    TextureClassStandIn standIn(&wood);
    // Here the factory does run but returns a wood texture. The code differs from the 254 of an
    // empty slot, so the two failures can be told apart.
    EXPECT_EQ(drawingError(*environment, traits.get()), 63u);
  }
}

}  // namespace render_traits_tests
