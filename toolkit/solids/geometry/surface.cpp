/*
 * Evaluates a quadric's implicit equation and sets up the frame shared by surfaces around an axis.
 */
#include "toolkit/solids/geometry/surface.h"

double QuadricCoefficients::valueAt(const aPoint& p) const {
  return xx * p.x * p.x + yy * p.y * p.y + zz * p.z * p.z + xy * p.x * p.y + yz * p.y * p.z +
         xz * p.x * p.z + x * p.x + y * p.y + z * p.z + constant;
}

c_AxisSurface::c_AxisSurface(const aPoint& anOrigin, const aVector& aU, const aVector& aW)
    : origin(anOrigin), u(aU), w(aW) {
  // Fills v and corrects u and w in place, so the members can differ from the arguments.
  completeFrame(u, v, w);
}

c_AxisSurface::c_AxisSurface(const aPoint& anOrigin, const aVector& aW)
    : c_AxisSurface(anOrigin, kZeroVector, aW) {}
