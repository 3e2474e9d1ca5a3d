/*
 * Maps the points and vectors of a primitive through matrix_ and makes the same call on the
 * destination. Positions go through point(), directions through vector() and optional extrusions
 * through extrusion(), which also decides whether one is left at all. The mapped extrusion and
 * elliptic arc live in members of the stage, so the next such primitive overwrites what the
 * destination was handed by pointer or reference.
 */
#include "kit/gi/conveyor/point_mapping_stage.h"

QvGePoint3d QvGiPointMappingStage::point(const QvGePoint3d& p) const {
  QvGePoint3d copy = p;
  return copy.applyTransform(matrix_);
}

QvGeVector3d QvGiPointMappingStage::vector(const QvGeVector3d& v) const {
  return qvTransformTimesVector3d(matrix_, v);
}

// The result points at extrusion_, so it holds only until the next call, and two extrusions cannot
// be in use at once. A matrix that drops z maps (0, 0, 5) to exactly zero and gives null; a tiny
// remainder still counts as an extrusion.
const QvGeVector3d* QvGiPointMappingStage::extrusion(const QvGeVector3d* given) {
  if (given == nullptr) return nullptr;
  extrusion_ = vector(*given);
  return extrusion_.x == 0.0 && extrusion_.y == 0.0 && extrusion_.z == 0.0 ? nullptr : &extrusion_;
}

// Only the arc and the extrusion are mapped here; endPoints must arrive mapped, or they would not
// match the arc.
void QvGiPointMappingStage::sendEllipse(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                                        std::int32_t arcKind, const QvGeVector3d* extrusionGiven) {
  ellipse_ = arc;
  ellipse_.applyTransform(matrix_);
  destination().onEllipArc(ellipse_, endPoints, arcKind, extrusion(extrusionGiven));
}

void QvGiPointMappingStage::onXline(const QvGePoint3d& first, const QvGePoint3d& second) {
  destination().onXline(point(first), point(second));
}

void QvGiPointMappingStage::onRay(const QvGePoint3d& base, const QvGePoint3d& through) {
  destination().onRay(point(base), point(through));
}

// Works on a copy because the caller's curve is const; the curve sent on carries no fit data.
void QvGiPointMappingStage::onNurbs(const QvGeNurbCurve3d& curve) {
  QvGeNurbCurve3d copy = curve;
  copy.discardFitData();
  copy.applyTransform(matrix_);
  destination().onNurbs(copy);
}

// The mapped direction and up are not normalized, so any scaling or skew in the matrix reaches the
// destination through them, while the style goes on unchanged.
void QvGiPointMappingStage::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                                   const QvGeVector3d& up, const char16_t* characters, std::int32_t count,
                                   bool raw, const QvGiTextStyle* style, const QvGeVector3d* extrusionGiven) {
  destination().onText(point(position), vector(direction), vector(up), characters, count, raw, style,
                       extrusion(extrusionGiven));
}

void QvGiPointMappingStage::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                                    const QvGeVector3d& up, std::int32_t shapeNumber,
                                    const QvGiTextStyle* style, const QvGeVector3d* extrusionGiven) {
  destination().onShape(point(position), vector(direction), vector(up), shapeNumber, style,
                        extrusion(extrusionGiven));
}

// The boundary is handed on as given; the matrix acts on the image through origin, u and v alone.
void QvGiPointMappingStage::onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u,
                                          const QvGeVector3d& v, const QvGiRasterImage* image,
                                          const QvGePoint2d* boundary, std::uint32_t boundaryCount,
                                          bool transparency, double brightness, double contrast,
                                          double fade) {
  destination().onRasterImage(point(origin), vector(u), vector(v), image, boundary, boundaryCount,
                              transparency, brightness, contrast, fade);
}

void QvGiPointMappingStage::onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u,
                                       const QvGeVector3d& v, const QvRxObject* metafile,
                                       bool deviceAligned, bool clippingAllowed) {
  destination().onMetafile(point(origin), vector(u), vector(v), metafile, deviceAligned, clippingAllowed);
}
