/*
 * Supplies the vector arithmetic, point-on-curve tests and conic parametrisations used for
 * intersections, and converts geometry between typed structs and flat arrays of doubles. The curve
 * tests pair a distance condition with glInPlane, both against fixed absolute tolerances. Reading
 * a handle goes through recordOf, which walks the pointers and rejects non-finite fields before a
 * decoder picks values by offset. The glentFields overloads write those same offsets, so reader
 * and writer must change together.
 */
#include "toolkit/solids/geometry/glent_geometry.h"

#include <algorithm>
#include <cmath>

double glNormalize(aVector& t) {
  const double length = t.length();
  // Written as a negated comparison so that a NaN length is also answered with 0.
  if (!(length > kGlentLengthTol)) return 0;
  t = t / length;
  return length;
}

// A triple too short to normalise comes back unchanged, so the result is not unit in that case.
aVector glUnit(const aVector& t) {
  aVector copy = t;
  glNormalize(copy);
  return copy;
}

double glDistance(const aVector& a, const aVector& b) { return (b - a).length(); }

bool glPointsCoincide(const aVector& a, const aVector& b) {
  return (b - a).squaredLength() < kGlentCoincideSquaredTol;
}

// The cosine of the angle between sides a and b, opposite c: sides 3, 4 and 5 give 0. Both a and b
// must be non-zero.
double glLawOfCosines(double a, double b, double c) { return (a * a + b * b - c * c) / (2 * a * b); }

// Dropping the smallest component keeps at least two thirds of the squared length, so the result
// stays well conditioned. For (3, 4, 0) the first case gives (-4, 3, 0), normalised to (-0.8, 0.6,
// 0). A zero triple yields zero.
aVector glPerpendicular(const aVector& t) {
  const double ax = std::fabs(t.x), ay = std::fabs(t.y), az = std::fabs(t.z);
  aVector p;
  if (az <= ax && az <= ay) {
    p = ax > ay ? aVector(t.y, -t.x, 0) : aVector(-t.y, t.x, 0);
  } else if (ay <= ax && ay <= az) {
    // The extra test on ax settles the sign for directions near the z axis: (0, 0, 1) gives (1, 0,
    // 0), so glFrame then produces the usual x, y, z axes.
    p = (ax > az || ax < kGlentParallelTol) ? aVector(t.z, 0, -t.x) : aVector(-t.z, 0, t.x);
  } else {
    p = ay > az ? aVector(0, t.z, -t.y) : aVector(0, -t.z, t.y);
  }
  glNormalize(p);
  return p;
}

bool glFrame(const aVector& direction, aVector& u, aVector& v, aVector& w) {
  // Works on a copy so that a failed normalisation leaves the outputs alone. The resulting frame
  // is right-handed: u x v = w.
  aVector unit = direction;
  if (glNormalize(unit) == 0) return false;
  w = unit;
  u = glPerpendicular(w);
  v = glUnit(cross(w, u));
  return true;
}

double glDistanceToLine(const aVector& q, const GlLine& line) {
  // |r - (r.d) d| rather than sqrt(|r|² - (r.d)²), which loses half the digits to
  // cancellation for points near a long way down the line.
  const aVector r = q - line.point;
  return (r - dot(r, line.direction) * line.direction).length();
}

double glSignedDistance(const aVector& x, const GlPlane& plane) { return dot(x - plane.point, plane.normal); }

double glentPlaneTolerance() { return 1e-8; }

bool glInPlane(const aVector& x, const GlPlane& plane) {
  // Very near the plane's point the direction to x is mostly rounding noise, and glUnit would not
  // normalise it, so such points are accepted outright.
  if (glDistance(plane.point, x) < kGlentLengthTol) return true;
  // This compares the sine of an angle, not a distance, so the permitted offset grows with the
  // distance from plane.point: about 1e-8 at one unit and 1e-6 at a hundred. The choice of plane
  // point therefore affects the answer.
  return std::fabs(dot(glUnit(x - plane.point), plane.normal)) < glentPlaneTolerance();
}

namespace {

GlPlane planeOf(const GlConic& c) { return {c.centre, c.w}; }

// | |x - f1| ± |x - f2| | - 2a is below 1e-7 for the foci centre ∓ focal u.
bool focalSumMatches(const aVector& x, const GlConic& c, double focal, bool difference) {
  const aVector f1 = c.centre - focal * c.u, f2 = c.centre + focal * c.u;
  const double d1 = glDistance(x, f1), d2 = glDistance(x, f2);
  // The absolute difference accepts points on either branch of a hyperbola.
  const double measure = difference ? std::fabs(d1 - d2) : d1 + d2;
  return std::fabs(measure - 2 * c.a) < kGlentLengthTol;
}

}  // namespace

bool glOnCircle(const aVector& x, const GlConic& circle) {
  if (!glInPlane(x, planeOf(circle))) return false;
  // The centre has no radial direction, so the projection onto the circle below would be
  // meaningless for it.
  if (glDistance(circle.centre, x) < kGlentLengthTol) return false;
  return glPointsCoincide(x, circle.centre + circle.a * glUnit(x - circle.centre));
}

bool glOnEllipse(const aVector& x, const GlConic& ellipse) {
  // With a = 5 and b = 3 the foci lie 4 from the centre, and the end of the minor axis is 5 from
  // each, summing to 2a = 10. The clamp guards sqrt against rounding when a and b are nearly
  // equal.
  const double focal = std::sqrt(std::max(0.0, ellipse.a * ellipse.a - ellipse.b * ellipse.b));
  return focalSumMatches(x, ellipse, focal, false) && glInPlane(x, planeOf(ellipse));
}

bool glOnHyperbola(const aVector& x, const GlConic& hyperbola) {
  // With a = 3 and b = 4 the foci lie 5 from the centre, and a vertex is 8 and 2 from them,
  // differing by 2a = 6.
  const double focal = std::sqrt(hyperbola.a * hyperbola.a + hyperbola.b * hyperbola.b);
  return focalSumMatches(x, hyperbola, focal, true) && glInPlane(x, planeOf(hyperbola));
}

// Compares the distances to the focus and to the directrix. For a = 1, the point 2u + v from the
// vertex is 2 from both.
bool glOnParabola(const aVector& x, const GlConic& parabola) {
  const aVector focus = parabola.centre + parabola.a * parabola.v;
  const GlLine directrix{parabola.centre - parabola.a * parabola.v, parabola.u};
  const double gap = glDistance(x, focus) - glDistanceToLine(x, directrix);
  return std::fabs(gap) < kGlentLengthTol && glInPlane(x, planeOf(parabola));
}

bool glOnConic(const aVector& x, const GlentCurve& conic) {
  switch (conic.kind) {
    case GlentKind::circle: return glOnCircle(x, conic.conic);
    case GlentKind::ellipse: return glOnEllipse(x, conic.conic);
    case GlentKind::parabola: return glOnParabola(x, conic.conic);
    case GlentKind::hyperbola: return glOnHyperbola(x, conic.conic);
    default: return false;
  }
}

bool glFinite(const aVector& t) { return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z); }

bool glFinite(const GlentCurve& c) {
  if (c.kind == GlentKind::line) return glFinite(c.line.point) && glFinite(c.line.direction);
  const GlConic& k = c.conic;
  return glFinite(k.centre) && glFinite(k.u) && glFinite(k.v) && glFinite(k.w) && std::isfinite(k.a) &&
         std::isfinite(k.b);
}

// The offsets X = 2as along u and Y = as² along v satisfy X² = 4aY.
aVector glParabolaPoint(const GlConic& p, double s) {
  return p.centre + (2 * p.a * s) * p.u + (p.a * s * s) * p.v;
}

// The angle is the ellipse's parameter, not the polar angle of the point, unless a equals b.
aVector glEllipsePoint(const GlConic& e, double angle) {
  return e.centre + (e.a * std::cos(angle)) * e.u + (e.b * std::sin(angle)) * e.v;
}

// Equals a·sec(angle) along u and b·tan(angle) along v. A negative cosine gives the branch on the
// -u side; the point runs off to infinity as the cosine nears zero.
aVector glHyperbolaPoint(const GlConic& h, double angle) {
  return h.centre + (1 / std::cos(angle)) * (h.a * h.u + (h.b * std::sin(angle)) * h.v);
}

// Handles and their record fields.
namespace {

const GlentRecord* recordOf(const GlentEntityList* handle, GlentKind& kind) {
  if (handle == nullptr || handle->first == nullptr || handle->first->record == nullptr) return nullptr;
  // The kind is written before the fields are checked, so it means nothing to the caller unless a
  // record is returned.
  kind = handle->first->kind;
  const GlentRecord* record = handle->first->record;
  const size_t count = glentFieldCount(kind);
  if (count == 0) return nullptr;
  // Checking each field of the kind here lets the decoders below copy values without testing them
  // again.
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(record->fields[i])) return nullptr;
  }
  return record;
}

aVector triple(const GlentRecord& r, int at) { return {r.fields[at], r.fields[at + 1], r.fields[at + 2]}; }

void put(double* fields, int at, const aVector& t) {
  fields[at] = t.x;
  fields[at + 1] = t.y;
  fields[at + 2] = t.z;
}

// The centre, u, v, w frame at fields 0 to 11 (conics, cylinder, cone).
void readFrame(const GlentRecord& r, aVector& origin, aVector& u, aVector& v, aVector& w) {
  origin = triple(r, 0);
  u = triple(r, 3);
  v = triple(r, 6);
  w = triple(r, 9);
}

void putFrame(double* fields, const aVector& origin, const aVector& u, const aVector& v, const aVector& w) {
  put(fields, 0, origin);
  put(fields, 3, u);
  put(fields, 6, v);
  put(fields, 9, w);
}

const GlentRecord* recordOfKind(const GlentEntityList* handle, GlentKind wanted) {
  GlentKind kind{};
  const GlentRecord* record = recordOf(handle, kind);
  return record != nullptr && kind == wanted ? record : nullptr;
}

}  // namespace

bool glentCurveOf(const GlentEntityList* handle, GlentCurve& out) {
  GlentKind kind{};
  const GlentRecord* r = recordOf(handle, kind);
  if (r == nullptr) return false;
  if (kind == GlentKind::line) {
    out = GlentCurve::ofLine({triple(*r, 0), triple(*r, 3)});
    return true;
  }
  // Relies on the conic enumerators being contiguous from circle to hyperbola.
  if (kind < GlentKind::circle || kind > GlentKind::hyperbola) return false;
  GlConic c;
  readFrame(*r, c.centre, c.u, c.v, c.w);
  c.a = r->fields[12];
  // Circles and parabolas have no second length; b is set to 0 and glentFields leaves field 13
  // unwritten for them.
  c.b = kind == GlentKind::ellipse || kind == GlentKind::hyperbola ? r->fields[13] : 0;
  out = GlentCurve::ofConic(kind, c);
  return true;
}

bool glentPlaneOf(const GlentEntityList* handle, GlPlane& out) {
  const GlentRecord* r = recordOfKind(handle, GlentKind::plane);
  if (r != nullptr) out = {triple(*r, 0), triple(*r, 3)};
  return r != nullptr;
}

bool glentCylinderOf(const GlentEntityList* handle, GlCylinder& out) {
  const GlentRecord* r = recordOfKind(handle, GlentKind::cylinder);
  if (r == nullptr) return false;
  readFrame(*r, out.point, out.u, out.v, out.w);
  out.radius = r->fields[12];
  return true;
}

bool glentSphereOf(const GlentEntityList* handle, GlSphere& out) {
  const GlentRecord* r = recordOfKind(handle, GlentKind::sphere);
  if (r != nullptr) out = {triple(*r, 0), r->fields[3]};
  return r != nullptr;
}

bool glentConeOf(const GlentEntityList* handle, GlCone& out) {
  const GlentRecord* r = recordOfKind(handle, GlentKind::cone);
  if (r == nullptr) return false;
  readFrame(*r, out.apex, out.u, out.v, out.w);
  out.halfAngle = r->fields[12];
  // The tangent and cosine are taken as stored, not recomputed from the half angle.
  out.tanHalf = r->fields[13];
  out.cosHalf = r->fields[14];
  return true;
}

// The caller's array needs 6 doubles for a line, 13 for a circle or parabola and 14 for an ellipse
// or hyperbola.
void glentFields(const GlentCurve& curve, double* fields) {
  if (curve.kind == GlentKind::line) {
    put(fields, 0, curve.line.point);
    put(fields, 3, curve.line.direction);
    return;
  }
  const GlConic& c = curve.conic;
  putFrame(fields, c.centre, c.u, c.v, c.w);
  fields[12] = c.a;
  if (curve.kind == GlentKind::ellipse || curve.kind == GlentKind::hyperbola) fields[13] = c.b;
}

void glentFields(const GlPlane& plane, double* fields) {
  put(fields, 0, plane.point);
  put(fields, 3, plane.normal);
}

void glentFields(const GlCylinder& c, double* fields) {
  putFrame(fields, c.point, c.u, c.v, c.w);
  fields[12] = c.radius;
}

void glentFields(const GlSphere& sphere, double* fields) {
  put(fields, 0, sphere.centre);
  fields[3] = sphere.radius;
}

// Fills 15 doubles, the longest layout here.
void glentFields(const GlCone& c, double* fields) {
  putFrame(fields, c.apex, c.u, c.v, c.w);
  fields[12] = c.halfAngle;
  fields[13] = c.tanHalf;
  fields[14] = c.cosHalf;
}
