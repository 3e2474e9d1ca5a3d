/*
 * Files, compares, saves and draws four kinds of render object, built around one row list per
 * class. A list names a record's members in file order; a filing object pairs it with the class's
 * marker for reading and writing, and the two settings lists also drive the equality tests, so a
 * row added there changes both. Values without a row, such as extraFlag and colorMethod, are
 * handled by hand where they matter. For drawing, setDrawTraits casts the traits it is given and
 * passes the stored values on, setter by setter. Saving for older versions erases an object or
 * puts a proxy in its place.
 */
#include "kit/db/render/render_settings.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/unit_conversion.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/render/render_rows.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/gi/material_textures.h"
#include "kit/gi/render_traits.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

// The drawing and maintenance versions the render objects came with, and their proxy flags.
#define QV_RENDER_OBJECT_FACTS kQvDwgVersionR2007, 1, 0x400

QV_RX_DEFINE_MEMBERS_NAMED(QvDbRenderSettings, "AcDbRenderSettings", QvDbObject, QvDbRenderSettings::constructInstance,
                           QV_RENDER_OBJECT_FACTS, u"RENDERSETTINGS", u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRenderSettings, QvDbRenderSettingsImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbMentalRayRenderSettings, "AcDbMentalRayRenderSettings", QvDbRenderSettings,
                           QvDbMentalRayRenderSettings::constructInstance, QV_RENDER_OBJECT_FACTS,
                           u"MENTALRAYRENDERSETTINGS", u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMentalRayRenderSettings, QvDbMentalRayRenderSettingsImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbRenderEnvironment, "AcDbRenderEnvironment", QvDbObject,
                           QvDbRenderEnvironment::constructInstance, QV_RENDER_OBJECT_FACTS, u"RENDERENVIRONMENT",
                           u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRenderEnvironment, QvDbRenderEnvironmentImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbRenderGlobal, "AcDbRenderGlobal", QvDbObject, QvDbRenderGlobal::constructInstance,
                           QV_RENDER_OBJECT_FACTS, u"RENDERGLOBAL", u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRenderGlobal, QvDbRenderGlobalImpl)

namespace {

// Every row is always written; the DWG order is the DXF order.
#define QV_INT(NAME, DXF) {QV_MEMBER(NAME), .type = QvFieldType::kInt32, .dxf = DXF, .dwg = kQvDwgPlain}
// From here on the group code is fixed by the value's type, so one record repeats the same code
// many times and only a row's place in its list tells which member a group belongs to.
#define QV_SHORT(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain}
#define QV_REAL(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain}
#define QV_FLAG(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain}
#define QV_TEXT(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain}

// thirdText and secondText are both group 1, so swapping their rows into declaration order would
// exchange the two texts without any error. extraFlag has no row, so a record that is read back
// has its default.
QV_FIELD_ROWS_BEGIN(QvDbRenderSettingsImpl)
    QV_INT(recordVersion, 90), QV_TEXT(firstText), QV_FLAG(materialsOn), QV_FLAG(textureSampling), QV_FLAG(backFacesOn),
    QV_FLAG(shadowsOn), QV_TEXT(thirdText), QV_TEXT(secondText), QV_INT(closingValue, 90),
QV_FIELD_ROWS_END(kSettingsFields)

}  // namespace

namespace mental_ray_rows {

// Holds only what the mental-ray class adds; the inherited values stay in kSettingsFields.
// Neighbours of one type depend on order alone: the default trace depths go out as three groups 90
// holding 2, 2 and 4, and nothing in them says which is the total.
QV_FIELD_ROWS_BEGIN(QvDbMentalRayRenderSettingsImpl)
    QV_INT(mentalRayRecordVersion, 90), QV_INT(samplingMinimum, 90), QV_INT(samplingMaximum, 90), QV_SHORT(filterKind), QV_REAL(filterWidth),
    QV_REAL(filterHeight), QV_REAL(contrastRed), QV_REAL(contrastGreen), QV_REAL(contrastBlue), QV_REAL(contrastAlpha), QV_SHORT(shadowMode),
    QV_FLAG(shadowMapsOn), QV_FLAG(rayTracingOn), QV_INT(rayReflections, 90), QV_INT(rayRefractions, 90), QV_INT(rayTotal, 90), QV_FLAG(globalIlluminationOn),
    QV_INT(globalIlluminationSamples, 90), QV_FLAG(globalIlluminationRadiusOn), QV_REAL(globalIlluminationRadius), QV_INT(photonsPerLight, 90), QV_INT(photonReflections, 90),
    QV_INT(photonRefractions, 90), QV_INT(photonTotal, 90), QV_FLAG(finalGatheringOn), QV_INT(finalGatheringRays, 90), QV_FLAG(finalGatheringMinimumRadiusOn),
    QV_FLAG(finalGatheringMaximumRadiusOn), QV_FLAG(finalGatheringRadiiInPixels), QV_REAL(finalGatheringMinimumRadius), QV_REAL(finalGatheringMaximumRadius), QV_REAL(luminanceScale), QV_SHORT(diagnosticMode),
    QV_SHORT(diagnosticGridMode), QV_REAL(diagnosticGridSize), QV_SHORT(diagnosticPhotonMode), QV_SHORT(diagnosticPartitionMode), QV_FLAG(statisticsExport),
    QV_TEXT(statisticsFile), QV_INT(tileSize, 90), QV_SHORT(tileOrder), QV_INT(memoryLimit, 90), QV_FLAG(storedOnlyFlag),
    QV_REAL(energyMultiplier),
QV_FIELD_ROWS_END(kMentalRayFields)

}  // namespace mental_ray_rows

namespace environment_rows {

// Serves the colour's three parts, each a group 280 of its own rather than one packed colour word.
#define QV_BYTE(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgPlain}

// colorMethod has no row, so reading a record leaves the method byte as it was. The densities come
// before the distances here, the reverse of the order in which setDrawTraits passes them on.
QV_FIELD_ROWS_BEGIN(QvDbRenderEnvironmentImpl)
    QV_INT(recordVersion, 90), QV_FLAG(fogOn), QV_FLAG(fogBackground), QV_BYTE(red), QV_BYTE(green), QV_BYTE(blue),
    QV_REAL(fogNearDensity), QV_REAL(fogFarDensity), QV_REAL(fogNearDistance), QV_REAL(fogFarDistance), QV_FLAG(useEnvironmentImage),
    QV_TEXT(environmentImageFileName),
QV_FIELD_ROWS_END(kEnvironmentFields)

}  // namespace environment_rows

namespace global_rows {

// The image size is the fourth and fifth of five groups 90: a default record gives 2, 0 and 0,
// then 640 and 480 after the flag and the text.
QV_FIELD_ROWS_BEGIN(QvDbRenderGlobalImpl)
    QV_INT(recordVersion, 90), QV_INT(globalInt1, 90), QV_INT(globalInt2, 90), QV_FLAG(globalFlag1),
    QV_TEXT(globalText), QV_INT(imageWidth, 90), QV_INT(imageHeight, 90), QV_FLAG(globalFlag2), QV_FLAG(globalFlag3),
QV_FIELD_ROWS_END(kGlobalFields)

}  // namespace global_rows

#undef QV_INT
#undef QV_SHORT
#undef QV_REAL
#undef QV_FLAG
#undef QV_TEXT
#undef QV_BYTE

using mental_ray_rows::kMentalRayFields;
using environment_rows::kEnvironmentFields;
using global_rows::kGlobalFields;

namespace {

// A settings record has four groups 290, so matching by code alone could not tell materialsOn from
// shadowsOn; inListOrder ties each group to the row at its place.
const QvRowFiling<QvDbRenderSettingsImpl> kSettingsFiling{
    .rows = kSettingsFields, .marker = u"AcDbRenderSettings", .inListOrder = true};
const QvRowFiling<QvDbMentalRayRenderSettingsImpl> kMentalRayFiling{
    .rows = kMentalRayFields, .marker = u"AcDbMentalRayRenderSettings", .inListOrder = true};
const QvRowFiling<QvDbRenderEnvironmentImpl> kEnvironmentFiling{
    .rows = kEnvironmentFields, .marker = u"AcDbRenderEnvironment", .inListOrder = true};
const QvRowFiling<QvDbRenderGlobalImpl> kGlobalFiling{
    .rows = kGlobalFields, .marker = u"AcDbRenderGlobal", .inListOrder = true};

}  // namespace

// The second argument is the base class. The mental-ray line names QvDbRenderSettings, not
// QvDbObject, because its own rows leave out the inherited settings.
QV_ROW_FILING(QvDbRenderSettings, QvDbObject, settingsImpl, kSettingsFiling)
QV_ROW_FILING(QvDbMentalRayRenderSettings, QvDbRenderSettings, mentalRayImpl, kMentalRayFiling)
QV_ROW_FILING(QvDbRenderEnvironment, QvDbObject, environmentImpl, kEnvironmentFiling)
QV_ROW_FILING(QvDbRenderGlobal, QvDbObject, globalImpl, kGlobalFiling)

// ---- saving

void qvPrepareRenderObjectForSave(QvDbObject* object, int fileKind, int version) {
  // Tested before the round-trip setting, so keeping round-trip data does not spare an object from
  // erasure for R12 or older.
  if (version <= kQvDwgVersionR12) {
    object->erase(true);
    return;
  }
  // Only R13 to R14 get past this test; for R2000, say, the object is left untouched.
  if (version > kQvDwgVersionR14) return;
  if (!qvKeepsRoundTripData(object->database())) {
    object->erase(true);
    return;
  }
  // Kind 0 leaves the object in place, neither erased nor replaced, even for R14.
  if (fileKind == 0) return;
  // The proxy has to be built while the object still has its identity, which the next step hands
  // over. The proxy then gets the same prepareForSave call, with the same kind and version, that
  // the object was answering.
  const QvDbObjectPtr proxy = qvProxyConversion().saveObjectAsProxy(object, version);
  object->transferIdentityTo(proxy.get(), true, true);
  proxy->impl()->prepareForSave(proxy.get(), fileKind, version);
}

// ---- comparing

bool QvDbRenderSettings::isEqualTo(const QvDbRenderSettings& other) const {
  requireReadAccess();
  other.requireReadAccess();
  QvDbRenderSettingsImpl& mine = *settingsImpl();
  QvDbRenderSettingsImpl& theirs = *other.settingsImpl();
  // extraFlag has no row, so the row comparison cannot see it and it is compared here. The skipped
  // member is matched as text against the row's name: renaming recordVersion without changing this
  // string would bring the version into the comparison.
  return mine.extraFlag == theirs.extraFlag && qvRowValuesEqual(kSettingsFields, mine, theirs, {"recordVersion"});
}

// isEqualTo covers the inherited values and checks read access on both objects, so it must run
// before the mental-ray values are fetched. Both version members are skipped, each in its own
// list.
bool QvDbMentalRayRenderSettings::isEqualToMentalRay(const QvDbMentalRayRenderSettings& other) const {
  return isEqualTo(other) &&
         qvRowValuesEqual(kMentalRayFields, *mentalRayImpl(), *other.mentalRayImpl(), {"mentalRayRecordVersion"});
}

// ---- the environment and the active settings

std::uint32_t QvDbRenderEnvironment::colorWord() const {
  // Each byte is widened before it is shifted: a method byte of 194 moved up 24 bits would not fit
  // a signed int. The defaults 194, 128, 128, 128 give 0xC2808080.
  requireReadAccess();
  const QvDbRenderEnvironmentImpl& impl = *environmentImpl();
  return (std::uint32_t(impl.colorMethod) << 24) | (std::uint32_t(impl.red) << 16) |
         (std::uint32_t(impl.green) << 8) | impl.blue;
}

// ---- Drawing: the values handed to the traits, setter by setter.

namespace {

// Metres in one drawing unit (INSUNITS); 1.0 without a database or for unitless drawings.
double metresPerDrawingUnit(QvDbDatabase* database) {
  // 6 is the INSUNITS value for metres, so a drawing in millimetres gives 0.001.
  constexpr std::int32_t kMetres = 6;
  return database == nullptr ? 1.0 : qvUnitConversionFactor(database->valueINSUNITS(), kMetres);
}

// A new image file texture of fileName made through its class; code 254 when the class is not
// registered. The run time registers it with no creation function: the texture's own is used
// then.
QvGiImageFileTexturePtr newImageFileTexture(const QvString& fileName) {
  const QvRxClass* cls = QvGiImageFileTexture::staticClass();
  if (cls == nullptr) qvRaise(eQvNotInitializedYet);
  // A creation function registered for the class takes precedence over newInstance. adopt takes
  // over the reference that createInstance returns instead of adding a second one.
  QvGiImageFileTexturePtr texture = cls->creationFunction() == nullptr
                                        ? QvGiImageFileTexture::newInstance()
                                        : QvGiImageFileTexturePtr(QvRxObjectPtr::adopt(cls->createInstance()));
  if (texture.isNull()) qvRaise(eQvNotThatKindOfClass);
  texture->setFileName(fileName);
  return texture;
}

}  // namespace

// Traits of another kind fail the cast and come back null, which counts as nothing to do, not as
// an error.
std::uint32_t QvDbRenderSettings::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto settings = QvSmartPtr<QvGiRenderSettingsTraits>::cast(traits);
  if (settings.isNull()) return 0;
  const QvDbRenderSettingsImpl& values = *settingsImpl();
  settings->setMaterialsOn(values.materialsOn);
  settings->setTextureSampling(values.textureSampling);
  settings->setBackFacesOn(values.backFacesOn);
  settings->setShadowsOn(values.shadowsOn);
  settings->setExtraFlag(values.extraFlag);
  // Worked out from the database at each call, so a changed INSUNITS shows the next time the
  // traits are set.
  settings->setMetreScale(metresPerDrawingUnit(database()));
  return 0;
}

// The base call comes first because it checks read access for this method too, and because traits
// that take only plain render settings still get those values before the cast below fails.
std::uint32_t QvDbMentalRayRenderSettings::setDrawTraits(QvGiDrawableTraits* traits) const {
  QvDbRenderSettings::setDrawTraits(traits);
  const auto mentalRay = QvSmartPtr<QvGiMentalRayRenderSettingsTraits>::cast(traits);
  if (mentalRay.isNull()) return 0;
  const QvDbMentalRayRenderSettingsImpl& v = *mentalRayImpl();
  mentalRay->setSampleRange(v.samplingMinimum, v.samplingMaximum);
  mentalRay->setPixelFilter(v.filterKind, v.filterWidth, v.filterHeight);
  mentalRay->setContrastColor(v.contrastRed, v.contrastGreen, v.contrastBlue, v.contrastAlpha);
  mentalRay->setShadowMode(v.shadowMode);
  mentalRay->setShadowMapsOn(v.shadowMapsOn);
  mentalRay->setRayTracingOn(v.rayTracingOn);
  // All three depths are plain integers, so swapped arguments would still compile; the order is
  // reflections, refractions, total, and setPhotonDepths below follows it.
  mentalRay->setTraceDepths(v.rayReflections, v.rayRefractions, v.rayTotal);
  mentalRay->setGlobalIlluminationOn(v.globalIlluminationOn);
  mentalRay->setGlobalIlluminationSamples(v.globalIlluminationSamples);
  mentalRay->setGlobalIlluminationRadiusOn(v.globalIlluminationRadiusOn);
  mentalRay->setGlobalIlluminationRadius(v.globalIlluminationRadius);
  mentalRay->setPhotonsPerLight(v.photonsPerLight);
  mentalRay->setPhotonDepths(v.photonReflections, v.photonRefractions, v.photonTotal);
  mentalRay->setFinalGatheringOn(v.finalGatheringOn);
  mentalRay->setFinalGatheringRays(v.finalGatheringRays);
  // The switches go apart from the radii they concern: both radii are passed on below even when
  // their switches are off.
  mentalRay->setFinalGatheringRadiusFlags(v.finalGatheringMinimumRadiusOn, v.finalGatheringMaximumRadiusOn,
                                          v.finalGatheringRadiiInPixels);
  mentalRay->setFinalGatheringRadii(v.finalGatheringMinimumRadius, v.finalGatheringMaximumRadius);
  mentalRay->setLuminanceScale(v.luminanceScale);
  mentalRay->setDiagnosticMode(v.diagnosticMode);
  mentalRay->setDiagnosticGrid(v.diagnosticGridMode, v.diagnosticGridSize);
  mentalRay->setDiagnosticPhotons(v.diagnosticPhotonMode);
  mentalRay->setDiagnosticPartition(v.diagnosticPartitionMode);
  mentalRay->setStatisticsExport(v.statisticsExport);
  mentalRay->setStatisticsFile(v.statisticsFile);
  mentalRay->setTileSize(v.tileSize);
  mentalRay->setTileOrder(v.tileOrder);
  mentalRay->setMemoryLimit(v.memoryLimit);
  mentalRay->setEnergyMultiplier(v.energyMultiplier);
  return 0;
}

// The fog values are handed over before the texture is made, so if making the texture raises, the
// traits already hold the new fog but not the image.
std::uint32_t QvDbRenderEnvironment::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto environment = QvSmartPtr<QvGiRenderEnvironmentTraits>::cast(traits);
  if (environment.isNull()) return 0;
  const QvDbRenderEnvironmentImpl& values = *environmentImpl();
  environment->setFogOn(values.fogOn);
  environment->setFogBackground(values.fogBackground);
  environment->setFogColor(colorWord());
  environment->setNearDistance(values.fogNearDistance);
  environment->setFarDistance(values.fogFarDistance);
  environment->setNearDensity(values.fogNearDensity);
  environment->setFarDensity(values.fogFarDensity);
  QvGiImageFileTexturePtr texture;
  if (values.useEnvironmentImage) texture = newImageFileTexture(values.environmentImageFileName);
  // Called with null too when no image is used, so that traits filled earlier do not keep an old
  // texture.
  environment->setEnvironmentTexture(texture.get());
  return 0;
}
