/*
 * Grows box_ from the primitives a chain delivers. The polygon, mesh, shell and curve handlers
 * build a box for the primitive and hand it to addPart, which merges it and its extruded copy.
 * Lightweight polylines are broken into segments that come back to this object, while text and
 * shapes go through addTextBox, which writes placed corners to box_ directly. Set the deviation
 * and the drawing context before the geometry that needs them arrives, since nothing is measured
 * again later.
 */
#include "kit/gi/conveyor/ext_accum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/gi/context.h"
#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/conveyor/pline_breakdown.h"
#include "kit/gi/conveyor/style_font.h"
#include "kit/gi/font.h"
#include "kit/gi/text_style.h"

QV_RX_DEFINE_MEMBERS(QvGiExtAccum, QvGiConveyorNode, qvGiNewStage<QvGiExtAccum>)

namespace {

bool finite(const QvGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// One coordinate that is NaN or infinite drops the whole point, not just that axis.
void addFinite(QvGeExtents3d& box, const QvGePoint3d& p) {
  if (finite(p)) box.addPoint(p);
}

QvGeExtents3d boxOf(std::int32_t count, const QvGePoint3d* points) {
  return qvFinitePointsBox(count, points, [](const QvGePoint3d& p) { return p; });
}

// The box of the arc (or whole circle) through three points, else of the points themselves.
QvGeExtents3d threePointBox(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c,
                            bool wholeCircle) {
  QvGeCircArc3d arc;
  int status = 0;
  arc.setThroughPoints(a, b, c, status);
  const QvGePoint3d three[3] = {a, b, c};
  // Without an arc through the points, the points themselves still count, so the primitive is not
  // lost.
  if (status != 0) return boxOf(3, three);
  // The arc set above is only the part through the three points; a circle needs the full turn, or
  // its far side would be missing from the box.
  if (wholeCircle) arc.setAngles(0, 2 * std::numbers::pi);
  QvGeExtents3d box;
  arc.boundingExtents(box);
  return box;
}

}  // namespace

bool QvGiExtAccum::extents(QvGeExtents3d& box) const {
  if (!box_.isValidExtents()) return false;
  box = box_;
  return true;
}

void QvGiExtAccum::addExtents(const QvGeExtents3d& box) {
  addFinite(box_, box.minPoint());
  addFinite(box_, box.maxPoint());
}

void QvGiExtAccum::addPart(const QvGeExtents3d& part, const QvGeVector3d* extrusion) {
  // An empty box has no real corners, and addExtents takes the two it is given without asking, so
  // this test comes first.
  if (!part.isValidExtents()) return;
  addExtents(part);
  if (extrusion == nullptr || !std::isfinite(extrusion->x) || !std::isfinite(extrusion->y) ||
      !std::isfinite(extrusion->z))
    return;
  // Moving both corners is enough, as the box keeps its shape: a part from (0,0,0) to (2,1,0)
  // extruded by (0,0,5) grows the total to (2,1,5).
  addFinite(box_, part.minPoint() + *extrusion);
  addFinite(box_, part.maxPoint() + *extrusion);
}

void QvGiExtAccum::onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                              const QvGeVector3d* extrusion, std::int32_t) {
  // Whether the outline is closed makes no difference to a box, since the closing edge lies
  // between points already counted.
  onPolygon(count, points, nullptr, extrusion);
}

void QvGiExtAccum::onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                             const QvGeVector3d* extrusion) {
  addPart(boxOf(count, points), extrusion);
}

void QvGiExtAccum::onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                          const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                          const QvGiVertexAttributes*) {
  if (rows <= 0 || columns <= 0) return;
  addPart(boxOf(rows * columns, vertices), nullptr);
}

void QvGiExtAccum::onShell(std::int32_t vertexCount, const QvGePoint3d* vertices,
                           std::int32_t faceListLength, const std::int32_t* faceList,
                           const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                           const QvGiVertexAttributes*) {
  if (vertexCount <= 0 || vertices == nullptr) return;
  QvGeExtents3d box;
  addFinite(box, vertices[0]);
  for (std::int32_t at = 0; faceList != nullptr && at < faceListLength;) {
    // Each loop is a count followed by that many indices, and a negative count marks a loop to
    // skip. With 4,0,1,2,3,-3,4,5,6 the first loop adds vertices 0 to 3, at moves to 5, the -3
    // adds nothing and at moves to 9, the end.
    const std::int32_t n = faceList[at];
    for (std::int32_t k = 1; n > 0 && k <= n && at + k < faceListLength; ++k) {
      const std::int32_t index = faceList[at + k];
      if (index >= 0 && index < vertexCount) addFinite(box, vertices[index]);  // others are damage
    }
    at += std::abs(n) + 1;
  }
  addPart(box, nullptr);
}

void QvGiExtAccum::onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                   const QvGePoint3d& third, const QvGeVector3d* extrusion) {
  addPart(threePointBox(first, second, third, true), extrusion);
}

void QvGiExtAccum::onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                            const QvGeVector3d* extrusion) {
  // Without a usable normal the circle has no plane, so only its centre counts; a centre that is
  // not finite adds nothing.
  if (!finite(center) || normal.isZeroWithin(qvGeDefaultTolerance)) {
    addPart(boxOf(1, &center), extrusion);
    return;
  }
  QvGeExtents3d box;
  QvGeCircArc3d(center, normal, radius).boundingExtents(box);
  addPart(box, extrusion);
}

void QvGiExtAccum::onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle,
                                const QvGePoint3d& end, std::int32_t,
                                const QvGeVector3d* extrusion) {
  addPart(threePointBox(start, middle, end, false), extrusion);
}

void QvGiExtAccum::onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                         const QvGeVector3d& startVector, double sweep, std::int32_t,
                         const QvGeVector3d* extrusion) {
  if (!finite(center) || normal.isZeroWithin(qvGeDefaultTolerance) ||
      startVector.isZeroWithin(qvGeDefaultTolerance)) {
    addPart(boxOf(1, &center), extrusion);
    return;
  }
  QvGeExtents3d box;
  QvGeCircArc3d(center, normal, startVector, radius, 0.0, sweep).boundingExtents(box);
  addPart(box, extrusion);
}

void QvGiExtAccum::onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
                           std::uint32_t firstSegment, std::uint32_t segmentCount) {
  qvGiBreakPline(polyline, transform, firstSegment, segmentCount, *this);
}

void QvGiExtAccum::onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints,
                              std::int32_t, const QvGeVector3d* extrusion) {
  QvGeExtents3d box;
  arc.boundingExtents(box);
  // One bad corner makes the curve's box useless, so it is emptied and the end points, when given,
  // stand in for the arc.
  if (!finite(box.minPoint()) || !finite(box.maxPoint())) box.reset();
  for (int i = 0; endPoints != nullptr && i < 2; ++i) addFinite(box, endPoints[i]);
  addPart(box, extrusion);
}

void QvGiExtAccum::onNurbs(const QvGeNurbCurve3d& curve) {
  if (curve.controlPointCount() == 0) return;
  QvGePoint3dArray samples;
  // The box is that of the samples, so how closely it fits the curve depends on deviation_.
  curve.samplePoints(curve.startParameter(), curve.endParameter(), deviation_, samples);
  addPart(boxOf(std::int32_t(samples.length()), samples.begin()), nullptr);
}

void QvGiExtAccum::addTextBox(QvGePoint3d low, QvGePoint3d high, const QvGePoint3d& position,
                              const QvGeVector3d& direction, const QvGeVector3d& up,
                              const QvGeVector3d* extrusion) {
  if (low.equalsWithin(high)) return;  // measured nothing
  QvGeExtents3d box;
  addFinite(box, low);
  addFinite(box, high);
  if (extrusion != nullptr) {
    addFinite(box, low + *extrusion);
    addFinite(box, high + *extrusion);
  }
  if (!box.isValidExtents()) return;
  low = box.minPoint();
  high = box.maxPoint();
  // Direction and up may be slanted, so two opposite corners are not enough. With direction
  // (1,1,0), up (-1,1,0) and a box from (0,0) to (2,1), the corners land at (0,0), (-1,1), (2,2)
  // and (1,3); the diagonal pair alone would miss x = -1 and x = 2.
  for (const double x : {low.x, high.x})
    for (const double y : {low.y, high.y}) addFinite(box_, position + direction * x + up * y);
}

// A text whose font is not a shape font fills its whole cell: from its start to its end
// position, and from the font's underline to its overline at the style's size.
void QvGiExtAccum::widenToCell(const QvGiTextStyle& style, const QvGePoint3d& end,
                               QvGePoint3d& low, QvGePoint3d& high) {
  const QvFont* font = qvGiLoadedFont(style);
  if (font == nullptr || qvGiHasShapeFont(style)) return;
  // Zero is the start of the text, and the end may lie on either side of it: an end.x of -5 gives
  // -5 to 0.
  low.x = std::min(0.0, end.x);
  high.x = std::max(0.0, end.x);
  low.y = font->underlinePosition(style.textSize());
  high.y = font->overlinePosition(style.textSize());
}

void QvGiExtAccum::onText(const QvGePoint3d& position, const QvGeVector3d& direction,
                          const QvGeVector3d& up, const char16_t* characters,
                          std::int32_t count, bool raw, const QvGiTextStyle* style,
                          const QvGeVector3d* extrusion) {
  QvGePoint3d low, high(1.0, 1.0, 0.0);  // the lengths of direction and up: width and height
  if (context_ != nullptr && style != nullptr) {
    QvGePoint3d end;
    high = low;
    context_->giContext()->textExtents(*style, characters, count, raw, low, high, &end);
    // This has to come before widenToCell, which would give height to a text that measured
    // nothing.
    if (low.equalsWithin(high)) return;  // measured nothing
    widenToCell(*style, end, low, high);
  }
  addTextBox(low, high, position, direction, up, extrusion);
}

void QvGiExtAccum::onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
                           const QvGeVector3d& up, std::int32_t shapeNumber,
                           const QvGiTextStyle* style, const QvGeVector3d* extrusion) {
  QvGePoint3d low, high(1.0, 1.0, 0.0);
  if (context_ != nullptr && style != nullptr) {
    // Starting with both corners equal lets addTextBox drop the shape if the measurement leaves
    // them so; the unit box would otherwise be counted.
    high = low;
    context_->giContext()->shapeExtents(*style, shapeNumber, low, high);
  }
  addTextBox(low, high, position, direction, up, extrusion);
}
