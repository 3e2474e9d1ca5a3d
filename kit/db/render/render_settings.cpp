#include "kit/db/render/render_settings.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/render/render_rows.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/result_codes.h"

// The drawing and maintenance versions the render objects came with, and their proxy flags.
#define QV_RENDER_OBJECT_FACTS 27, 1, 0x400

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
#define QV_SHORT(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kInt16, .dxf = 70, .dwg = kQvDwgPlain}
#define QV_REAL(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain}
#define QV_FLAG(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain}
#define QV_TEXT(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain}

QV_FIELD_ROWS_BEGIN(QvDbRenderSettingsImpl)
    QV_INT(recordVersion, 90), QV_TEXT(firstText), QV_FLAG(traitFlag1), QV_FLAG(traitFlag2), QV_FLAG(traitFlag3),
    QV_FLAG(traitFlag4), QV_TEXT(thirdText), QV_TEXT(secondText), QV_INT(closingValue, 90),
QV_FIELD_ROWS_END(kSettingsFields)

}  // namespace

namespace mental_ray_rows {

QV_FIELD_ROWS_BEGIN(QvDbMentalRayRenderSettingsImpl)
    QV_INT(mrRecordVersion, 90), QV_INT(mrInt1, 90), QV_INT(mrInt2, 90), QV_SHORT(mrShort1), QV_REAL(mrReal1),
    QV_REAL(mrReal2), QV_REAL(mrFloat1), QV_REAL(mrFloat2), QV_REAL(mrFloat3), QV_REAL(mrFloat4), QV_SHORT(mrShort2),
    QV_FLAG(mrFlag1), QV_FLAG(mrFlag2), QV_INT(mrInt3, 90), QV_INT(mrInt4, 90), QV_INT(mrInt5, 90), QV_FLAG(mrFlag3),
    QV_INT(mrInt6, 90), QV_FLAG(mrFlag4), QV_REAL(mrReal3), QV_INT(mrInt7, 90), QV_INT(mrInt8, 90),
    QV_INT(mrInt9, 90), QV_INT(mrInt10, 90), QV_FLAG(mrFlag5), QV_INT(mrInt11, 90), QV_FLAG(mrFlag6),
    QV_FLAG(mrFlag7), QV_FLAG(mrFlag8), QV_REAL(mrReal4), QV_REAL(mrReal5), QV_REAL(mrReal6), QV_SHORT(mrShort3),
    QV_SHORT(mrShort4), QV_REAL(mrFloat5), QV_SHORT(mrShort5), QV_SHORT(mrShort6), QV_FLAG(mrFlag10),
    QV_TEXT(mrText), QV_INT(mrInt12, 90), QV_SHORT(mrShort7), QV_INT(mrInt13, 90), QV_FLAG(mrFlag9),
    QV_REAL(mrFloat6),
QV_FIELD_ROWS_END(kMentalRayFields)

}  // namespace mental_ray_rows

namespace environment_rows {

#define QV_BYTE(NAME) {QV_MEMBER(NAME), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgPlain}

QV_FIELD_ROWS_BEGIN(QvDbRenderEnvironmentImpl)
    QV_INT(recordVersion, 90), QV_FLAG(envFlag1), QV_FLAG(envFlag2), QV_BYTE(red), QV_BYTE(green), QV_BYTE(blue),
    QV_REAL(envReal1), QV_REAL(envReal2), QV_REAL(envReal3), QV_REAL(envReal4), QV_FLAG(useEnvironmentImage),
    QV_TEXT(environmentImageFileName),
QV_FIELD_ROWS_END(kEnvironmentFields)

}  // namespace environment_rows

namespace global_rows {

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

const QvRowFiling<QvDbRenderSettingsImpl> kSettingsFiling{
    .rows = kSettingsFields, .marker = u"AcDbRenderSettings", .inListOrder = true};
const QvRowFiling<QvDbMentalRayRenderSettingsImpl> kMentalRayFiling{
    .rows = kMentalRayFields, .marker = u"AcDbMentalRayRenderSettings", .inListOrder = true};
const QvRowFiling<QvDbRenderEnvironmentImpl> kEnvironmentFiling{
    .rows = kEnvironmentFields, .marker = u"AcDbRenderEnvironment", .inListOrder = true};
const QvRowFiling<QvDbRenderGlobalImpl> kGlobalFiling{
    .rows = kGlobalFields, .marker = u"AcDbRenderGlobal", .inListOrder = true};

}  // namespace

QV_ROW_FILING(QvDbRenderSettings, QvDbObject, settingsImpl, kSettingsFiling)
QV_ROW_FILING(QvDbMentalRayRenderSettings, QvDbRenderSettings, mentalRayImpl, kMentalRayFiling)
QV_ROW_FILING(QvDbRenderEnvironment, QvDbObject, environmentImpl, kEnvironmentFiling)
QV_ROW_FILING(QvDbRenderGlobal, QvDbObject, globalImpl, kGlobalFiling)

// ---- saving

void qvPrepareRenderObjectForSave(QvDbObject* object, int fileKind, int version) {
  if (version <= kQvDwgVersionR12) {
    object->erase(true);
    return;
  }
  if (version > kQvDwgVersionR14) return;
  if (!qvKeepsRoundTripData(object->database())) {
    object->erase(true);
    return;
  }
  if (fileKind == 0) return;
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
  return mine.extraFlag == theirs.extraFlag && qvRowValuesEqual(kSettingsFields, mine, theirs, {"recordVersion"});
}

bool QvDbMentalRayRenderSettings::isEqualToMentalRay(const QvDbMentalRayRenderSettings& other) const {
  return isEqualTo(other) &&
         qvRowValuesEqual(kMentalRayFields, *mentalRayImpl(), *other.mentalRayImpl(), {"mrRecordVersion"});
}

// ---- the environment and the active settings

std::uint32_t QvDbRenderEnvironment::colorWord() const {
  requireReadAccess();
  const QvDbRenderEnvironmentImpl& impl = *environmentImpl();
  return (std::uint32_t(impl.colorMethod) << 24) | (std::uint32_t(impl.red) << 16) |
         (std::uint32_t(impl.green) << 8) | impl.blue;
}
