/*
 * Files a light through one table of field rows, prepares it for saves to older versions, and
 * shows it as renderer traits or as a glyph. The table kLightFields and the DXF start hook meet in
 * kLightFiling, which the filing macro at the end turns into the four read and write methods. For
 * display, setDrawTraits hands the values to the traits of the light's kind, while drawWorld
 * supplies an extents point and otherwise leaves the work to drawViewport, whose glyph depends on
 * the view. A save to an older version erases the light or marks it, and convertForVersion removes
 * that mark outside a save.
 */
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/render/saved_by_version.h"
#include "kit/db/render/scene_rows.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/gi/context.h"
#include "kit/gi/light_traits.h"
#include "kit/gi/viewport.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/ge/plane.h"
#include "kit/rx/color_word.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbLight, "AcDbLight", QvDbEntity, QvDbLight::constructInstance, kQvDwgVersionR2007, 1, 0x401, u"LIGHT",
                           u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLight, QvDbLightImpl)

namespace {

// The fileKind of a DWG save; prepareForSave treats every other value as DXF.
constexpr int kDwgFile = 0;
constexpr double kDefaultLimitStart = 1.0;
constexpr double kDefaultLimitEnd = 10.0;

using Context = QvFieldContext<QvDbLightImpl>;

// The map size goes into DXF as a 32-bit group.
void writeDxfMapSize(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.shadow.shadowMapSize);
}
// Returns true once the group has been consumed, even when its value is refused and the earlier
// map size stays. A different group returns false before anything is read from the filer.
bool readDxfMapSize(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t size = filer->readInt32();
  // The check sees the full 32-bit value before it is narrowed: 65792 cast straight to 16 bits
  // would pass for 256.
  if (QvGiShadowParameters::isMapSize(size)) context.impl.shadow.shadowMapSize = std::uint16_t(size);
  return true;
}

// Each row ties a member to its DXF group and DWG form, so reading and writing share one
// description. Groups 70 and 72 are 16-bit in DXF while their members are 32-bit, hence the short
// hands on those two rows. Position and target also carry a test for finite values.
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

// A DXF reading starts from the default attenuation limits.
void startDxf(Context& context) {
  // Without group 41 or 42 in the file, the light ends up with 1.0 or 10.0 rather than whatever
  // limit it held before.
  context.impl.attenuation.limitStart = kDefaultLimitStart;
  context.impl.attenuation.limitEnd = kDefaultLimitEnd;
}

const QvRowFiling<QvDbLightImpl> kLightFiling{.rows = kLightFields, .marker = u"AcDbLight", .startDxf = startDxf};

}  // namespace

// ---- the record

QvDbLightImpl::QvDbLightImpl() : color(kQvColorByColor) { color.setRGB(255, 255, 255); }

// Chooses by version and file kind after the base class has done its part. An R14 DXF save leaves
// the light out, an R14 DWG save keeps and marks it, and a save above R2004 does neither.
void QvDbLightImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  // Older DXF files (text or binary) and R12 files have no record of a light: the save leaves
  // it out (its undo gives it back) and tells the host.
  if (version <= kQvDwgVersionR12 || (version <= kQvDwgVersionR14 && fileKind != kDwgFile)) {
    // The host is told first, while the light is not yet erased.
    qvTellLeftOutOfVersion(*object);
    object->erase(true);
  } else if (version <= kQvDwgVersionR2004) {
    qvMarkSavedByObjectVersion(*this);
  }
}

// The counterpart of the marking in prepareForSave, with the same R2004 limit, so the two limits
// must change together. While a save is running the mark stays, because it was set for that save.
void QvDbLightImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  if (!isBeingSaved() && version <= kQvDwgVersionR2004) qvUnmarkSavedByObjectVersion(*this);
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
  // Moving both points makes the light's direction follow the matrix. Attenuation limits, angles
  // and intensity keep their values.
  lightImpl()->position.applyTransform(matrix);
  lightImpl()->target.applyTransform(matrix);
  return eQvOk;
}

// The traits of the light's kind; 63 when the traits object does not answer them.
std::uint32_t QvDbLight::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const std::uint32_t result = QvDbEntity::setDrawTraits(traits);
  const auto light = QvSmartPtr<QvGiStandardLightTraits>::cast(traits);
  // Traits that are not a light's receive only what the base class sets.
  if (!light) return result;
  const QvDbLightImpl& impl = *lightImpl();
  light->setOn(impl.isOn);
  light->setLightColor(impl.color.trueColorValue());
  light->setIntensity(impl.intensity);
  light->setShadowParameters(impl.shadow);
  switch (impl.lightType) {
    case kQvDistantLight: {
      const QvSmartPtr<QvGiDistantLightTraits> distant(traits);
      // A distant light passes on a direction and no place. Position (0,0,5) with target (0,0,0)
      // gives (0,0,-5), which is not normalized here.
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
    // Any other kind gets just the four common values set above.
    default: break;
  }
  return result;
}

bool QvDbLight::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  switch (draw->regenerationKind()) {
    // Returning false leaves these kinds of regeneration to drawViewport, since the glyph's size
    // depends on the viewport.
    case kQvGiRegenStandard:
    case kQvGiRegenHidden:
    case kQvGiRegenRendered: return false;
    case kQvGiRegenExtents: {
      // Two equal points add just the light's position to the extents. The glyph stays out, as its
      // size in drawing units changes with the zoom.
      const QvGePoint3d points[2] = {lightImpl()->position, lightImpl()->position};
      draw->subEntityTraits().setLineweight(0);
      draw->geometry().drawPolyline(2, points, nullptr, -1);
      return true;
    }
    default: return true;
  }
}

namespace {

// The colours of a light's glyph: of a light that is off, and of a light of kind 10.
constexpr QvRgb kLightOffGlyph{190, 255, 127};
constexpr QvRgb kKind10Glyph{255, 52, 0};
constexpr std::int32_t kKind10Light = 10;

// Puts the by-colour method into the top byte above the 24 bits of red, green and blue, the layout
// kQvBlackColorWord has.
std::uint32_t glyphColor(QvRgb rgb) { return std::uint32_t(kQvColorByColor) << 24 | qvColorWordRgb(rgb); }

// Three axes of 2 L about the light and a circle of 0.6 L facing the viewer.
void drawPointGlyph(QvGiViewportGeometry& geometry, const QvGePoint3d& position, const QvGeVector3d& viewDirection,
                    double pixel) {
  // With a pixel of 0.5 drawing units l is 10, so each axis runs from -10 to 10 and the circle's
  // radius is 6.
  const double l = 20 * pixel;
  const QvGeVector3d up(0, 0, 1);
  // The light becomes the origin for the shapes below; the pop at the end must match this push.
  geometry.pushModelTransform(QvGeTransform3d::translation(position.asVector()));
  const QvGePoint3d axes[3][2] = {{{-l, 0, 0}, {l, 0, 0}}, {{0, -l, 0}, {0, l, 0}}, {{0, 0, -l}, {0, 0, l}}};
  for (const auto& axis : axes) geometry.drawPolyline(2, axis, &up, -1);
  geometry.drawCircle(QvGePoint3d(), 0.6 * l, viewDirection);
  geometry.popModelTransform();
}

// A lamp along the light's direction: rings up its length, the outline of its sides turned
// toward the viewer.
void drawSpotGlyph(QvGiViewportGeometry& geometry, const QvGePoint3d& position, const QvGePoint3d& target,
                   const QvGeVector3d& viewDirection, double pixel) {
  const QvGeVector3d d = target - position;
  // Coinciding points give no direction to draw along. Leaving here, before the push, keeps the
  // transform stack balanced.
  if (d.length() < qvGeDefaultTolerance.equalPoint) return;
  const QvGePlane ground(position, QvGeVector3d(0, 0, 1));
  const QvGePoint3d base = position.projectedOnto(ground);
  const QvGeVector3d l = target.projectedOnto(ground) - base;
  QvGeVector3d toward = viewDirection;
  toward.normalizeInPlace();
  // Steps from the light toward the viewer by the light's own length and drops the result onto the
  // horizontal plane through the light, to compare it with l. For position (0,0,0), target (3,0,4)
  // and view direction (0,1,0), l is (3,0,0) and m is (0,5,0), a quarter turn about d.
  const QvGeVector3d m = (position + toward * d.length()).projectedOnto(ground) - base;
  // Seen along the light's plane normal, or a light pointing along it, there is no turn to take.
  const double least = qvGeDefaultTolerance.equalVector;
  const double turn = l.length() > least && m.length() > least ? l.angleAroundReference(m, d) : 0.0;
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(d);
  const QvGePoint3d origin = qvTransformTimesPoint3d(toPlane, position);
  // The translation acts first, in plane coordinates, which is why the position was converted to
  // them. Afterwards the local origin lies on the light and local z runs along d.
  geometry.pushModelTransform(QvGeTransform3d::planeToWorld(d) * QvGeTransform3d::translation(origin.asVector()));
  const QvGeTransform3d turned = QvGeTransform3d::rotation(turn, QvGeVector3d(0, 0, 1));
  const double s = 30 * pixel;
  const QvGeVector3d axis(0, 0, 1);
  const struct {
    double z, radius;
  } rings[] = {{0, 0.15}, {0.1, 0.15}, {0.2, 0.15}, {0.75, 0.15}, {0.95, 0.25}};
  for (const auto& ring : rings) geometry.drawCircle(QvGePoint3d(0, 0, ring.z * s), ring.radius * s, axis);
  // Each row holds x and z of one end, then of the other, with y at 0. The lines follow the narrow
  // rings up to 0.75 and flare out to the wide one at 0.95. Only they need the turn, because the
  // rings look the same at any angle about z.
  const double sides[4][4] = {{0.15, 0, 0.15, 0.75}, {-0.15, 0, -0.15, 0.75}, {0.15, 0.75, 0.25, 0.95},
                              {-0.15, 0.75, -0.25, 0.95}};
  for (const auto& side : sides) {
    const QvGePoint3d ends[2] = {qvTransformTimesPoint3d(turned, QvGePoint3d(side[0] * s, 0, side[1] * s)),
                                 qvTransformTimesPoint3d(turned, QvGePoint3d(side[2] * s, 0, side[3] * s))};
    geometry.drawPolyline(2, ends, nullptr, -1);
  }
  geometry.popModelTransform();
}

}  // namespace

// The glyph keeps its size on the screen: it is measured in the viewport's pixels at the light.
void QvDbLight::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  const QvDbLightImpl& impl = *lightImpl();
  const QvGiContext* context = draw->context();
  const QvDbDatabase* drawing = context != nullptr ? context->database() : nullptr;
  // Without a context or a database the glyph counts as switched on.
  if (drawing != nullptr && drawing->valueLIGHTGLYPHDISPLAY() == 0) return;
  if (context != nullptr && context->isPlotting() && !impl.plotGlyph) return;
  const QvGiViewport& viewport = draw->viewport();
  const QvGeVector3d viewDirection = viewport.viewDirection();
  const QvGeVector2d density = viewport.pixelDensity(impl.position);
  // Keeps the divisions below away from zero.
  if (std::fabs(density.x) <= 1e-10 || std::fabs(density.y) <= 1e-10) return;
  // The diagonal of a pixel in drawing units: a density of 2 both ways gives sides of 0.5 and a
  // length of about 0.707.
  const double pixel = QvGeVector2d(1 / density.y, 1 / density.x).length();
  // Stops a NaN density, which passes the comparisons above because they are false for NaN.
  if (!std::isfinite(pixel)) return;
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setLinetype(nullptr);
  if (!impl.isOn) traits.setTrueColor(glyphColor(kLightOffGlyph));
  QvGiViewportGeometry& geometry = draw->viewportGeometry();
  switch (impl.lightType) {
    // Replaces the colour set for a light that is off, so this kind looks the same on or off, then
    // shares the point glyph.
    case kKind10Light: traits.setTrueColor(glyphColor(kKind10Glyph)); [[fallthrough]];
    case kQvPointLight: drawPointGlyph(geometry, impl.position, viewDirection, pixel); break;
    case kQvSpotLight: drawSpotGlyph(geometry, impl.position, impl.target, viewDirection, pixel); break;
    default: break;
  }
}

// ---- filing

QV_ROW_FILING(QvDbLight, QvDbEntity, lightImpl, kLightFiling)

