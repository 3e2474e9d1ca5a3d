/*
 * Keeps a circle or arc as three points on it and a polyline as its vertices, and rebuilds the
 * primitive from those points on replay. While recording, a draw call first appends a wire, which
 * takes its colour from the wrapped traits and its marker from the last one set, and then goes on
 * to the wrapped geometry. Replay sets colour and marker from the wire, pushes its frame if it has
 * one, picks the primitive by type and point count, and pops the frame. Type 4 wires hold no shape
 * of their own here but an index into a separate list of curves.
 */
#include "kit/modeler/modeler_wire_recorder.h"

#include <numbers>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/interval.h"
#include "kit/ge/nurb_curve.h"

void qvRecordCircleWire(QvDbModelerWire& wire, const QvGePoint3d& center, double radius, const QvGeVector3d& normal) {
  const QvGeCircArc3d circle(center, normal, radius);
  // The angles are -180, -60 and 60 degrees, a third of a turn apart, so the points fix the circle
  // as firmly as three points can. They are appended, so the wire must come in empty: replay wants
  // exactly three.
  for (const double angle : {-std::numbers::pi, -1.0471975511965979, 1.0471975511965974})
    wire.points.push_back(circle.evaluatePoint(angle));
  wire.type = 2;
}

void qvRecordArcWire(QvDbModelerWire& wire, const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                     const QvGeVector3d& startVector, double sweep) {
  const QvGeCircArc3d arc(center, normal, startVector, radius, 0.0, sweep);
  QvGeInterval range;
  arc.getInterval(range);
  const double lower = range.lowerBound(), upper = range.upperBound();
  // For a range of 0 to 1.2 the points lie at 0, 0.6 and 1.2. The middle one tells replay which of
  // the two arcs between the ends is meant, so the order matters.
  for (const double t : {lower, (lower + upper) * 0.5, upper}) wire.points.push_back(arc.evaluatePoint(t));
  wire.type = 3;
}

namespace {

// A wire's own frame: its axes as columns, its origin as translation.
QvGeTransform3d frameOf(const QvDbModelerWireTransform& placed) {
  QvGeTransform3d frame;
  frame.setFromFrame(placed.origin, placed.xAxis, placed.yAxis, placed.zAxis);
  return frame;
}

void drawEdgeCurve(QvGiGeometry& geometry, const QvDbModelerWire& wire,
                   const std::vector<std::shared_ptr<QvGeCurve3d>>& curves) {
  if (wire.acisIndex < 0 || std::size_t(wire.acisIndex) >= curves.size()) return;
  const QvGeCurve3d* curve = curves[std::size_t(wire.acisIndex)].get();
  if (curve == nullptr) return;
  const bool placed = wire.transform != nullptr;
  if (placed) {
    QvGeTransform3d axes;
    axes.setFromFrame(qvGeOrigin3d, wire.transform->xAxis, wire.transform->yAxis, wire.transform->zAxis);
    // This uses the inverse of the axes together with the shift to the origin, unlike frameOf, so
    // the two transforms are not interchangeable.
    geometry.pushModelTransform(QvGeTransform3d::translation(wire.transform->origin.asVector()) * axes.inverted());
  }
  // The kind decides which cast is valid. Other kinds draw nothing but still reach the pop below,
  // which keeps the transform stack balanced.
  if (curve->kind() == kNurbCurve3d) {
    const auto& nurbs = static_cast<const QvGeNurbCurve3d&>(*curve);
    if (nurbs.controlPointCount() > 0) geometry.drawNurbs(nurbs);
  } else if (curve->kind() == kEllipArc3d) {
    geometry.drawEllipArc(static_cast<const QvGeEllipArc3d&>(*curve));
  }
  if (placed) geometry.popModelTransform();
}

}  // namespace

void qvDrawStoredWires(QvGiCommonDraw& draw, const std::vector<QvDbModelerWire>& wires,
                       const std::vector<std::shared_ptr<QvGeCurve3d>>& curves) {
  QvGiSubEntityTraits& traits = draw.subEntityTraits();
  QvGiGeometry& geometry = draw.primitiveSink();
  const std::uint32_t saved = traits.trueColor();
  for (const QvDbModelerWire& wire : wires) {
    traits.setTrueColor(wire.color);
    // Undoes the packing in appendWire: a stored -2 becomes 1 + 8 = 9.
    traits.setSelectionMarker(1 - 4 * wire.selectionMarker);
    if (wire.type == 4) {
      drawEdgeCurve(geometry, wire, curves);
      continue;
    }
    if (wire.type < 1 || wire.type > 3) continue;
    const bool placed = wire.transform != nullptr;
    if (placed) geometry.pushModelTransform(frameOf(*wire.transform));
    const std::vector<QvGePoint3d>& p = wire.points;
    // The point counts are checked before p is indexed, so a wire with too few points draws
    // nothing.
    if (wire.type == 1 && p.size() > 1)
      geometry.drawPolyline(std::int32_t(p.size()), p.data());
    else if (wire.type == 2 && p.size() == 3)
      geometry.drawCircle3Points(p[0], p[1], p[2]);
    else if (wire.type == 3 && p.size() == 3)
      geometry.drawArc3Points(p[0], p[1], p[2], 0);
    if (placed) geometry.popModelTransform();
  }
  traits.setTrueColor(saved);
}

QvModelerWiresWorldDraw::QvModelerWiresWorldDraw(QvGiWorldDraw& draw, std::vector<QvDbModelerWire>& wires)
    : draw_(draw), traits_(draw.subEntityTraits()), geometry_(draw.geometry()), world_(&draw.geometry()),
      wires_(wires) {}

// A viewport draw has no world geometry to offer, so world_ stays null and setExtents does
// nothing.
QvModelerWiresWorldDraw::QvModelerWiresWorldDraw(QvGiViewportDraw& draw, std::vector<QvDbModelerWire>& wires)
    : draw_(draw), traits_(draw.subEntityTraits()), geometry_(draw.viewportGeometry()), world_(nullptr),
      wires_(wires) {}

QvRxObject* QvModelerWiresWorldDraw::queryProtocol(const QvRxClass* cls) const {
  if (QvRxObject* answer = QvGiWorldDraw::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiWorldGeometry::queryProtocol(cls)) return answer;
  return QvGiSubEntityTraits::queryProtocol(cls);
}

// The reference points into the vector and holds only until the next wire is appended, so callers
// fill it at once.
QvDbModelerWire& QvModelerWiresWorldDraw::appendWire(std::uint8_t type) {
  QvDbModelerWire& wire = wires_.emplace_back();
  wire.type = type;
  // Marker 9 is stored as -2 and marker 1 as 0. The division drops remainders, so only markers of
  // the form 4n + 1 with n from 0 up come back unchanged.
  wire.selectionMarker = -((marker_ - 1) / 4);
  wire.color = traits_.trueColor();
  return wire;
}

void QvModelerWiresWorldDraw::drawCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                                                const QvGePoint3d& third) {
  // The points are kept as passed; a model transform pushed at the time is forwarded but not
  // recorded.
  appendWire(2).points = {first, second, third};
  geometry_.drawCircle3Points(first, second, third);
}

void QvModelerWiresWorldDraw::drawCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal) {
  qvRecordCircleWire(appendWire(2), center, radius, normal);
  geometry_.drawCircle(center, radius, normal);
}

void QvModelerWiresWorldDraw::drawArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                                             std::int32_t arcKind) {
  appendWire(3).points = {start, middle, end};
  geometry_.drawArc3Points(start, middle, end, arcKind);
}

void QvModelerWiresWorldDraw::drawArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                                      const QvGeVector3d& startVector, double sweep, std::int32_t arcKind) {
  qvRecordArcWire(appendWire(3), center, radius, normal, startVector, sweep);
  geometry_.drawArc(center, radius, normal, startVector, sweep, arcKind);
}

void QvModelerWiresWorldDraw::drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                                           std::int32_t baseMarker) {
  // A count of zero or less still adds a wire, without touching points; replay skips it because it
  // needs at least two.
  if (count > 0) appendWire(1).points.assign(points, points + count);
  else appendWire(1);
  geometry_.drawPolyline(count, points, normal, baseMarker);
}
