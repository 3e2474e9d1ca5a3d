/*
 * Cuts an upright prism, given by its outline in x and y, with a plane and returns the section as
 * a flat polygon. The outline is carried along z onto the plane, transformed and stripped of its
 * z. Optional lower and upper heights then trim the polygon one after the other, each along the
 * line where the plane reaches that height.
 */
#include "kit/ge/prism_section.h"

#include <tuple>

#include "kit/ge/polygon_containment.h"

namespace {

const QvGeVector3d kUp(0.0, 0.0, 1.0);

QvGePoint2d flat(const QvGePoint3d& p) { return {p.x, p.y}; }

// A point of the line where the plane meets the plane z = height (the plane is not
// perpendicular to z, so they meet).
QvGePoint3d onLevel(const QvGePlane& plane, double height) {
  // Solves for n * a + kUp * b with dot product h against n and height against kUp, which must
  // have length 1; n need not. For n = (1,0,1), h = 2 and height 0.5, a = 1.5 and b = -1 give
  // (1.5, 0, 0.5).
  const QvGeVector3d n = plane.normal();
  const double h = n.dot(plane.pointOnPlane() - QvGePoint3d());
  const double nn = n.dot(n), nz = n.z;
  const double det = nn - nz * nz;  // |n x z|^2, not zero for a plane across z
  const double a = (h - height * nz) / det, b = (height * nn - h * nz) / det;
  return QvGePoint3d() + n * a + kUp * b;
}

}  // namespace

void qvGeProjectBoundaryOntoPlane(const QvGePoint2d* boundary, int count,
                                  QvArray<QvGePoint2d>& out, const QvGePlane& plane,
                                  const QvGeTransform3d& transform) {
  out.resize(0);
  if (boundary == nullptr || count <= 0) return;
  QvArray<QvGePoint2d> corners;
  // Two points are opposite corners of a rectangle, expanded in order around it: (0,0) and (4,3)
  // give (0,0), (0,3), (4,3), (4,0).
  if (count == 2) {
    const QvGePoint2d &a = boundary[0], &b = boundary[1];
    for (const QvGePoint2d& c : {a, QvGePoint2d(a.x, b.y), b, QvGePoint2d(b.x, a.y)}) corners.append(c);
  } else {
    for (int i = 0; i < count; ++i) corners.append(boundary[i]);
  }
  for (const QvGePoint2d& c : corners) {
    QvGePoint3d on(c.x, c.y, 0.0);
    plane.intersectWithLine(QvGePoint3d(c.x, c.y, 0.0), kUp, on);
    out.append(flat(on.applyTransform(transform)));
  }
}

void qvRectPrismSection(const QvGePoint2d* boundary, int count, QvArray<QvGePoint2d>& out,
                        const QvGePlane& plane, const QvGeTransform3d& transform, bool clipLower,
                        double lower, bool clipUpper, double upper, const QvGeTolerance& tol) {
  if (plane.normal().isParallelWith(kUp)) {
    // A level plane has a single height, so the limits keep or drop the whole section; a height
    // equal to a limit is kept.
    const double z = plane.pointOnPlane().z;
    if ((clipLower && z < lower) || (clipUpper && z > upper)) return out.resize(0);
    return qvGeProjectBoundaryOntoPlane(boundary, count, out, plane, transform);
  }
  qvGeProjectBoundaryOntoPlane(boundary, count, out, plane, transform);
  QvGeVector3d up = kUp;
  up.applyTransform(transform);
  // The flattened image of the z direction serves as the side to keep for the lower limit; sign
  // reverses it for the upper one.
  const QvGeVector2d inward(up.x, up.y);
  for (const auto& [on, height, sign] : {std::tuple{clipLower, lower, 1.0}, std::tuple{clipUpper, upper, -1.0}}) {
    if (!on) continue;
    QvGePoint3d through = onLevel(plane, height);
    // Clipping reads this copy while out is rewritten, and the second limit works on what the
    // first one left.
    const QvArray<QvGePoint2d> section = out;
    qvGeClipPolygonByHalfPlane2d(section, out, flat(through.applyTransform(transform)),
                                 inward * sign, tol);
  }
}
