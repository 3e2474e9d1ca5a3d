#include <cmath>
#include <numbers>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/render/saved_by_version.h"
#include "kit/db/render/scene_rows.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSun, "AcDbSun", QvDbObject, QvDbSun::constructInstance, 27, 1, 0x400, u"SUN",
                           u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSun, QvDbSunImpl)

namespace {

// The last millisecond of a day, which a DWG date never passes.
constexpr std::int32_t kLastMillisecond = 86399999;
// The newest version whose files lack the class: its objects are marked there.
constexpr int kLastUnmarkedVersion = 25;

using Context = QvFieldContext<QvDbSunImpl>;

// DXF: the record version is written and passed over when read.
bool passOverVersion(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  qvSkipDxfGroup(filer);
  return true;
}

void readDwgMilliseconds(Context& context, QvDbDwgFiler* filer) {
  context.impl.milliseconds = std::min(filer->readInt32(), kLastMillisecond);
}

// Whether a record has the row: none but the version when the version read is 0 or less.
bool afterAVersion(const QvDbSunImpl& impl) { return impl.recordVersion > 0; }

// The version read only says whether values follow.
void restoreVersion(Context& context, QvDbFiler*) { context.impl.recordVersion = 1; }

QV_FIELD_ROWS_BEGIN(QvDbSunImpl)
    {QV_MEMBER(recordVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain,
     .hand = {.readDxf = passOverVersion}},
    {QV_MEMBER(isOn), .present = afterAVersion, .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain},
    {QV_MEMBER(color), .present = afterAVersion, .type = QvFieldType::kColour, .dxf = 63, .dwg = kQvDwgPlain},
    {QV_MEMBER(intensity), .present = afterAVersion, .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain},
    {QV_MEMBER(sunFlag), .present = afterAVersion, .type = QvFieldType::kBool, .dxf = 291, .dwg = kQvDwgPlain},
    {QV_MEMBER(julianDay), .present = afterAVersion, .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgPlain},
    {QV_MEMBER(milliseconds), .present = afterAVersion, .type = QvFieldType::kInt32, .dxf = 92,
     .dwg = kQvDwgPlain, .hand = {.readDwg = readDwgMilliseconds}},
    QV_SHADOW_ROWS(afterAVersion, 292, 70, 71, 280),
QV_FIELD_ROWS_END_AFTER(kSunFields, restoreVersion)

bool inRange(double value, double limit) { return value >= -limit && value <= limit; }

}  // namespace

// ---- the record

void QvDbSunImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  if (version <= kQvDwgVersionR12 || (version <= kLastUnmarkedVersion && fileKind == 1)) {
    object->erase(true);
  } else if (version <= kLastUnmarkedVersion) {
    qvMarkSavedByObjectVersion(*this);
  }
}

void QvDbSunImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  if (!isBeingSaved() && version <= kLastUnmarkedVersion) qvUnmarkSavedByObjectVersion(*this);
}

// ---- values

QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, isOn, isOn)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, isOn, setOn)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, intensity, intensity)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, intensity, setIntensity)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, color, color)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, color, setColor)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, shadow, shadowParameters)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, sunFlag, sunFlag)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, sunFlag, setSunFlag)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, azimuth, azimuth)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, altitude, altitude)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, sunDirection, sunDirection)

void QvDbSun::setShadowParameters(const QvGiShadowParameters& parameters) {
  requireWriteAccess();
  sunImpl()->shadow = parameters;
}

QvResultCode QvDbSun::setAzimuth(double azimuth) {
  requireWriteAccess();
  if (!inRange(azimuth, std::numbers::pi)) return eQvInvalidInput;
  sunImpl()->azimuth = azimuth;
  return eQvOk;
}

QvResultCode QvDbSun::setAltitude(double altitude) {
  requireWriteAccess();
  if (!inRange(altitude, std::numbers::pi / 2)) return eQvInvalidInput;
  sunImpl()->altitude = altitude;
  return eQvOk;
}

void QvDbSun::setSunDirection(const QvGeVector3d& direction) {
  requireWriteAccess();
  sunImpl()->sunDirection = direction;
}

// ---- filing

QvResultCode QvDbSun::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbObject::writeDwgFields(filer); code != eQvOk) return code;
  kSunFields.writeDwg(*sunImpl(), filer);
  return eQvOk;
}

QvResultCode QvDbSun::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbObject::readDwgFields(filer); code != eQvOk) return code;
  Context context{*sunImpl(), this, false};
  kSunFields.readDwg(context, filer);
  return eQvOk;
}

QvResultCode QvDbSun::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbObject::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(u"AcDbSun");
  kSunFields.writeDxf(Context{*sunImpl(), const_cast<QvDbSun*>(this), false}, filer);
  return eQvOk;
}

QvResultCode QvDbSun::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbObject::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(u"AcDbSun")) return eQvOk;
  Context context{*sunImpl(), this, false};
  kSunFields.readDxfSubclass(context, filer, [](int) { return false; });
  return eQvOk;
}
