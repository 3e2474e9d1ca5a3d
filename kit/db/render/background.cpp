/*
 * Defines the solid, gradient, image, ground plane and sky backgrounds of a drawing as database
 * objects: their class registration, their filing and their drawing. Filing is table driven: a row
 * list names the fields of each kind's impl, a filing constant joins that list to its class
 * marker, and QV_ROW_FILING binds the constant to the class. Drawing takes another path over the
 * same fields: setDrawTraits checks read access, then passes the values to the traits of its kind,
 * and hands nothing to traits of another kind. Only the sky goes beyond its own fields, opening
 * the sun it refers to whenever it is drawn.
 */
#include "kit/db/render/background.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/gi/background_traits.h"
#include "kit/rx/common_messages.h"

// The base gets nullptr where the kinds below pass their constructInstance, so a bare background
// cannot be made through its class; only the derived kinds can.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbBackground, "AcDbBackground", QvDbObject, nullptr, 0, 0, 0)

// The sky background came a version later than the others.
#define QV_BACKGROUND_MEMBERS(Kind, DXF_NAME, VERSION, MAINTENANCE)                                          \
  QV_RX_DEFINE_MEMBERS_NAMED(QvDb##Kind##Background, "AcDb" #Kind "Background", QvDbBackground,              \
                             QvDb##Kind##Background::constructInstance, VERSION, MAINTENANCE, 0xFFF, DXF_NAME, \
                             u"SCENEOE")                                                                     \
  QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDb##Kind##Background, QvDb##Kind##BackgroundImpl)
QV_BACKGROUND_MEMBERS(Solid, u"SOLID_BACKGROUND", 25, 0)
QV_BACKGROUND_MEMBERS(Gradient, u"GRADIENT_BACKGROUND", 25, 0)
QV_BACKGROUND_MEMBERS(Image, u"IMAGE_BACKGROUND", 25, 0)
QV_BACKGROUND_MEMBERS(GroundPlane, u"GROUNDPLANE_BACKGROUND", 25, 0)
QV_BACKGROUND_MEMBERS(Sky, u"SKYLIGHT_BACKGROUND", 27, 25)
#undef QV_BACKGROUND_MEMBERS

// Colours go out as their raw words.
#define QV_COLOR(NAME, DXF) {QV_MEMBER(NAME), .type = QvFieldType::kInt32, .dxf = DXF, .dwg = kQvDwgPlain}
#define QV_REAL(NAME, DXF) {QV_MEMBER(NAME), .type = QvFieldType::kReal, .dxf = DXF, .dwg = kQvDwgPlain}
#define QV_FLAG(NAME, DXF) {QV_MEMBER(NAME), .type = QvFieldType::kBool, .dxf = DXF, .dwg = kQvDwgPlain}

namespace solid_rows {
// Every row list is called kRows, hence a namespace for each. Codes may repeat between lists, as
// 90 does here and in the gradient and ground plane lists, because each list is filed under its
// own class marker.
QV_FIELD_ROWS_BEGIN(QvDbSolidBackgroundImpl)
    QV_COLOR(solidColor, 90),
QV_FIELD_ROWS_END(kRows)
}  // namespace solid_rows

namespace gradient_rows {
// The numbered field names get their meaning in setDrawTraits. DWG data carries no field tags, so
// the order and types of the rows must stay as they are for saved drawings to read back.
QV_FIELD_ROWS_BEGIN(QvDbGradientBackgroundImpl)
    QV_COLOR(gradientColor1, 90), QV_COLOR(gradientColor2, 91), QV_COLOR(gradientColor3, 92),
    QV_REAL(gradientReal1, 140), QV_REAL(gradientReal2, 141), QV_REAL(gradientReal3, 142),
QV_FIELD_ROWS_END(kRows)
}  // namespace gradient_rows

namespace image_rows {
// Just the name of the image file is filed, not its pixels.
QV_FIELD_ROWS_BEGIN(QvDbImageBackgroundImpl)
    {QV_MEMBER(imageFileName), .type = QvFieldType::kText, .dxf = 300, .dwg = kQvDwgPlain},
    QV_FLAG(imageFlag1, 290), QV_FLAG(imageFlag2, 291), QV_FLAG(imageFlag3, 292), QV_REAL(imageReal1, 140),
    QV_REAL(imageReal2, 141), QV_REAL(imageReal3, 142), QV_REAL(imageReal4, 143),
QV_FIELD_ROWS_END(kRows)
}  // namespace image_rows

namespace ground_plane_rows {
QV_FIELD_ROWS_BEGIN(QvDbGroundPlaneBackgroundImpl)
    QV_COLOR(groundColor1, 90), QV_COLOR(groundColor2, 91), QV_COLOR(groundColor3, 92),
    QV_COLOR(groundColor4, 93), QV_COLOR(groundColor5, 94), QV_COLOR(groundColor6, 95),
QV_FIELD_ROWS_END(kRows)
}  // namespace ground_plane_rows

namespace sky_rows {
// A sun that is gone is no sun.
void forgetErasedSun(QvFieldContext<QvDbSkyBackgroundImpl>& context, QvDbFiler*) {
  // Runs as the closing step of the row list and changes the impl itself, so an erased sun leaves
  // a null id behind and setDrawTraits then stops at its null test without trying to open
  // anything.
  if (context.impl.sunId.isErased()) context.impl.sunId = QvDbObjectId();
}
// The sun is a plain pointer: its owner is its view, which an owning background would take it
// from.
QV_FIELD_ROWS_BEGIN(QvDbSkyBackgroundImpl)
    {QV_MEMBER(sunId), .type = QvFieldType::kId, .dxf = 340, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END_AFTER(kRows, forgetErasedSun)
}  // namespace sky_rows

#undef QV_COLOR
#undef QV_REAL
#undef QV_FLAG

namespace {

// The marker must stay equal to the class name registered above, which the macro builds from the
// kind: Solid gives AcDbSolidBackground in both places.
const QvRowFiling<QvDbSolidBackgroundImpl> kSolidFiling{
    .rows = solid_rows::kRows, .marker = u"AcDbSolidBackground", .inListOrder = true, .dwgRecordVersion = 1};
const QvRowFiling<QvDbGradientBackgroundImpl> kGradientFiling{
    .rows = gradient_rows::kRows, .marker = u"AcDbGradientBackground", .inListOrder = true, .dwgRecordVersion = 1};
const QvRowFiling<QvDbImageBackgroundImpl> kImageFiling{
    .rows = image_rows::kRows, .marker = u"AcDbImageBackground", .inListOrder = true, .dwgRecordVersion = 1};
const QvRowFiling<QvDbGroundPlaneBackgroundImpl> kGroundPlaneFiling{
    .rows = ground_plane_rows::kRows, .marker = u"AcDbGroundPlaneBackground", .inListOrder = true, .dwgRecordVersion = 1};
const QvRowFiling<QvDbSkyBackgroundImpl> kSkyFiling{
    .rows = sky_rows::kRows, .marker = u"AcDbSkyBackground", .inListOrder = true, .dwgRecordVersion = 1};

}  // namespace

// The impl that the accessor returns must be the type the constant's rows were written for, since
// the rows refer to members of that struct.
QV_ROW_FILING(QvDbSolidBackground, QvDbBackground, backgroundImpl, kSolidFiling)
QV_ROW_FILING(QvDbGradientBackground, QvDbBackground, backgroundImpl, kGradientFiling)
QV_ROW_FILING(QvDbImageBackground, QvDbBackground, backgroundImpl, kImageFiling)
QV_ROW_FILING(QvDbGroundPlaneBackground, QvDbBackground, backgroundImpl, kGroundPlaneFiling)
QV_ROW_FILING(QvDbSkyBackground, QvDbBackground, backgroundImpl, kSkyFiling)

// ---- Drawing: the values handed to the traits of the background's kind, setter by setter.

int QvDbSolidBackground::drawableKind() const { return 5; }
int QvDbGradientBackground::drawableKind() const { return 6; }
int QvDbImageBackground::drawableKind() const { return 7; }
int QvDbGroundPlaneBackground::drawableKind() const { return 7; }
int QvDbSkyBackground::drawableKind() const { return 11; }

std::uint32_t QvDbSolidBackground::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto solid = QvSmartPtr<QvGiSolidBackgroundTraits>::cast(traits);
  if (!solid.isNull()) solid->setFillColor(backgroundImpl()->solidColor);
  // The result is 0 whether or not a colour was handed over, so a caller cannot learn from it that
  // the traits did not match.
  return 0;
}

std::uint32_t QvDbGradientBackground::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto gradient = QvSmartPtr<QvGiGradientBackgroundTraits>::cast(traits);
  if (gradient.isNull()) return 0;
  const QvDbGradientBackgroundImpl& values = *backgroundImpl();
  // Colours run from top to bottom: the value filed under DXF 90 becomes the top, 91 the middle
  // and 92 the bottom.
  gradient->setTopColor(values.gradientColor1);
  gradient->setMiddleColor(values.gradientColor2);
  gradient->setBottomColor(values.gradientColor3);
  gradient->setHorizon(values.gradientReal1);
  gradient->setHeight(values.gradientReal2);
  gradient->setRotation(values.gradientReal3);
  return 0;
}

std::uint32_t QvDbImageBackground::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto image = QvSmartPtr<QvGiImageBackgroundTraits>::cast(traits);
  if (image.isNull()) return 0;
  const QvDbImageBackgroundImpl& values = *backgroundImpl();
  image->setImageFile(values.imageFileName);
  // Flags are passed on as stored, with no choice between them: if 290 and 292 are both true, the
  // traits are told both to fit to screen and to tile.
  image->setFitToScreen(values.imageFlag1);
  image->setKeepAspectRatio(values.imageFlag2);
  image->setTiled(values.imageFlag3);
  // The four reals are two X, Y pairs: 140 and 141 hold the offset, 142 and 143 the scale. No
  // range is checked here, so a scale of 0 reaches the traits as 0.
  image->setOffsetX(values.imageReal1);
  image->setOffsetY(values.imageReal2);
  image->setScaleX(values.imageReal3);
  image->setScaleY(values.imageReal4);
  return 0;
}

std::uint32_t QvDbGroundPlaneBackground::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto ground = QvSmartPtr<QvGiGroundPlaneBackgroundTraits>::cast(traits);
  if (ground.isNull()) return 0;
  const QvDbGroundPlaneBackgroundImpl& values = *backgroundImpl();
  // Codes 90 to 95 follow this order, from the sky's zenith to the far ground; swapping two
  // setters would recolour existing drawings without any error.
  ground->setSkyZenithColor(values.groundColor1);
  ground->setSkyHorizonColor(values.groundColor2);
  ground->setUndergroundHorizonColor(values.groundColor3);
  ground->setUndergroundAzimuthColor(values.groundColor4);
  ground->setNearGroundColor(values.groundColor5);
  ground->setFarGroundColor(values.groundColor6);
  return 0;
}

// The sky of the sun the background names; a sun that does not open, or another object,
// hands nothing.
std::uint32_t QvDbSkyBackground::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto sky = QvSmartPtr<QvGiSkyBackgroundTraits>::cast(traits);
  if (sky.isNull()) return 0;
  QvDbObjectPtr opened;
  const QvDbObjectId sun = backgroundImpl()->sunId;
  // The null test comes first, so a background without a sun opens nothing. A failed open comes
  // back as a status and costs just the sky settings.
  if (sun.isNull() || sun.openObjectWithResult(opened, kQvDbForRead) != eQvOk) return 0;
  // The filed id is not tied to a class, so the opened object may be something other than a sun.
  // The raw pointer borrows from opened, which must outlive its use below.
  const auto* light = dynamic_cast<const QvDbSun*>(opened.get());
  if (light == nullptr) return 0;
  QvGiSkyParameters parameters;
  light->skyParameters(parameters);
  sky->setSkySettings(parameters);
  return 0;
}
