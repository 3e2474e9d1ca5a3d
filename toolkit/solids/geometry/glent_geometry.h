// The older plain layer of the glent library: typed records of lines, conics, planes and
// quadrics, the triple primitives with their absolute tolerances, and the point-on-curve
// tests. Triples are aVector values, used as points and as vectors alike.
#pragma once

#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/geometry/point_vector.h"

// The absolute tolerances of the old-style layer (they ignore the model's tolerances).
inline constexpr double kGlentLengthTol = 1e-7;    // shortest normalisable triple, point match
inline constexpr double kGlentParallelTol = 1e-8;  // 1 - |cos| of parallel directions
inline constexpr double kGlentOffPlaneTol = 1e-5;  // a line's slope or offset to a circle's plane
inline constexpr double kGlentCoincideSquaredTol = 1e-14;

// Line (kind 100): a point and a unit direction.
struct GlLine {
  aVector point, direction;
};

// Conics (kinds 101 to 104) in the frame u, v, w (w the normal of their plane):
// circle: centre, a = radius; ellipse: centre, semi-axes a (along u) and b;
// parabola: centre = vertex, u along the directrix, v the axis, a = focal distance;
// hyperbola: centre, a along the transverse axis u, b.
struct GlConic {
  aVector centre, u, v, w;
  double a = 0, b = 0;
};

// A curve record of any of the kinds 100 to 104 (line uses `line`, the others `conic`).
struct GlentCurve {
  GlentKind kind = GlentKind::line;
  GlLine line;
  GlConic conic;

  static GlentCurve ofLine(const GlLine& l) { return {GlentKind::line, l, {}}; }
  static GlentCurve ofConic(GlentKind k, const GlConic& c) { return {k, {}, c}; }
};

// Plane (500): a point and a unit normal.
struct GlPlane {
  aVector point, normal;
};
// Cylinder (501): a point on the axis, the frame u, v, axis w, radius.
struct GlCylinder {
  aVector point, u, v, w;
  double radius = 0;
};
// Sphere (502).
struct GlSphere {
  aVector centre;
  double radius = 0;
};
// Cone (503): apex, frame u, v, axis w, half angle with its tangent and cosine.
struct GlCone {
  aVector apex, u, v, w;
  double halfAngle = 0, tanHalf = 0, cosHalf = 1;
};

// Triple primitives.
// Divides by the length when it exceeds 1e-7 and answers the former length; a shorter
// triple is left as it is and the answer is 0.
double glNormalize(aVector& t);
// The normalised copy under the same rule.
aVector glUnit(const aVector& t);
double glDistance(const aVector& a, const aVector& b);
// The squared distance is below 1e-14.
bool glPointsCoincide(const aVector& a, const aVector& b);
// (a² + b² - c²) / (2ab).
double glLawOfCosines(double a, double b, double c);
// A unit triple at right angles to t: its smallest component becomes 0 and the other two
// are exchanged with one sign changed.
aVector glPerpendicular(const aVector& t);
// w = unit(direction), u = glPerpendicular(w), v = unit(w x u); false (frame untouched)
// when the direction is not longer than 1e-7.
bool glFrame(const aVector& direction, aVector& u, aVector& v, aVector& w);
// Distance from q to the line (unit direction).
double glDistanceToLine(const aVector& q, const GlLine& line);
// Signed distance (x - P)·n of a point from a plane.
double glSignedDistance(const aVector& x, const GlPlane& plane);

// The tolerance of the in-plane test: 1e-8.
double glentPlaneTolerance();

// Point tests.
// x lies within 1e-7 of the plane's point, or the unit vector towards x is within the
// plane tolerance of the plane.
bool glInPlane(const aVector& x, const GlPlane& plane);
bool glOnCircle(const aVector& x, const GlConic& circle);
bool glOnEllipse(const aVector& x, const GlConic& ellipse);
bool glOnHyperbola(const aVector& x, const GlConic& hyperbola);
bool glOnParabola(const aVector& x, const GlConic& parabola);
// The test of the conic's kind (false for a line or another kind).
bool glOnConic(const aVector& x, const GlentCurve& conic);

// Every coordinate and field is finite.
bool glFinite(const aVector& t);
bool glFinite(const GlentCurve& curve);

// Points of the parametrised conics.
aVector glParabolaPoint(const GlConic& parabola, double s);
aVector glEllipsePoint(const GlConic& ellipse, double angle);
aVector glHyperbolaPoint(const GlConic& hyperbola, double angle);

// Reading the records behind a handle: false when the handle is null, its kind is another
// one, or a field is not finite.
bool glentCurveOf(const GlentEntityList* handle, GlentCurve& out);
bool glentPlaneOf(const GlentEntityList* handle, GlPlane& out);
bool glentCylinderOf(const GlentEntityList* handle, GlCylinder& out);
bool glentSphereOf(const GlentEntityList* handle, GlSphere& out);
bool glentConeOf(const GlentEntityList* handle, GlCone& out);
// The record fields of each kind, in the order of the old layout (for making handles).
void glentFields(const GlentCurve& curve, double* fields);
void glentFields(const GlPlane& plane, double* fields);
void glentFields(const GlCylinder& cylinder, double* fields);
void glentFields(const GlSphere& sphere, double* fields);
void glentFields(const GlCone& cone, double* fields);
