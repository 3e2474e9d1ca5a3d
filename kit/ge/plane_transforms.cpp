// The matrices and point projections that take a plane.
#include <cmath>

#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/plane.h"

// The foot of the perpendicular is computed by the plane itself; the overload with a direction can
// fail, this one has no failure path.
QvGePoint3d QvGePoint3d::projectedOnto(const QvGePlane& plane) const {
  return plane.projectPoint(*this);
}

QvGePoint3d QvGePoint3d::projectedOnto(const QvGePlane& plane,
                                       const QvGeVector3d& direction) const {
  QvGePoint3d crossing;
  if (plane.intersectWithLine(*this, direction, crossing)) return crossing;
  qvGeErrorHandler(eQvInvalidAxis);
  return qvGeOrigin3d;
}

QvGeTransform3d& QvGeTransform3d::makePlaneToWorldOfPlane(const QvGePlane& plane) {
  QvGePoint3d origin;
  QvGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  // The third axis comes from plane.normal(), which is what lets makeMirroring reflect across the
  // plane by negating local z.
  return setFromFrame(origin, u, v, plane.normal());
}

QvGeTransform3d& QvGeTransform3d::makeWorldToPlaneOfPlane(const QvGePlane& plane) {
  // Taken as the inverse of the opposite matrix, so a change to the frame there carries over here.
  return *this = planeToWorldOfPlane(plane).inverted();
}

QvGeTransform3d& QvGeTransform3d::makeMirroring(const QvGePlane& plane) {
  setToIdentity();
  // The test compares addresses: only the shared plane objects take the short cuts that negate one
  // diagonal entry. An equal copy of such a plane takes the general path at the end.
  if (&plane == &qvGePlaneYZ()) {
    entry[0][0] = -1.0;
    return *this;
  }
  if (&plane == &qvGePlaneZX()) {
    entry[1][1] = -1.0;
    return *this;
  }
  entry[2][2] = -1.0;
  if (&plane == &qvGePlaneXY()) return *this;
  // Read from the right: into plane coordinates, z negated, back to world. The product replaces
  // the whole matrix, including the entry set above.
  return *this = planeToWorldOfPlane(plane) * scaling(1, 1, -1) * worldToPlaneOfPlane(plane);
}

QvGeTransform3d& QvGeTransform3d::makeProjection(const QvGePlane& plane,
                                                 const QvGeVector3d& direction) {
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  const QvGeVector3d n(a, b, c), dir = direction;
  const double s = n.dot(dir);
  setToIdentity();
  QvGePoint3d unused;
  // The line through the origin serves as the test for a parallel direction, before anything is
  // divided by s. If the hook returns, the matrix stays the identity.
  if (!plane.intersectWithLine(qvGeOrigin3d, dir, unused)) {
    qvGeErrorHandler(eQvInvalidAxis);  // the direction never meets the plane
    return *this;
  }
  const double nk[3] = {a, b, c}, dk[3] = {dir.x, dir.y, dir.z};
  // ((s I - D N^T) | -d D) / s in the upper three rows.
  for (int i = 0; i < 3; ++i) {
    // A point p moves to p - D (N . p + d) / s. For the plane (0, 0, 1, -2) and direction (0, 0,
    // 1), s is 1 and the z row becomes (0, 0, 0, 2), so points land at z = 2.
    for (int j = 0; j < 3; ++j) entry[i][j] = ((i == j ? s : 0.0) - dk[i] * nk[j]) / s;
    entry[i][3] = -d * dk[i] / s;
  }
  return *this;
}

QvGeTransform3d QvGeTransform3d::planeToWorldOfPlane(const QvGePlane& plane) {
  return QvGeTransform3d().makePlaneToWorldOfPlane(plane);
}

QvGeTransform3d QvGeTransform3d::worldToPlaneOfPlane(const QvGePlane& plane) {
  return QvGeTransform3d().makeWorldToPlaneOfPlane(plane);
}

QvGeTransform3d QvGeTransform3d::mirroring(const QvGePlane& plane) {
  return QvGeTransform3d().makeMirroring(plane);
}

QvGeTransform3d QvGeTransform3d::projection(const QvGePlane& plane,
                                            const QvGeVector3d& direction) {
  return QvGeTransform3d().makeProjection(plane, direction);
}
