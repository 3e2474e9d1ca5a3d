// How raster images and wipeouts draw: the frame by the drawing's frame settings, the
// wipeout's mask in the sheet's colour. Pictures themselves come only through raster
// services, which the converter does not install: an image draws its frame.
#include "kit/db/core/database/database.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/color_word.h"

namespace {

// Whether frames of images show: FRAME, or the image frame mode when FRAME is 3 (by object).
// The converter draws as the screen shows (a plot would show mode 1 only).
bool isImageFrameShown(QvDbDatabase* database) {
  std::int16_t mode = database->valueFRAME();
  if (mode >= 3) {
    const std::int16_t stored = qvImageFrameSetting(database);
    mode = stored == 0 ? 0 : stored == 3 ? 2 : 1;
  }
  return mode != 0;
}

// The frame setting of the drawing's raster variables: 1 over the picture, 2 under it.
bool drawsFrame(std::int16_t setting) { return setting == 1 || setting == 2; }

void drawFrame(QvGiGeometry& geometry, const QvArray<QvGePoint3d>& vertices) {
  if (vertices.length() > 1) geometry.drawPolyline(std::int32_t(vertices.length()), vertices.begin(), nullptr, -1);
}

// The sheet's colour as a true colour word: the converter's sheets are white.
std::uint32_t backgroundColorWord() {
  const std::uint32_t red = 0xFF, green = 0xFF, blue = 0xFF;
  return (std::uint32_t(kQvColorByColor) << 24) | (red << 16) | (green << 8) | blue;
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
  if (owner != nullptr && (!isImageFrameShown(owner) || !drawsFrame(qvImageFrameSetting(owner))))
    return true;
  drawFrame(draw->geometry(), impl.frameVertices());
  return true;
}

void QvDbRasterImage::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  const QvDbRasterImageImpl& impl = *imageImpl();
  QvGiContext* context = draw->context();
  QvDbDatabase* owner = context != nullptr ? context->database() : nullptr;
  const bool shown = owner == nullptr || isImageFrameShown(owner);
  const std::int16_t setting = owner != nullptr ? qvImageFrameSetting(owner) : -1;
  if (!shown || !drawsFrame(setting)) return;
  // Without raster services no picture is loaded: the frame stands for it, under or over.
  drawFrame(draw->viewportGeometry(), impl.frameVertices());
}

bool QvDbWipeout::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  const QvArray<QvGePoint3d> vertices = imageImpl()->frameVertices();
  const bool measuring = draw->regenerationKind() == kQvGiRegenExtents;
  QvGiContext* context = draw->context();
  QvDbDatabase* owner = context != nullptr ? context->database() : nullptr;
  const QvDbWipeoutVariablesPtr variables = qvOpenWipeoutVariables(owner, kQvDbForRead);
  const bool frameWanted = measuring || !variables || variables->isFrameShown();
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  if (!measuring && owner != nullptr && vertices.length() > 1) {
    const std::uint32_t own = traits.trueColor();
    traits.setTrueColor(backgroundColorWord());
    traits.setFillType(kQvGiFillAlways);
    draw->geometry().drawPolygon(std::int32_t(vertices.length() - 1), vertices.begin());
    traits.setFillType(kQvGiFillNever);
    if (frameWanted) traits.setTrueColor(own);
  }
  if (frameWanted) drawFrame(draw->geometry(), vertices);
  return true;
}
