#include "kit/db/render/background.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/render/render_rows.h"
#include "kit/rx/result_codes.h"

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
QV_FIELD_ROWS_BEGIN(QvDbSolidBackgroundImpl)
    QV_COLOR(solidColor, 90),
QV_FIELD_ROWS_END(kRows)
}  // namespace solid_rows

namespace gradient_rows {
QV_FIELD_ROWS_BEGIN(QvDbGradientBackgroundImpl)
    QV_COLOR(gradientColor1, 90), QV_COLOR(gradientColor2, 91), QV_COLOR(gradientColor3, 92),
    QV_REAL(gradientReal1, 140), QV_REAL(gradientReal2, 141), QV_REAL(gradientReal3, 142),
QV_FIELD_ROWS_END(kRows)
}  // namespace gradient_rows

namespace image_rows {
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

const QvRenderRowFiling<QvDbSolidBackgroundImpl> kSolidFiling{solid_rows::kRows, u"AcDbSolidBackground", true};
const QvRenderRowFiling<QvDbGradientBackgroundImpl> kGradientFiling{gradient_rows::kRows, u"AcDbGradientBackground",
                                                                    true};
const QvRenderRowFiling<QvDbImageBackgroundImpl> kImageFiling{image_rows::kRows, u"AcDbImageBackground", true};
const QvRenderRowFiling<QvDbGroundPlaneBackgroundImpl> kGroundPlaneFiling{ground_plane_rows::kRows,
                                                                          u"AcDbGroundPlaneBackground", true};
const QvRenderRowFiling<QvDbSkyBackgroundImpl> kSkyFiling{sky_rows::kRows, u"AcDbSkyBackground", true};

}  // namespace

QV_RENDER_FILING(QvDbSolidBackground, QvDbBackground, kSolidFiling, backgroundImpl)
QV_RENDER_FILING(QvDbGradientBackground, QvDbBackground, kGradientFiling, backgroundImpl)
QV_RENDER_FILING(QvDbImageBackground, QvDbBackground, kImageFiling, backgroundImpl)
QV_RENDER_FILING(QvDbGroundPlaneBackground, QvDbBackground, kGroundPlaneFiling, backgroundImpl)
QV_RENDER_FILING(QvDbSkyBackground, QvDbBackground, kSkyFiling, backgroundImpl)
