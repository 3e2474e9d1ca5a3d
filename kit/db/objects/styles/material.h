// The material: a named object of the "ACAD_MATERIAL" dictionary that says how surfaces are
// shaded. An ambient colour, six channels (diffuse, specular, reflection, opacity, bump,
// refraction) each with a map that names an image file or carries a procedural texture, and
// scalar shading values. Each channel keeps two maps: the public one its users see, and the
// stored one the filers write and read, which a save prepares for the target version and a
// load copies back.
#pragma once

#include <array>
#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/gi/material_traits.h"

class QvDbDatabase;
class QvDbDwgFiler;
class QvDbDxfFiler;

// The shading channels, in filing order.
enum QvMaterialChannel : int {
  kQvDiffuseChannel,
  kQvSpecularChannel,
  kQvReflectionChannel,
  kQvOpacityChannel,
  kQvBumpChannel,
  kQvRefractionChannel,
  kQvMaterialChannelCount
};

class QvDbMaterialImpl : public QvDbObjectImpl {
 public:
  QvDbMaterialImpl();

  // Before a save: what the target version's record cannot hold goes into xrecords of the
  // material's extension dictionary (procedural textures into channel containers, differing
  // tilings, the advanced values, and before 2007 the newer values in the round-trip record).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load: the values of those xrecords come back and the xrecords go.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // Copies a public map into the stored map of its channel.
  void storeMap(int channel) { storedMaps[std::size_t(channel)] = publicMaps[std::size_t(channel)]; }
  // The stored maps into the public ones (what a load ends with).
  void publishStoredMaps() { publicMaps = storedMaps; }

  QvString name;
  QvString description;
  QvGiMaterialChannelColor ambient;
  QvGiMaterialChannelColor diffuse;
  QvGiMaterialChannelColor specular;
  double glossFactor = 0.5;
  double opacityPercentage = 1.0;
  double refractionIndex = 1.0;
  double translucence = 0.0;
  double selfIllumination = 0.0;
  double reflectivity = 0.0;
  std::int32_t illuminationModel = 0;
  std::int32_t channelFlags = 127;
  std::int32_t mode = 0;
  double colorBleedScale = 100.0;
  double indirectBumpScale = 100.0;
  double reflectanceScale = 100.0;
  double transmittanceScale = 100.0;
  bool twoSided = true;
  std::int32_t luminanceMode = 0;
  double luminance = 0.0;
  QvGiMaterialChannelMap normalMap;
  std::int32_t normalMapMethod = 0;
  double normalMapStrength = 1.0;
  bool anonymous = false;
  std::int32_t globalIllumination = 3;
  std::int32_t finalGather = 3;
  bool advancedChanged = false;
  std::array<QvGiMaterialChannelMap, kQvMaterialChannelCount> storedMaps;
  std::array<QvGiMaterialChannelMap, kQvMaterialChannelCount> publicMaps;
};

class QvDbMaterial : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbMaterial)

  explicit QvDbMaterial(QvDbMaterialImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbMaterialImpl* materialImpl() const { return static_cast<QvDbMaterialImpl*>(impl()); }

  // Renames the material and its entry of the owning dictionary: 38 when the dictionary holds
  // the name already (without letter case) or refuses; the same name changes nothing.
  QvResultCode assignName(const QvString& name);
  QvString name() const;
  void assignDescription(const QvString& description);
  QvString description() const;

  void assignAmbient(const QvGiMaterialChannelColor& color);
  void ambient(QvGiMaterialChannelColor& color) const;
  void assignDiffuse(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map);
  void diffuse(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map) const;
  void assignSpecular(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map, double glossFactor);
  void specular(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map, double& glossFactor) const;
  void assignReflection(const QvGiMaterialChannelMap& map);
  void reflection(QvGiMaterialChannelMap& map) const;
  void assignOpacity(double percentage, const QvGiMaterialChannelMap& map);
  void opacity(double& percentage, QvGiMaterialChannelMap& map) const;
  void assignBump(const QvGiMaterialChannelMap& map);
  void bump(QvGiMaterialChannelMap& map) const;
  void assignRefraction(double index, const QvGiMaterialChannelMap& map);
  void refraction(double& index, QvGiMaterialChannelMap& map) const;

  double translucence() const;
  void assignTranslucence(double value);
  double selfIllumination() const;
  void assignSelfIllumination(double value);
  double reflectivity() const;
  void assignReflectivity(double value);
  std::int32_t illuminationModel() const;
  void assignIlluminationModel(std::int32_t value);
  std::int32_t channelFlags() const;
  void assignChannelFlags(std::int32_t value);
  std::int32_t mode() const;
  void assignMode(std::int32_t value);
  double glossFactor() const;
  void assignGlossFactor(double value);

  // The advanced values: each setter also marks them changed, so that older files keep them.
  double colorBleedScale() const;
  void assignColorBleedScale(double value);
  double indirectBumpScale() const;
  void assignIndirectBumpScale(double value);
  double reflectanceScale() const;
  void assignReflectanceScale(double value);
  double transmittanceScale() const;
  void assignTransmittanceScale(double value);
  bool isTwoSided() const;
  void assignTwoSided(bool value);
  std::int32_t luminanceMode() const;
  void assignLuminanceMode(std::int32_t value);
  double luminance() const;
  void assignLuminance(double value);
  bool isAnonymous() const;
  void assignAnonymous(bool value);
  std::int32_t globalIllumination() const;
  void assignGlobalIllumination(std::int32_t value);
  std::int32_t finalGather() const;
  void assignFinalGather(std::int32_t value);

  // The normal map keeps its defaults: it is never filed, so a value set here would not
  // outlive a save; the setter only checks write access.
  void normalMap(QvGiMaterialChannelMap& map, std::int32_t& method, double& strength) const;
  void assignNormalMap(const QvGiMaterialChannelMap& map, std::int32_t method, double strength);

  // Hands every channel and value but the anonymous flag to a material traits object; answers
  // the by-block (0x200) or by-layer (0x400) flag for those materials of the database.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;

  // Filed in material_filing.cpp; a DXF record without its marker: 69.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbMaterialPtr = QvSmartPtr<QvDbMaterial>;

// The materials "ByLayer", "ByBlock" and "Global" of a new database, in its material
// dictionary under their names.
void qvAddDefaultMaterials(QvDbDatabase& database);
