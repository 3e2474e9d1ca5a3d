// The loops of a planar region's face read as kit curves, for the builders that sweep a
// profile into a solid (straight or about an axis) and check which way its loops run.
#pragma once

#include <memory>
#include <vector>

#include "kit/ge/curve3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"

namespace ACIS {

class Face;

// One edge of a profile: its kit curve (a line segment, an elliptic arc or a NURBS curve)
// running along the loop from one corner to the next.
struct ProfileEdge {
  std::unique_ptr<QvGeCurve3d> curve;
  QvGePoint3d from, to;

  const QvGeEllipArc3d* arc() const { return dynamic_cast<const QvGeEllipArc3d*>(curve.get()); }
  const QvGeNurbCurve3d* nurbs() const { return dynamic_cast<const QvGeNurbCurve3d*>(curve.get()); }
  bool isLine() const { return curve->kind() == kLineSeg3d; }
};
using ProfileLoop = std::vector<ProfileEdge>;

// The face's loops in the direction of their coedges; false for an edge without curve, of
// another kind, or a line of no length.
bool readProfile(Face& face, std::vector<ProfileLoop>& loops);
// The area a loop bounds about the unit normal: positive when it runs counter-clockwise.
double loopArea(const ProfileLoop& loop, const QvGeVector3d& normal);
// The face's loops turned in place (Loop::reverse) where needed so that the one bounding most
// runs counter-clockwise about the unit normal and every other one clockwise; false when the
// face's edges cannot be read.
bool orientProfileLoops(Face& face, const QvGeVector3d& normal);

}  // namespace ACIS
