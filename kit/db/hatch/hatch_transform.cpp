// Moving a hatch by a matrix: the plane takes the transformed normal, and what lies in the
// plane (loops, seed points, pattern lines) moves by the 2D matrix the 3D one makes between
// the old plane and the new.
#include <cmath>
#include <memory>

#include "kit/db/entities/entity_messages.h"
#include "kit/db/hatch/hatch.h"
#include "kit/ge/circ_arc2d.h"
#include "kit/ge/ellip_arc2d.h"
#include "kit/ge/line2d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// A segment whose bulge is smaller than this in magnitude becomes a line, because an arc's radius
// grows without bound as its bulge goes to 0.
constexpr double kZeroBulge = 1e-10;

constexpr double kTwoPi = 6.283185307179586;

QvGeVector2d directionAt(double angle) { return QvGeVector2d(std::cos(angle), std::sin(angle)); }

// The direction's angle from the x axis, counter-clockwise in [0, 2 pi).
double angleOf(const QvGeVector2d& direction) {
  const double angle = direction.polarAngle();
  // A negative polar angle is brought up by one turn: -pi/2 becomes 3 pi/2.
  return angle < 0.0 ? angle + kTwoPi : angle;
}

// Leaves out the translation column, since directions and offsets are differences between points
// and must not shift when the hatch is merely moved.
QvGeVector2d linearPart(const QvGeTransform2d& matrix, const QvGeVector2d& v) {
  return QvGeVector2d(matrix(0, 0) * v.x + matrix(0, 1) * v.y, matrix(1, 0) * v.x + matrix(1, 1) * v.y);
}

// The in-plane matrix of the 3D one P, with the old elevation folded into its translation.
QvGeTransform2d planeMatrix(const QvGeTransform3d& p, double elevation) {
  QvGeTransform2d g;
  for (int row = 0; row < 2; ++row) {
    g(row, 0) = p(row, 0);
    g(row, 1) = p(row, 1);
    // A point in the plane has z equal to the elevation, so its z term is constant and joins the
    // translation: with elevation 3, p(0, 2) = 0.5 and p(0, 3) = 1, g(0, 2) is 2.5.
    g(row, 2) = p(row, 2) * elevation + p(row, 3);
  }
  return g;
}

// The edges of a polyline: an arc for every segment with a bulge, else a line.
std::unique_ptr<QvHatchEdgeList> edgesOf(const QvGePolyline2d& polyline) {
  auto edges = std::make_unique<QvHatchEdgeList>();
  const QvArray<QvGePoint2d>& vertices = polyline.vertices();
  const QvArray<double>& bulges = polyline.bulges();
  const std::uint32_t count = vertices.length();
  // Four vertices give four segments when closed (the last runs from vertex 3 back to 0 through
  // the modulus) and three when open. The test for 0 keeps the unsigned subtraction from wrapping.
  const std::uint32_t segments = polyline.isClosed() ? count : (count > 0 ? count - 1 : 0);
  for (std::uint32_t i = 0; i < segments; ++i) {
    const QvGePoint2d& from = vertices[i];
    const QvGePoint2d& to = vertices[(i + 1) % count];
    const double bulge = i < bulges.length() ? bulges[i] : 0.0;
    if (std::fabs(bulge) >= kZeroBulge)
      edges->append(new QvGeCircArc2d(from, to, bulge));
    else
      edges->append(new QvGeLineSeg2d(from, to));
  }
  return edges;
}

}  // namespace

// A non-uniform matrix turns a circular arc into an elliptical one, which a bulge cannot express.
// A polyline loop with bulges therefore becomes an edge loop first, while one without bulges stays
// a polyline. With keepPolylines, polyline loops are neither converted nor moved.
void QvDbHatchImpl::Loop::transformGeometry(const QvGeTransform2d& matrix, bool keepPolylines) {
  const bool uniform = matrix.isUniformScaledOrthogonal();
  if (isPolyline()) {
    if (keepPolylines || !polyline) return;
    if (!polyline->hasBulges() || uniform) {
      polyline->applyTransform(matrix);
      return;
    }
    // The edges are built from the polyline before it is transformed; control then falls through
    // to the edge code below, which applies the matrix once.
    std::unique_ptr<QvHatchEdgeList> list = edgesOf(*polyline);
    loopFlags &= ~kPolyline;
    takeEdges(std::move(list));
  }
  if (!edges) return;
  for (std::uint32_t i = 0; i < edges->length(); ++i) {
    QvGeCurve2d* edge = (*edges)[i];
    if (!uniform && edge->kind() == kCircArc2d) {
      // The ellipse is made from the circle before the circle is deleted, and both the list slot
      // and edge take the new pointer, so the matrix below acts on the ellipse.
      QvGeCurve2d* ellipse = new QvGeEllipArc2d(static_cast<const QvGeCircArc2d&>(*edge));
      delete edge;
      edges->at(i) = edge = ellipse;
    }
    edge->applyTransform(matrix);
  }
}

QvResultCode QvDbHatchImpl::transformGeometry(const QvGeTransform3d& matrix) {
  QvGeVector3d normal = planeNormal;
  normal.applyTransform(matrix);
  // Raised before a member is assigned, so a matrix that flattens the normal leaves the hatch as
  // it was.
  if (normal.isZeroWithin()) qvRaise(eQvInvalidInput);
  normal.normalizeInPlace();
  // Read from right to left: old plane to world, the move itself, then world to new plane.
  const QvGeTransform3d p =
      QvGeTransform3d::worldToPlane(normal) * matrix * QvGeTransform3d::planeToWorld(planeNormal);
  QvGePoint3d elevation(0.0, 0.0, planeElevation);
  elevation.applyTransform(p);
  // Needs the old elevation, so it must be computed before planeElevation is overwritten below.
  // With the normal along z, a move up by 5 takes elevation 2 to 7.
  const QvGeTransform2d g = planeMatrix(p, planeElevation);
  resetDrawingCache();
  planeNormal = normal;
  planeElevation = elevation.z;
  for (std::uint32_t i = 0; i < seedPoints.length(); ++i) seedPoints.at(i).applyTransform(g);
  if (!solidFill) {
    // The image of the unit vector along the pattern gives both results: its direction is the new
    // angle and its length the scale factor. Turning by 90 degrees and doubling takes angle 0 and
    // scale 3 to pi/2 and 6.
    const QvGeVector2d u = linearPart(g, directionAt(patternAngle));
    patternAngle = angleOf(u);
    patternScale *= u.length();
  }
  for (std::uint32_t i = 0; i < patternLines.length(); ++i) {
    QvHatchPatternLine& line = patternLines.at(i);
    line.basePoint.applyTransform(g);
    line.offset = linearPart(g, line.offset);
    // Measured along this line's own direction, since a non-uniform matrix stretches lines
    // differently: doubling x alone doubles the dashes of a horizontal line and keeps those of a
    // vertical one. The length is not negative, so the sign of a dash survives.
    const QvGeVector2d u = linearPart(g, directionAt(line.angle));
    line.angle = angleOf(u);
    QvArray<double> dashes;
    for (const double dash : line.dashes) dashes.append(dash * u.length());
    line.dashes = dashes;
  }
  for (std::uint32_t i = 0; i < boundaryLoops.length(); ++i) boundaryLoops.at(i).transformGeometry(g);
  return eQvOk;
}

QvResultCode QvDbHatch::applyTransform(const QvGeTransform3d& matrix) {
  // Tested before write access is asked for, so a refused matrix leaves the object untouched.
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  const QvResultCode code = hatchImpl()->transformGeometry(matrix);
  if (code == eQvOk) transformXData(matrix);
  return code;
}

QvResultCode QvDbHatch::transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const {
  requireReadAccess();
  // The work is done on a new hatch, so this one needs read access only. The matrix is not tested
  // here as in applyTransform, so the non-uniform branches of Loop::transformGeometry can be
  // reached this way.
  QvSmartPtr<QvDbHatch> made = QvDbHatch::newInstance();
  made->assignFrom(this);
  made->hatchImpl()->transformGeometry(matrix);
  made->transformXData(matrix);
  copy = QvSmartPtr<QvDbEntity>(made.get());
  return eQvOk;
}
