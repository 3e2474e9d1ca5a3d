#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/render/saved_by_version.h"
#include "kit/db/render/scene_rows.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/rx/raise.h"
#include "kit/gi/light_traits.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/color_word.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLight, "AcDbLight", QvDbEntity, QvDbLight::constructInstance, 27, 1, 0x401, u"LIGHT",
                           u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLight, QvDbLightImpl)

namespace {

// The newest versions whose files lack the class: a light is erased from their DXF files up
// to the first, and marked up to the second.
constexpr int kLastErasedFromDxf = 21;
constexpr int kLastUnmarkedVersion = 25;
constexpr double kDefaultLimitStart = 1.0;
constexpr double kDefaultLimitEnd = 10.0;

using Context = QvFieldContext<QvDbLightImpl>;

// The map size goes into DXF as a 32-bit group.
void writeDxfMapSize(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.shadow.shadowMapSize);
}
bool readDxfMapSize(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t size = filer->readInt32();
  if (QvGiShadowParameters::isMapSize(size)) context.impl.shadow.shadowMapSize = std::uint16_t(size);
  return true;
}

QV_FIELD_ROWS_BEGIN(QvDbLightImpl)
    {QV_MEMBER(recordVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain},
    {QV_MEMBER(lightName), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(lightType), .type = QvFieldType::kInt32, .dxf = 70, .dwg = kQvDwgPlain, .dump = 2,
     QV_DXF_SHORT_HAND(lightType)},
    {QV_MEMBER(isOn), .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain},
    {QV_MEMBER(color), .type = QvFieldType::kColour, .dxf = 63, .dwg = kQvDwgPlain},
    {QV_MEMBER(plotGlyph), .type = QvFieldType::kBool, .dxf = 291, .dwg = kQvDwgPlain},
    {QV_MEMBER(intensity), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain},
    {QV_MEMBER(position), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 3,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(target), .type = QvFieldType::kPoint3d, .dxf = 11, .dwg = kQvDwgPlain, .dump = 4,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(attenuation.attenuationType), .type = QvFieldType::kInt32, .dxf = 72, .dwg = kQvDwgPlain,
     QV_DXF_SHORT_HAND(attenuation.attenuationType)},
    {QV_MEMBER(attenuation.limitsOn), .type = QvFieldType::kBool, .dxf = 292, .dwg = kQvDwgPlain},
    {QV_MEMBER(attenuation.limitStart), .type = QvFieldType::kReal, .dxf = 41, .dwg = kQvDwgPlain},
    {QV_MEMBER(attenuation.limitEnd), .type = QvFieldType::kReal, .dxf = 42, .dwg = kQvDwgPlain},
    {QV_MEMBER(hotspotAngle), .type = QvFieldType::kAngle, .dxf = 50, .dwg = kQvDwgPlain},
    {QV_MEMBER(falloffAngle), .type = QvFieldType::kAngle, .dxf = 51, .dwg = kQvDwgPlain},
    QV_SHADOW_ROWS(nullptr, 293, 73, 91, 280, .hand = {.writeDxf = writeDxfMapSize, .readDxf = readDxfMapSize}),
QV_FIELD_ROWS_END(kLightFields)

}  // namespace

// ---- the record

QvDbLightImpl::QvDbLightImpl() : color(kQvColorByColor) { color.setRGB(255, 255, 255); }

void QvDbLightImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (version <= kQvDwgVersionR12 || (version <= kLastErasedFromDxf && fileKind == 1)) {
    object->erase(true);
  } else if (version <= kLastUnmarkedVersion) {
    qvMarkSavedByObjectVersion(*this);
  }
}

void QvDbLightImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  if (!isBeingSaved() && version <= kLastUnmarkedVersion) qvUnmarkSavedByObjectVersion(*this);
}

// ---- values

QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, lightName, name)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, lightType, lightType)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, isOn, isOn)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, plotGlyph, isPlotGlyph)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, color, lightColor)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, intensity, intensity)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, position, position)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, target, target)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, attenuation, attenuation)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, hotspotAngle, hotspotAngle)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, falloffAngle, falloffAngle)
QV_ROW_GETTER(QvDbLight, QvDbLightImpl, lightImpl, shadow, shadowParameters)

QvResultCode QvDbLight::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  lightImpl()->position.applyTransform(matrix);
  lightImpl()->target.applyTransform(matrix);
  return eQvOk;
}

// The traits of the light's kind; 63 when the traits object does not answer them.
std::uint32_t QvDbLight::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const std::uint32_t result = QvDbEntity::setDrawTraits(traits);
  const auto light = QvSmartPtr<QvGiStandardLightTraits>::cast(traits);
  if (!light) return result;
  const QvDbLightImpl& impl = *lightImpl();
  light->setOn(impl.isOn);
  light->setLightColor(impl.color.trueColorValue());
  light->setIntensity(impl.intensity);
  light->setShadowParameters(impl.shadow);
  switch (impl.lightType) {
    case kQvDistantLight: {
      const QvSmartPtr<QvGiDistantLightTraits> distant(traits);
      distant->setLightDirection(impl.target - impl.position);
      distant->setIsSunlight(false);
      break;
    }
    case kQvPointLight: {
      const QvSmartPtr<QvGiPointLightTraits> point(traits);
      point->setPosition(impl.position);
      point->setAttenuation(impl.attenuation);
      break;
    }
    case kQvSpotLight: {
      const QvSmartPtr<QvGiSpotLightTraits> spot(traits);
      spot->setPosition(impl.position);
      spot->setTargetLocation(impl.target);
      spot->setAttenuation(impl.attenuation);
      spot->setHotspotAndFalloff(impl.hotspotAngle, impl.falloffAngle);
      break;
    }
    default: break;
  }
  return result;
}

bool QvDbLight::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  switch (draw->regenerationKind()) {
    case kQvGiRegenStandard:
    case kQvGiRegenHidden:
    case kQvGiRegenRendered: return false;
    case kQvGiRegenExtents: {
      const QvGePoint3d points[2] = {lightImpl()->position, lightImpl()->position};
      draw->subEntityTraits().setLineweight(0);
      draw->geometry().drawPolyline(2, points, nullptr, -1);
      return true;
    }
    default: return true;
  }
}

void QvDbLight::drawViewport(QvGiViewportDraw*) const {
  requireReadAccess();
  QV_NOT_BUILT_NOOP("a light's glyph: the view direction and the pixel density at the light, which the viewport "
                    "of a viewport draw answers (Y01b, the graphics-view link)");
}

// ---- filing

QvResultCode QvDbLight::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  kLightFields.writeDwg(*lightImpl(), filer);
  return eQvOk;
}

QvResultCode QvDbLight::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  Context context{*lightImpl(), this, false};
  kLightFields.readDwg(context, filer);
  return eQvOk;
}

QvResultCode QvDbLight::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(u"AcDbLight");
  kLightFields.writeDxf(Context{*lightImpl(), const_cast<QvDbLight*>(this), false}, filer);
  return eQvOk;
}

QvResultCode QvDbLight::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(u"AcDbLight")) return eQvOk;
  Context context{*lightImpl(), this, false};
  context.impl.attenuation.limitStart = kDefaultLimitStart;
  context.impl.attenuation.limitEnd = kDefaultLimitEnd;
  kLightFields.readDxfSubclass(context, filer, [](int) { return false; });
  return eQvOk;
}
