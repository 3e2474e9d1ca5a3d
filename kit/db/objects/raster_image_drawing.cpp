// How raster images and wipeouts draw: the frame by the drawing's frame settings, the
// wipeout's mask in the paper colour of the drawing context, and an image's picture as its
// definition reads it through the raster services (the name of its file standing for a
// picture that cannot be read).
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/objects/raster_image_def.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/viewport.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/text_style.h"
#include "kit/gi/world_draw.h"

bool qvIsImageFrameShown(QvDbDatabase* database, const QvGiContext& context) {
  std::int16_t mode = database->valueFRAME();
  if (mode >= 3) {
    const std::int16_t stored = qvImageFrameSetting(database);
    mode = stored == 0 ? 0 : stored == 3 ? 2 : 1;
  }
  return context.isPlotting() ? mode == 1 : mode != 0;
}

namespace {

// The frame setting of the drawing's raster variables: 1 over the picture, 2 under it.
bool drawsFrame(std::int16_t setting) { return setting == 1 || setting == 2; }

void drawFrame(QvGiGeometry& geometry, const QvArray<QvGePoint3d>& vertices) {
  if (vertices.length() > 1) geometry.drawPolyline(std::int32_t(vertices.length()), vertices.begin(), nullptr, -1);
}

// Whether the picture lies square to the screen: u and v in eye coordinates along the x and y
// axes, either way round.
bool isSquareToScreen(const QvDbRasterImageImpl& impl, QvGiViewportDraw& draw) {
  const QvGeTransform3d toEye = draw.viewport().worldToEyeTransform();
  const QvGeVector3d u = qvTransformTimesVector3d(toEye, impl.uVector), v = qvTransformTimesVector3d(toEye, impl.vVector);
  const QvGeVector3d x(1, 0, 0), y(0, 1, 0);
  const QvGeTolerance tol{1e-10, 1e-10};
  return (u.isParallelWith(x, tol) && v.isParallelWith(y, tol)) || (v.isParallelWith(x, tol) && u.isParallelWith(y, tol));
}

// The picture the definition hands out, clipped by the boundary when the clip option is set
// (an inverted clip as its keyhole polygon) and, unless unaligned pictures are shown, only
// while it lies square to the screen.
void drawImage(const QvDbRasterImageImpl& impl, const QvGiRasterImage& picture, QvGiViewportDraw& draw) {
  if ((impl.displayOptions & kQvImageShowUnaligned) == 0 && !isSquareToScreen(impl, draw)) return;
  QvArray<QvGePoint2d> boundary;
  if ((impl.displayOptions & kQvImageClip) != 0) {
    if (impl.clipInverted)
      impl.buildInvertedClipPolygon(boundary);
    else
      boundary = impl.clipBoundary;
  }
  draw.viewportGeometry().drawRasterImageDc(impl.insertion, impl.uVector, impl.vVector, &picture,
                                            boundary.isEmpty() ? nullptr : boundary.begin(),
                                            std::uint32_t(boundary.length()),
                                            (impl.displayOptions & kQvImageTransparent) != 0,
                                            double(impl.brightness), double(impl.contrast), double(impl.fade));
}

// The picture of a loaded definition; without one (its file not found, or nothing to read it),
// the definition's file name stands for it, centred in the picture, while the drawing is
// regenerated for display.
void drawPicture(const QvDbRasterImage& image, QvGiViewportDraw* draw) {
  const QvDbRasterImageImpl& impl = *image.imageImpl();
  const QvDbObjectPtr opened = impl.definitionId.openObject(kQvDbForRead);
  const QvDbRasterImageDefPtr definition = QvDbRasterImageDefPtr::cast(opened.get());
  if (!definition || !definition->isLoaded()) return;
  if (const QvSmartPtr<QvGiRasterImage> picture = definition->image()) return drawImage(impl, *picture, *draw);
  QvGiContext* context = draw->context();
  if (context == nullptr || image.database() == nullptr || draw->regenerationKind() != kQvGiRegenStandard) return;
  const QvString name = definition->sourceFileName();
  const QvGeVector3d across = impl.uVector * impl.size.x, up = impl.vVector * impl.size.y;
  QvGeVector3d direction = impl.uVector, upward = impl.vVector;
  if (name.isEmpty() || direction.normalizeReturningLength() <= 0.0 || upward.normalizeReturningLength() <= 0.0)
    return;
  QvGeVector3d normal = direction.cross(upward);
  if (normal.normalizeReturningLength() <= 0.0) return;
  QvGiTextStyle style;
  context->fillDefaultTextStyle(style);
  const std::int32_t count = std::int32_t(name.length());
  style.setTextSize(across.length() / count);
  QvGePoint3d low, high;
  context->textExtents(style, name.c_str(), count, false, low, high, nullptr);
  const QvGePoint3d at = impl.insertion + (across + up) * 0.5 - direction * ((high.x - low.x) / 2) -
                         upward * (style.textSize() / 2);
  draw->viewportGeometry().drawTextStyled(at, normal, direction, name.c_str(), count, false, style);
}

}  // namespace

bool QvDbRasterImage::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  const QvDbRasterImageImpl& impl = *imageImpl();
  if (!impl.definitionId.openObject(kQvDbForRead)) return true;
  const std::uint32_t kind = draw->regenerationKind();
  if (kind != kQvGiRegenProxyGraphics && kind != kQvGiRegenExtents && (impl.displayOptions & kQvImageShow) != 0)
    return false;
  QvGiContext* context = draw->context();
  QvDbDatabase* owner = context != nullptr ? context->database() : nullptr;
  if (owner != nullptr && (!qvIsImageFrameShown(owner, *context) || !drawsFrame(qvImageFrameSetting(owner))))
    return true;
  QvArray<QvGePoint3d> frame;
  boundaryVertices(frame);
  drawFrame(draw->geometry(), frame);
  return true;
}

void QvDbRasterImage::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  const QvDbRasterImageImpl& impl = *imageImpl();
  QvGiContext* context = draw->context();
  QvDbDatabase* owner = context != nullptr ? context->database() : nullptr;
  const bool shown = owner == nullptr || qvIsImageFrameShown(owner, *context);
  const std::int16_t setting = owner != nullptr ? qvImageFrameSetting(owner) : -1;
  // Frame setting 2 draws the frame under the picture, 1 over it.
  QvArray<QvGePoint3d> frame;
  if ((shown && (setting == 1 || setting == 2)) || (impl.displayOptions & kQvImageShow) != 0) boundaryVertices(frame);
  if (shown && setting == 2) drawFrame(draw->viewportGeometry(), frame);
  if ((impl.displayOptions & kQvImageShow) != 0) drawPicture(*this, draw);
  if (shown && setting == 1) drawFrame(draw->viewportGeometry(), frame);
}

bool QvDbWipeout::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  const QvArray<QvGePoint3d> vertices = imageImpl()->frameVertices();
  const bool measuring = draw->regenerationKind() == kQvGiRegenExtents;
  QvGiContext* context = draw->context();
  QvDbDatabase* owner = context != nullptr ? context->database() : nullptr;
  const QvDbWipeoutVariablesPtr variables = QvDbWipeoutVariables::openForDrawing(owner, kQvDbForRead);
  const bool frameWanted = measuring || !variables || variables->isFrameShown();
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  if (!measuring && owner != nullptr && vertices.length() > 1) {
    const std::uint32_t own = traits.trueColor();
    traits.setTrueColor(qvPaperColorWord(*context));
    traits.setFillType(kQvGiFillAlways);
    draw->geometry().drawPolygon(std::int32_t(vertices.length() - 1), vertices.begin());
    traits.setFillType(kQvGiFillNever);
    if (frameWanted) traits.setTrueColor(own);
  }
  if (frameWanted) drawFrame(draw->geometry(), vertices);
  return true;
}
