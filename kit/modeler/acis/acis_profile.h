// The loops of a planar region's face read as kit curves, for the builders that sweep a
// profile into a solid (straight or about an axis) and write the solid as a shape.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ge/curve3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_shape_text.h"

namespace ACIS {

class Face;

inline ShapeTriple shapeTriple(const QvGePoint3d& point) { return {point.x, point.y, point.z}; }
inline ShapeTriple shapeTriple(const QvGeVector3d& vector) { return {vector.x, vector.y, vector.z}; }

// One edge of a profile: its kit curve (a line segment or an elliptic arc) running along the
// loop from one corner to the next.
struct ProfileEdge {
  std::unique_ptr<QvGeCurve3d> curve;
  QvGePoint3d from, to;

  const QvGeEllipArc3d* arc() const { return dynamic_cast<const QvGeEllipArc3d*>(curve.get()); }
  void reverse();
  // A copy of the edge moved by the transform.
  ProfileEdge movedBy(const QvGeTransform3d& motion) const;
};
using ProfileLoop = std::vector<ProfileEdge>;

// The face's loops in the direction of their coedges; false for an edge without curve, of
// another kind, or a line of no length.
bool readProfile(Face& face, std::vector<ProfileLoop>& loops);
// The area a loop bounds about the unit normal: positive when it runs counter-clockwise.
double loopArea(const ProfileLoop& loop, const QvGeVector3d& normal);
// The loops turned round when the one bounding most runs clockwise about the unit normal.
void orientLoops(std::vector<ProfileLoop>& loops, const QvGeVector3d& normal);
// Every loop turned round: its edges in the other order, each running the other way.
void reverseLoops(std::vector<ProfileLoop>& loops);

// The curve record of an elliptic arc, with its type word.
std::string ellipseCurveText(const QvGeEllipArc3d& arc);
// The shape's edge along the profile edge; its number.
int addProfileEdge(Shape& shape, const ProfileEdge& edge);

}  // namespace ACIS
