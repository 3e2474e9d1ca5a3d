/*
 * Measures the world boxes of ellipses, splines and polylines. Each method fills the box from its
 * own geometry, and answerFor then turns a box that stayed empty into an error code. A polyline
 * gathers its vertices first, then the arcs that qvPolylineSegmentArc builds from bulges, and last
 * the copy along its thickness.
 */
#include "kit/db/entities/curve_extents.h"

#include <cmath>

#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/spline.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve_box.h"
#include "kit/ge/transform3d.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/rx/common_messages.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Also the limit below which a polyline's thickness counts as none.
constexpr double kStraightBulge = 1e-10;

// A curve with nothing to measure answers 35, as the other entities without extents do.
QvResultCode answerFor(const QvGeExtents3d& extents) {
  return extents.isValidExtents() ? eQvOk : eQvInvalidExtents;
}

}  // namespace

QvResultCode QvDbEllipse::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbEllipseImpl& impl = *ellipseImpl();
  double end = impl.endParameter;
  while (end < impl.startParameter) end += kTwoPi;  // a range read from a file may wrap
  const QvGeVector3d minor = impl.minorAxis();
  const QvGeEllipArc3d arc(impl.center, impl.majorAxis.unitCopy(), minor.unitCopy(), impl.majorAxis.length(),
                           minor.length(), impl.startParameter, end);
  extents = QvGeExtents3d();
  arc.boundingExtents(extents);
  return answerFor(extents);
}

QvResultCode QvDbSpline::computeExtents(QvGeExtents3d& extents) const {
  // Returns before extents is touched.
  if (const QvResultCode code = queryable()) return code;  // a fit that fails has no curve
  extents = qvNurbCurveBox(*splineImpl());
  return answerFor(extents);
}

bool qvPolylineSegmentArc(const QvDbPolyline& pline, unsigned index, QvGeCircArc3d& arc) {
  const unsigned count = pline.vertexCount();
  const double bulge = pline.bulgeOfVertex(index);
  // The finite test is needed on its own, since a bulge that is not a number would pass the
  // comparison.
  if (!std::isfinite(bulge) || std::fabs(bulge) <= kStraightBulge) return false;
  QvGePoint2d from, to;
  pline.pointOfVertex(index, from);
  // The segment after the last vertex runs back to vertex 0.
  pline.pointOfVertex(index + 1 < count ? index + 1 : 0, to);
  const QvGeVector2d chord = to - from;
  if (chord.length() == 0) return false;
  // The centre lies off the chord's middle, across it (to the left for a positive bulge).
  const QvGePoint2d middle = from + chord * 0.5;
  const QvGePoint2d center = middle + QvGeVector2d(-chord.y, chord.x) * ((1 - bulge * bulge) / (4 * bulge));
  const double radius = chord.length() * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  const double startAngle = std::atan2(from.y - center.y, from.x - center.x);
  // A bulge is the tangent of a quarter of the sweep. From (0, 0) to (2, 0) with bulge 1 the
  // centre is (1, 0), the radius 1 and the sweep π, from angle π to 2π: the half below the chord.
  const double sweep = 4 * std::atan(bulge);
  const QvGeTransform3d toWorld = QvGeTransform3d::planeToWorld(pline.normal());
  QvGePoint3d worldCenter(center.x, center.y, pline.elevation());
  worldCenter.applyTransform(toWorld);
  // The angles were measured from the plane's X axis, so the arc's reference has to be that axis
  // in world coordinates.
  QvGeVector3d reference(1, 0, 0);
  reference.applyTransform(toWorld);
  // A clockwise arc covers the same points as the counter-clockwise one from its end.
  const double low = sweep > 0 ? startAngle : startAngle + sweep;
  arc = QvGeCircArc3d(worldCenter, pline.normal(), reference, radius, low, low + std::fabs(sweep));
  return true;
}

QvResultCode QvDbPolyline::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  extents = QvGeExtents3d();
  const unsigned count = vertexCount();
  // The test for 0 keeps the unsigned subtraction from wrapping round on an empty polyline.
  const unsigned segments = isClosedCurve() ? count : (count > 0 ? count - 1 : 0);
  for (unsigned i = 0; i < count; ++i) {
    QvGePoint3d vertex;
    worldPointOfVertex(i, vertex);
    extents.addPoint(vertex);
  }
  // Straight segments are already covered by their end points; only arcs can reach beyond them.
  for (unsigned i = 0; i < segments; ++i) {
    QvGeCircArc3d arc;
    if (qvPolylineSegmentArc(*this, i, arc)) arc.boundingExtents(extents);
  }
  // Comes last because it shifts the box gathered so far; points added later would lack their
  // copy.
  if (std::fabs(thickness()) > kStraightBulge) extents.addTranslatedBox(normal() * thickness());
  return answerFor(extents);
}
