// The sun of a view (SUN, a non-graphical object) and the light entity (LIGHT: a distant,
// point or spot light). Both are kept through DWG and DXF as read; saved for a version older
// than their class they carry the saved-by-version mark (saved_by_version.h) and are erased
// from R12 files. Both hand themselves to the light traits of their kind; the sun works out its
// direction from its date and time and the drawing's latitude and longitude. Drawings
// converted to PDF are not rendered, and a light draws only the point that measures its
// extents.
#pragma once

#include <cstdint>

#include "kit/db/core/object/color.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/entities/entity.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"
#include "kit/gi/light_parameters.h"
#include "kit/rx/wide_string.h"

// ---- the sun

class QvDbSunImpl : public QvDbObjectImpl {
 public:
  // R12 and older: erased; up to 2004: erased from DXF files (fileKind 1), else marked.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // A file up to 2004 loses the mark.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // Sizes that are no map size are passed over.
  void storeMapSize(std::uint16_t size) {
    if (QvGiShadowParameters::isMapSize(size)) shadow.shadowMapSize = size;
  }

  std::int32_t recordVersion = 1;
  bool isOn = false;
  double intensity = 0.0;
  QvCmColor color;
  QvGiShadowParameters shadow;
  // The date: julian day and milliseconds of the day.
  std::int32_t julianDay = 0;
  std::int32_t milliseconds = 0;
  bool sunFlag = false;
  // Never filed.
  double azimuth = 0.0;
  double altitude = 0.0;
  QvGeVector3d sunDirection{0.0, 0.0, 0.0};
};

// The name of the sun's sky xrecord.
extern const char16_t kQvSkyRecordName[];

class QvDbSun : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbSun)

  explicit QvDbSun(QvDbSunImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbSunImpl* sunImpl() const { return static_cast<QvDbSunImpl*>(impl()); }

  bool isOn() const;
  void setOn(bool on);
  double intensity() const;
  void setIntensity(double intensity);
  QvCmColor color() const;
  void setColor(const QvCmColor& color);
  QvGiShadowParameters shadowParameters() const;
  void setShadowParameters(const QvGiShadowParameters& parameters);
  bool sunFlag() const;
  void setSunFlag(bool flag);
  // 5 and nothing stored outside -pi..pi (azimuth), -pi/2..pi/2 (altitude), or for NaN.
  QvResultCode setAzimuth(double azimuth);
  double azimuth() const;
  QvResultCode setAltitude(double altitude);
  double altitude() const;
  QvGeVector3d sunDirection() const;
  void setSunDirection(const QvGeVector3d& direction);
  // The sky is kept in the "ADSK_XREC_SKYINFO" xrecord of the sun's extension dictionary (its
  // sun direction as the sun's). Reading starts from the defaults with the sun's direction: an
  // xrecord without the sky's items gives those; one whose items break off after their start
  // leaves parameters as they were given.
  void setSkyParameters(const QvGiSkyParameters& parameters);
  void skyParameters(QvGiSkyParameters& parameters) const;

  // Standard light traits get the sun's state, colour, intensity and shadows, its distant
  // light traits (63 without them) sunlight along the direction of the sun's date and time.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  QvGiDrawable* drawablePart() const override { return const_cast<QvDbSun*>(this); }

  // A record version of 0 or less ends the DWG record at once, every value kept.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbSunPtr = QvSmartPtr<QvDbSun>;

// The way sunlight travels (a unit vector; y north, z up) at the local date and time of julian
// day and milliseconds, seen from latitude and longitude in degrees (east positive).
QvGeVector3d qvSunlightDirection(std::int32_t julianDay, std::int32_t milliseconds, double latitude,
                                 double longitude);

// ---- the light

// Light kinds.
inline constexpr std::int32_t kQvDistantLight = 1;
inline constexpr std::int32_t kQvPointLight = 2;
inline constexpr std::int32_t kQvSpotLight = 3;

class QvDbLightImpl : public QvDbEntityImpl {
 public:
  QvDbLightImpl();
  // R12 and older, or R13 and R14 DXF files (fileKind 1): erased; else marked up to 2004.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  void convertForVersion(QvDbObject* object, int context, int version) override;
  void storeMapSize(std::uint16_t size) {
    if (QvGiShadowParameters::isMapSize(size)) shadow.shadowMapSize = size;
  }

  std::int32_t recordVersion = 1;
  QvString lightName;
  std::int32_t lightType = kQvSpotLight;
  bool isOn = true;
  bool plotGlyph = false;
  QvCmColor color;
  double intensity = 1.0;
  QvGePoint3d position;
  QvGePoint3d target{1.0, 1.0, 1.0};
  QvGiLightAttenuation attenuation;
  double hotspotAngle = 0.7853981633974483;
  double falloffAngle = 0.8726646259971648;
  QvGiShadowParameters shadow;
};

class QvDbLight : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbLight)

  explicit QvDbLight(QvDbLightImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbLightImpl* lightImpl() const { return static_cast<QvDbLightImpl*>(impl()); }

  QvString name() const;
  std::int32_t lightType() const;
  bool isOn() const;
  bool isPlotGlyph() const;
  QvCmColor lightColor() const;
  double intensity() const;
  QvGePoint3d position() const;
  QvGePoint3d target() const;
  QvGiLightAttenuation attenuation() const;
  double hotspotAngle() const;
  double falloffAngle() const;
  QvGiShadowParameters shadowParameters() const;

  // Standard light traits get the light's state, colour, intensity and shadows, the traits of
  // its kind (63 without them) its direction, place, attenuation or cone.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // Moves the position and the target.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // Limits left out of the record read as 1 and 10.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // Measuring extents: the position alone; on screen the light is left to the viewport drawing
  // (its glyph); nothing otherwise.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // The glyph at the light's position, of constant size on screen.
  void drawViewport(QvGiViewportDraw* draw) const override;
};
using QvDbLightPtr = QvSmartPtr<QvDbLight>;
