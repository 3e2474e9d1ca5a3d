// How a point draws. Its look belongs to the drawing: PDMODE picks the symbol (a dot, nothing,
// a plus, a cross or a tick, with a square for 64 and a circle for 32 added) and PDSIZE its
// size. World drawing shows the dot and hands every other symbol to viewport drawing; points
// on the "Defpoints" layer are always a dot.
#include <cmath>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/point.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"

namespace {

constexpr std::int32_t kDot = 0;
constexpr std::int32_t kNothing = 1;
constexpr std::int32_t kPlus = 2;
constexpr std::int32_t kCross = 3;
constexpr std::int32_t kTick = 4;
constexpr std::int32_t kCircleBit = 32;
constexpr std::int32_t kSquareBit = 64;
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

void segment(QvGiGeometry& geometry, double x0, double y0, double x1, double y1) {
  const QvGePoint3d ends[2] = {{x0, y0, 0.0}, {x1, y1, 0.0}};
  geometry.drawPolyline(2, ends, &kUnitZ, -1);
}

// The symbol of mode at the origin of the point's frame, size across.
void drawSymbol(QvGiGeometry& geometry, double size, std::int32_t mode) {
  const double h = size / 2;
  if (mode >= kSquareBit) {
    const QvGePoint3d square[5] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {-h, -h, 0}};
    geometry.drawPolyline(5, square, &kUnitZ, -1);
    mode -= kSquareBit;
  }
  if (mode >= kCircleBit) {
    geometry.drawCircle(QvGePoint3d(), h, kUnitZ);
    mode -= kCircleBit;
  }
  const double d = size / std::numbers::sqrt2;
  switch (mode) {
    case kDot: segment(geometry, 0, 0, 0, 0); break;
    case kPlus:
      segment(geometry, -size, 0, size, 0);
      segment(geometry, 0, -size, 0, size);
      break;
    case kCross:
      segment(geometry, -d, -d, d, d);
      segment(geometry, -d, d, d, -d);
      break;
    case kTick: segment(geometry, 0, 0, 0, h); break;
    default: break;
  }
}

bool isOnDefpoints(const QvDbPoint& point, QvDbDatabase& database) {
  QvSmartPtr<QvDbLayerTable> layers(database.layerTableId().openObject(kQvDbForRead));
  return !layers.isNull() && !point.layerId().isNull() &&
         layers->lookupRecordId(u"Defpoints") == point.layerId();
}

}  // namespace

void QvDbPointImpl::drawPointSymbol(QvGiGeometry& geometry, double size, std::int32_t mode) const {
  QvGePoint3d inPlane = position;
  inPlane.applyTransform(QvGeTransform3d::worldToPlane(normal));
  QvGeTransform3d frame = QvGeTransform3d::planeToWorld(normal);
  frame.postMultiplyBy(QvGeTransform3d::translation(inPlane.asVector()));
  frame.postMultiplyBy(QvGeTransform3d::rotation(-xAxisAngle, kUnitZ));
  geometry.pushModelTransform(frame);
  drawSymbol(geometry, size, mode);
  geometry.popModelTransform();
}

// A dot while drawing for display or measuring, the whole symbol into proxy graphics, and
// false (viewport drawing follows) for a symbol that depends on the view.
bool QvDbPoint::drawWorld(QvGiWorldDraw* draw) const {
  QvDbDatabase* base = database() != nullptr ? database() : draw->context()->database();
  std::int32_t mode = base != nullptr ? base->valuePDMODE() : 0;
  const double size = base != nullptr ? base->valuePDSIZE() : 0.0;
  if (base != nullptr && mode != kDot && isOnDefpoints(*this, *base)) mode = kDot;
  draw->subEntityTraits().setLineweight(0);
  const QvDbPointImpl& impl = *pointImpl();
  const QvGeVector3d along = impl.normal;
  const QvGePoint3d dot[2] = {impl.position, impl.position};
  switch (draw->regenerationKind()) {
    case kQvGiRegenStandard:
    case kQvGiRegenHidden:
    case kQvGiRegenRendered:
      if (mode == kDot) draw->geometry().drawPolyline(2, dot, &along, -1);
      return mode == kDot || mode == kNothing;
    case kQvGiRegenProxyGraphics:
      if (size > 0)
        impl.drawPointSymbol(draw->geometry(), size, mode);
      else
        draw->geometry().drawPolyline(2, dot, &along, -1);
      return true;
    case kQvGiRegenExtents: draw->geometry().drawPolyline(2, dot, &along, -1); return true;
    default: return true;
  }
}

// The symbol at PDSIZE. A size relative to the viewport (zero or negative) needs the view's
// height, which the viewport interface does not give yet: such a symbol is not drawn here.
void QvDbPoint::drawViewport(QvGiViewportDraw* draw) const {
  QvDbDatabase* base = draw->context()->database();
  if (base == nullptr) return;
  const double size = base->valuePDSIZE();
  if (!(size > 1e-10)) return;
  draw->subEntityTraits().setLinetype(nullptr);
  pointImpl()->drawPointSymbol(draw->viewportGeometry(), size, base->valuePDMODE());
}
