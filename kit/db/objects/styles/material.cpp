/*
 * Implements the material's naming, channel, value and drawing access over one impl object that
 * holds all the state. Getters demand read access and setters write access before they touch it.
 * Colours and scalars have a single copy, but channel maps have two: setters fill both, while
 * getters and drawing read the public one, so code that fills stored maps directly must publish
 * them before a user sees the change. Renaming also passes through the owning dictionary, which
 * keeps the entry's key and the name field in step.
 */
#include "kit/db/objects/styles/material.h"

#include <algorithm>
#include <cstring>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/objects/styles/material_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/gi/material_traits.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbMaterial, "AcDbMaterial", QvDbObject, QvDbMaterial::constructInstance, kQvDwgVersionR2000, 14,
                           0x481, u"MATERIAL", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbMaterial, QvDbMaterialImpl)

QvDbMaterialImpl::QvDbMaterialImpl() {
  // Both copies get the same value because nothing copies one into the other during construction.
  // Changing one alone would let a fresh material show its users a different refraction source
  // from the one it files.
  storedMaps[kQvRefractionChannel].source = 0;
  publicMaps[kQvRefractionChannel].source = 0;
}

// ---- names

QvResultCode QvDbMaterial::assignName(const QvString& name) {
  // Write access is demanded even when the name turns out to be unchanged.
  requireWriteAccess();
  QvDbMaterialImpl& impl = *materialImpl();
  // This exit must come before the dictionary is asked: the material's own entry already holds the
  // name, so hasName would report it as taken and a harmless call would fail.
  if (name == impl.name) return eQvOk;
  const QvDbObjectId owner = ownerId();
  // A material without an owner has no entry to rename, so only the field changes.
  // qvAddDefaultMaterials relies on this path.
  if (!owner.isNull()) {
    QvDbObjectPtr opened;
    if (owner.openObjectWithResult(opened, kQvDbForWrite) == eQvOk) {
      // An owner of another class keeps no entry under the material's name, so again only the
      // field changes.
      if (const QvDbDictionaryPtr dictionary = QvDbDictionaryPtr::cast(opened.get())) {
        // The entry is looked up by the old name, so impl.name must still hold it here. A taken
        // name or a refused rename returns before the field is written, leaving key and field both
        // at the old name.
        if (dictionary->hasName(name) || !dictionary->renameEntry(impl.name, name)) return eQvInvalidKey;
      }
    }
  }
  impl.name = name;
  return eQvOk;
}

QvString QvDbMaterial::name() const {
  requireReadAccess();
  return materialImpl()->name;
}
void QvDbMaterial::assignDescription(const QvString& description) {
  requireWriteAccess();
  materialImpl()->description = description;
}
QvString QvDbMaterial::description() const {
  requireReadAccess();
  return materialImpl()->description;
}

// ---- channels: a setter writes the public map and copies it into the stored one

void QvDbMaterial::assignAmbient(const QvGiMaterialChannelColor& color) {
  requireWriteAccess();
  materialImpl()->ambient = color;
}
void QvDbMaterial::ambient(QvGiMaterialChannelColor& color) const {
  requireReadAccess();
  color = materialImpl()->ambient;
}

namespace {

// The common path of the six channel setters, which check write access first. The index is not
// checked, so it must be one of the channel constants below kQvMaterialChannelCount.
void setMap(QvDbMaterialImpl& impl, int channel, const QvGiMaterialChannelMap& map) {
  impl.publicMaps[std::size_t(channel)] = map;
  // storeMap reads the public map, so the assignment has to come first; in the other order the
  // stored map would receive the previous value.
  impl.storeMap(channel);
}
// Returns a reference into the impl: getters copy from it, and setDrawTraits hands it straight to
// the traits.
const QvGiMaterialChannelMap& publicMap(const QvDbMaterialImpl& impl, int channel) {
  return impl.publicMaps[std::size_t(channel)];
}

}  // namespace

void QvDbMaterial::assignDiffuse(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map) {
  requireWriteAccess();
  materialImpl()->diffuse = color;
  setMap(*materialImpl(), kQvDiffuseChannel, map);
}
void QvDbMaterial::diffuse(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map) const {
  requireReadAccess();
  color = materialImpl()->diffuse;
  map = publicMap(*materialImpl(), kQvDiffuseChannel);
}
void QvDbMaterial::assignSpecular(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map,
                                  double glossFactor) {
  requireWriteAccess();
  materialImpl()->specular = color;
  // The same field that assignGlossFactor writes, so whichever call comes last wins.
  materialImpl()->glossFactor = glossFactor;
  setMap(*materialImpl(), kQvSpecularChannel, map);
}
void QvDbMaterial::specular(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map, double& glossFactor) const {
  requireReadAccess();
  color = materialImpl()->specular;
  map = publicMap(*materialImpl(), kQvSpecularChannel);
  glossFactor = materialImpl()->glossFactor;
}
void QvDbMaterial::assignReflection(const QvGiMaterialChannelMap& map) {
  requireWriteAccess();
  setMap(*materialImpl(), kQvReflectionChannel, map);
}
void QvDbMaterial::reflection(QvGiMaterialChannelMap& map) const {
  requireReadAccess();
  map = publicMap(*materialImpl(), kQvReflectionChannel);
}
void QvDbMaterial::assignOpacity(double percentage, const QvGiMaterialChannelMap& map) {
  requireWriteAccess();
  // Kept as given, with no clamping or range check.
  materialImpl()->opacityPercentage = percentage;
  setMap(*materialImpl(), kQvOpacityChannel, map);
}
void QvDbMaterial::opacity(double& percentage, QvGiMaterialChannelMap& map) const {
  requireReadAccess();
  percentage = materialImpl()->opacityPercentage;
  map = publicMap(*materialImpl(), kQvOpacityChannel);
}
void QvDbMaterial::assignBump(const QvGiMaterialChannelMap& map) {
  requireWriteAccess();
  setMap(*materialImpl(), kQvBumpChannel, map);
}
void QvDbMaterial::bump(QvGiMaterialChannelMap& map) const {
  requireReadAccess();
  map = publicMap(*materialImpl(), kQvBumpChannel);
}
void QvDbMaterial::assignRefraction(double index, const QvGiMaterialChannelMap& map) {
  requireWriteAccess();
  materialImpl()->refractionIndex = index;
  setMap(*materialImpl(), kQvRefractionChannel, map);
}
void QvDbMaterial::refraction(double& index, QvGiMaterialChannelMap& map) const {
  requireReadAccess();
  index = materialImpl()->refractionIndex;
  map = publicMap(*materialImpl(), kQvRefractionChannel);
}

// ---- values

#define QV_MATERIAL_VALUE(TYPE, GETTER, SETTER, MEMBER, ADVANCED) \
  TYPE QvDbMaterial::GETTER() const {                             \
    requireReadAccess();                                          \
    return materialImpl()->MEMBER;                                \
  }                                                               \
  void QvDbMaterial::SETTER(TYPE value) {                         \
    requireWriteAccess();                                         \
    materialImpl()->MEMBER = value;                               \
    if (ADVANCED) materialImpl()->advancedChanged = true;         \
  }
// The last argument tells whether the setter also raises advancedChanged. It is raised on every
// such call, without comparing values: assignLuminance(0.0) on a new material leaves luminance at
// 0.0 yet marks the advanced values as changed.
QV_MATERIAL_VALUE(double, translucence, assignTranslucence, translucence, false)
QV_MATERIAL_VALUE(double, selfIllumination, assignSelfIllumination, selfIllumination, false)
QV_MATERIAL_VALUE(double, reflectivity, assignReflectivity, reflectivity, false)
QV_MATERIAL_VALUE(std::int32_t, illuminationModel, assignIlluminationModel, illuminationModel, false)
QV_MATERIAL_VALUE(std::int32_t, channelFlags, assignChannelFlags, channelFlags, false)
QV_MATERIAL_VALUE(std::int32_t, mode, assignMode, mode, false)
QV_MATERIAL_VALUE(double, glossFactor, assignGlossFactor, glossFactor, false)
QV_MATERIAL_VALUE(double, colorBleedScale, assignColorBleedScale, colorBleedScale, true)
QV_MATERIAL_VALUE(double, indirectBumpScale, assignIndirectBumpScale, indirectBumpScale, true)
QV_MATERIAL_VALUE(double, reflectanceScale, assignReflectanceScale, reflectanceScale, true)
QV_MATERIAL_VALUE(double, transmittanceScale, assignTransmittanceScale, transmittanceScale, true)
QV_MATERIAL_VALUE(bool, isTwoSided, assignTwoSided, twoSided, true)
QV_MATERIAL_VALUE(std::int32_t, luminanceMode, assignLuminanceMode, luminanceMode, true)
QV_MATERIAL_VALUE(double, luminance, assignLuminance, luminance, true)
QV_MATERIAL_VALUE(bool, isAnonymous, assignAnonymous, anonymous, true)
QV_MATERIAL_VALUE(std::int32_t, globalIllumination, assignGlobalIllumination, globalIllumination, true)
QV_MATERIAL_VALUE(std::int32_t, finalGather, assignFinalGather, finalGather, true)
#undef QV_MATERIAL_VALUE

void QvDbMaterial::normalMap(QvGiMaterialChannelMap& map, std::int32_t& method, double& strength) const {
  requireReadAccess();
  map = materialImpl()->normalMap;
  method = materialImpl()->normalMapMethod;
  strength = materialImpl()->normalMapStrength;
}
void QvDbMaterial::assignNormalMap(const QvGiMaterialChannelMap&, std::int32_t, double) { requireWriteAccess(); }

// ---- drawing

std::uint32_t QvDbMaterial::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  // The base class's flags are the starting point; the material flags are added to them, not put
  // in their place.
  std::uint32_t flags = QvDbObject::setDrawTraits(traits);
  // The by-block and by-layer ids belong to a database, so a material outside one gets neither
  // flag.
  if (QvDbDatabase* db = database()) {
    if (objectId() == db->byBlockMaterialId()) flags |= kQvGiMaterialByBlock;
    if (objectId() == db->byLayerMaterialId()) flags |= kQvGiMaterialByLayer;
  }
  const QvSmartPtr<QvGiMaterialTraits> taker = QvSmartPtr<QvGiMaterialTraits>::cast(traits);
  // Traits of another kind take no material values, but the caller still gets the flags worked out
  // above.
  if (!taker) return flags;
  const QvDbMaterialImpl& impl = *materialImpl();
  taker->setBaseColor(impl.ambient);
  taker->setDiffuse(impl.diffuse, publicMap(impl, kQvDiffuseChannel));
  taker->setSpecular(impl.specular, publicMap(impl, kQvSpecularChannel), impl.glossFactor);
  taker->setReflection(publicMap(impl, kQvReflectionChannel));
  taker->setOpacity(impl.opacityPercentage, publicMap(impl, kQvOpacityChannel));
  taker->setBump(publicMap(impl, kQvBumpChannel));
  taker->setRefraction(impl.refractionIndex, publicMap(impl, kQvRefractionChannel));
  // From here on many traits setters have neutral names, and this pairing alone gives each value
  // its meaning. Swapping two doubles would still compile and would shade surfaces wrongly.
  taker->setFactorA(impl.translucence);
  taker->setFactorB(impl.selfIllumination);
  taker->setFactorC(impl.reflectivity);
  // The impl keeps modes and masks signed, while the traits take them unsigned: 127 passes
  // unchanged, but -1 would arrive as 4294967295.
  taker->setModeA(std::uint32_t(impl.mode));
  taker->setChannelMask(std::uint32_t(impl.channelFlags));
  taker->setModeC(std::uint32_t(impl.illuminationModel));
  taker->setPercentA(impl.colorBleedScale);
  taker->setPercentB(impl.indirectBumpScale);
  taker->setPercentC(impl.reflectanceScale);
  taker->setPercentD(impl.transmittanceScale);
  taker->setSwitchA(impl.twoSided);
  taker->setModeD(std::uint32_t(impl.luminanceMode));
  taker->setFactorD(impl.luminance);
  taker->setExtraMap(impl.normalMap, std::uint32_t(impl.normalMapMethod), impl.normalMapStrength);
  taker->setModeE(std::uint32_t(impl.globalIllumination));
  taker->setModeF(std::uint32_t(impl.finalGather));
  return flags;
}

// ---- a new database's materials

void qvAddDefaultMaterials(QvDbDatabase& database) {
  // Opened for writing because each putEntry below changes the dictionary.
  QvDbDictionaryPtr dictionary(database.materialDictionaryId(true).safeOpenObject(kQvDbForWrite));
  for (const char16_t* name : {u"ByLayer", u"ByBlock", u"Global"}) {
    QvDbMaterialPtr material = QvDbMaterial::newInstance();
    // Naming comes before filing. With no owner yet, assignName just sets the field. Once the
    // dictionary owned the still unnamed material under "ByLayer", the same call would find that
    // name taken, return eQvInvalidKey and leave the field empty.
    material->assignName(QvString(name));
    dictionary->putEntry(QvString(name), material.get());
  }
}
