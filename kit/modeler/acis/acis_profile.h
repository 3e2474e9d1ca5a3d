// The loops of a planar region's face read as kit curves, for the builders that sweep a
// profile into a solid (straight or about an axis) and write the solid as a shape.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ge/curve3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_shape_text.h"

namespace ACIS {

class Face;
class File;

inline ShapeTriple shapeTriple(const QvGePoint3d& point) { return {point.x, point.y, point.z}; }
inline ShapeTriple shapeTriple(const QvGeVector3d& vector) { return {vector.x, vector.y, vector.z}; }

// One edge of a profile: its kit curve (a line segment, an elliptic arc or a NURBS curve)
// running along the loop from one corner to the next.
struct ProfileEdge {
  std::unique_ptr<QvGeCurve3d> curve;
  QvGePoint3d from, to;

  const QvGeEllipArc3d* arc() const { return dynamic_cast<const QvGeEllipArc3d*>(curve.get()); }
  const QvGeNurbCurve3d* nurbs() const { return dynamic_cast<const QvGeNurbCurve3d*>(curve.get()); }
  bool isLine() const { return curve->kind() == kLineSeg3d; }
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
// The face's loops turned in place (Loop::reverse) where needed so that the one bounding most
// runs counter-clockwise about the unit normal and every other one clockwise; false when the
// face's edges cannot be read.
bool orientProfileLoops(Face& face, const QvGeVector3d& normal);
// Every loop turned round: its edges in the other order, each running the other way.
void reverseLoops(std::vector<ProfileLoop>& loops);

// The shape's text read into the model in place of what it held, its kit curves and surfaces
// then made records of their edges and faces; false, the model as it was, when the text does
// not read.
bool readShape(File& model, const Shape& shape, const char* date);

// The curve record of an elliptic arc, with its type word.
std::string ellipseCurveText(const QvGeEllipArc3d& arc);
// The NURBS surface the curve sweeps moved along offset: u the curve's parameter, v from 0
// to 1 (its normal the curve's tangent x offset).
QvGeNurbSurface translationalSurface(const QvGeNurbCurve3d& curve, const QvGeVector3d& offset);
// The shape's edge along the profile edge; its number.
int addProfileEdge(Shape& shape, const ProfileEdge& edge);

}  // namespace ACIS
