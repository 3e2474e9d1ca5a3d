/*
 * Builds, fills and stores the plane, cone, sphere, torus and spline definitions, turns them into
 * kit surfaces and projects points onto the analytic ones. Their data sits in numbered vector,
 * double, logical and interval slots, and the accessors, the field tables and the code here must
 * agree on what a slot holds. On reading, a keyword picks the class, its constructor sets starting
 * values, the field table says what follows, and afterImport, where overridden, repairs or derives
 * the rest. createKitSurface then makes a new surface from the slots, without applying the stored
 * u and v ranges.
 */
#include "kit/modeler/acis/acis_surface_defs.h"

#include <cmath>
#include <numbers>

#include "kit/ge/cone.h"
#include "kit/ge/cylinder.h"
#include "kit/ge/sphere.h"
#include "kit/ge/torus.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_spl_sur.h"

namespace ACIS {

namespace {

constexpr double kPi = std::numbers::pi;
// Below this a cone's sine or cosine counts as 0, and two radii as equal.
constexpr double kConeTolerance = 1e-8;

constexpr auto kPosition = GeometryToken::kPosition;
constexpr auto kVector = GeometryToken::kVector;
constexpr auto kDouble = GeometryToken::kDouble;
constexpr auto kLogical = GeometryToken::kLogical;
constexpr auto kInterval = GeometryToken::kInterval;

// A row gives the kind of value, its slot among the values of that kind and the first file version
// that has it; 0 sets no lower limit.
constexpr GeometryField kSurfaceRanges[] = {{kInterval, 0, 106}, {kInterval, 1, 106}};

// Positions live in the vector slots too: the root is position 0 and is kept in vectors_[0], so
// the directions start at slot 1.
constexpr GeometryField kPlaneOwn[] = {{kPosition, 0, 0}, {kVector, 1, 0}, {kVector, 2, 103}, {kLogical, 0, 103}};
// The base ellipse's fields with its range, the angle, the u scale and the sense.
constexpr GeometryField kConeOwn[] = {{kPosition, 0, 0}, {kVector, 1, 0},    {kVector, 2, 0},  {kDouble, 0, 0},
                                      {kInterval, 2, 106}, {kDouble, 1, 0},  {kDouble, 2, 0},  {kDouble, 3, 400},
                                      {kLogical, 0, 103}};
// Here slot 1 is the reference direction and slot 2 the pole, while the plane and the torus keep
// their normal or axis in slot 1 and the reference in slot 2.
constexpr GeometryField kSphereOwn[] = {{kPosition, 0, 0}, {kDouble, 0, 0}, {kVector, 1, 103}, {kVector, 2, 103},
                                        {kLogical, 0, 103}};
constexpr GeometryField kTorusOwn[] = {{kPosition, 0, 0}, {kVector, 1, 0},   {kDouble, 0, 0},
                                       {kDouble, 1, 0},   {kVector, 2, 103}, {kLogical, 0, 103}};

constexpr GeometryField kSplineOwn[] = {{kLogical, 0, 103}, {GeometryToken::kSubtype, 0, 0}};

// The order of the rows is the order in the file, with the ranges last, so moving a row changes
// the format.
constexpr auto kPlaneFields = joinedRows(kPlaneOwn, kSurfaceRanges);
constexpr auto kSplineFields = joinedRows(kSplineOwn, kSurfaceRanges);
// Interval slot 2, the base ellipse's range, comes ahead of the surface's own u and v in slots 0
// and 1.
constexpr auto kConeFields = joinedRows(kConeOwn, kSurfaceRanges);
constexpr auto kSphereFields = joinedRows(kSphereOwn, kSurfaceRanges);
constexpr auto kTorusFields = joinedRows(kTorusOwn, kSurfaceRanges);

// The plane, sphere and torus start with this logical; the cone and spline take the
// kReversedForward words instead.
Logical reverseV() { return Logical(kReverseForwardV, kReverseForwardAlternative); }

// Some unit vector perpendicular to v; v itself when it is zero.
QvGeVector3d perpendicularTo(const QvGeVector3d& v) {
  // A zero normal or axis thus gives a zero direction, which createKitSurface later answers with
  // null.
  return v.isZeroWithin() ? v : v.somePerpendicular();
}

// The point moved onto the plane through root with the unit normal.
QvGePoint3d ontoPlane(const QvGePoint3d& point, const QvGePoint3d& root, const QvGeVector3d& unitNormal) {
  // The signed distance to the plane is taken along the normal, so the normal must have length 1.
  // With the root at the origin and normal (0, 0, 1), the point (2, 3, 5) gets -5 along z and
  // lands on (2, 3, 0).
  return point + unitNormal * (root - point).dot(unitNormal);
}

struct SurfaceDefRow {
  const char* keyword;
  std::unique_ptr<SurfaceDef> (*make)(File& file);
};

// Gives the constructors one plain function type, so that a constexpr table can hold them.
template <class Def>
std::unique_ptr<SurfaceDef> makeDef(File& file) {
  return std::make_unique<Def>(file);
}

// A keyword here must equal what the class's keyword() returns, since writeSurfaceDef writes that
// word and readSurfaceDef looks it up here. A new definition class needs its row to be readable.
constexpr SurfaceDefRow kSurfaceDefRows[] = {
    {"cone", makeDef<ConeDef>},   {"plane", makeDef<PlaneDef>}, {"sphere", makeDef<SphereDef>},
    {"spline", makeDef<SplineDef>}, {"torus", makeDef<TorusDef>}, {"null_surface", makeDef<Null_surfaceDef>},
};

}  // namespace

void SurfaceDef::setRanges(const QvGeInterval& u, const QvGeInterval& v) {
  intervals_[0] = u;
  intervals_[1] = v;
}

// A cone's third interval, the range of its base ellipse, is left as it is.
void SurfaceDef::resetRanges() {
  intervals_[0] = QvGeInterval(1e-12);
  intervals_[1] = QvGeInterval(1e-12);
}

// ---- spline

void SplineDef::setSubtype(SubtypeObject* subtype) {
  // The subtype can be installed once: a definition built from a NURBS surface already holds one,
  // so a call on it raises.
  if (subtype_ != nullptr) raise(ErrorCode::kBadData);
  subtype_ = subtype;
}

SplineDef::SplineDef(File& file) : SurfaceDef(file) { logicals_[0] = Logical(kReversedForward, false); }

SplineDef::SplineDef(File& file, const QvGeNurbSurface& surface) : SplineDef(file) {
  // The file makes the subtype and the definition just points to it.
  subtype_ = file.makeSubtype<Exact_spl_sur>(surface);
}

std::span<const GeometryField> SplineDef::fields() const { return kSplineFields; }

// Gives null both for no subtype and for one of another class, so callers need a single test.
const Spl_sur* SplineDef::splineSurface() const { return dynamic_cast<const Spl_sur*>(subtype_); }

std::unique_ptr<QvGeSurface> SplineDef::createKitSurface() const {
  const Spl_sur* surface = splineSurface();
  const QvGeNurbSurface* made = surface != nullptr ? surface->bsplineSurface() : nullptr;
  if (made == nullptr) return nullptr;
  // The subtype keeps its own surface, so the normal is reversed on a copy; reversing the original
  // would change it for its other readers.
  auto copy = std::make_unique<QvGeNurbSurface>(*made);
  if (isReversed()) copy->reverseNormal();
  return copy;
}

// ---- plane

PlaneDef::PlaneDef(File& file) : SurfaceDef(file) {
  vectors_[1] = qvGeZAxis3d;
  vectors_[2] = qvGeXAxis3d;
  logicals_[0] = reverseV();
}

PlaneDef::PlaneDef(File& file, const QvGePoint3d& root, const QvGeVector3d& normal) : PlaneDef(file) {
  vectors_[0] = root.asVector();
  vectors_[1] = normal.unitCopy();
  vectors_[2] = perpendicularTo(vectors_[1]);
}

void PlaneDef::transformBy(const QvGeTransform3d& motion) {
  vectors_[0] = qvTransformTimesPoint3d(motion, pointOf(vectors_[0])).asVector();
  vectors_[1] = qvTransformTimesVector3d(motion, vectors_[1]).unitCopy();
  const QvGeVector3d u = qvTransformTimesVector3d(motion, vectors_[2]);
  // Uses the normal already moved above, so that line has to come first. The fallback serves a
  // transform that flattens the u direction to nothing.
  vectors_[2] = u.isZeroWithin() ? perpendicularTo(vectors_[1]) : u.unitCopy();
}

std::span<const GeometryField> PlaneDef::fields() const { return kPlaneFields; }

void PlaneDef::afterImport(const StreamIn&) {
  if (vectors_[2].isZeroWithin()) vectors_[2] = perpendicularTo(vectors_[1]);
}

std::unique_ptr<QvGeSurface> PlaneDef::createKitSurface() const {
  // Normal, u and v are right-handed: normal z and u x give v y. The product is zero when either
  // direction is zero or both are parallel, and then there is no plane.
  const QvGeVector3d v = normal().cross(uDirection());
  if (v.isZeroWithin()) return nullptr;
  return std::make_unique<QvGePlane>(root(), uDirection(), v.unitCopy());
}

bool PlaneDef::projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const {
  if (normal().isZeroWithin()) return false;
  onSurface = ontoPlane(point, root(), normal().unitCopy());
  return true;
}

// ---- cone

ConeDef::ConeDef(File& file) : SurfaceDef(file) {
  vectors_[1] = qvGeZAxis3d;
  vectors_[2] = qvGeXAxis3d;
  // The order is ratio, sine, cosine, u scale. With a cosine of 0, a new cone counts as a plane
  // until it is filled.
  doubles_ = {1.0, -1.0, 0.0, 1.0};
  logicals_[0] = Logical(kReversedForward);
}

ConeDef::ConeDef(File& file, const QvGeEllipArc3d& base) : ConeDef(file) { fromEllipse(base); }

void ConeDef::fromEllipse(const QvGeEllipArc3d& base) {
  vectors_[0] = base.center().asVector();
  vectors_[1] = base.normal();
  // The length of this vector is the major radius, which is not stored separately as a radius;
  // afterImport and hasCircularBase measure it back.
  vectors_[2] = base.majorAxis() * base.majorRadius();
  doubles_ = {base.majorRadius() > 0.0 ? base.minorRadius() / base.majorRadius() : 1.0, 0.0, 1.0, base.majorRadius()};
  intervals_ = {QvGeInterval(1e-12), QvGeInterval(1e-12), QvGeInterval(1e-12)};
}

void ConeDef::fromCircles(const QvGePoint3d& p1, double r1, const QvGePoint3d& p2, double r2, const QvGeVector3d& n,
                          bool outward, const QvGeVector3d& reference) {
  const double h = p1.distance(p2), d = std::fabs(r1 - r2), length = std::sqrt(d * d + h * h);
  // Written as a negated comparison so that a NaN length is refused as well. Circles of equal
  // radius about one point give length 0.
  if (!(length > 0.0) || n.isZeroWithin()) raise(ErrorCode::kCannotMake);
  const QvGeVector3d unit = n.unitCopy();
  vectors_[0] = p1.asVector();
  vectors_[1] = unit;
  // Removes the part of the reference along the normal: (1, 0, 1) with normal z leaves (1, 0, 0).
  // Nothing is left for a zero or parallel reference, so some perpendicular takes its place. r1
  // must be above 0 for the product to keep a direction.
  const QvGeVector3d across = reference - unit * reference.dot(unit);
  vectors_[2] = (across.isZeroWithin() ? unit.somePerpendicular() : across.unitCopy()) * r1;
  // False when the radius shrinks along n, true when it grows or stays equal; flipping n flips the
  // result for unequal radii.
  const bool narrowing = (r1 > r2) != ((p2 - p1).dot(unit) > 0.0);
  // The cosine's sign carries the side the normal faces, and the sine's sign is set to match. For
  // r1 = 5, r2 = 2 and p2 lying 4 along n, d is 3 and the length 5: outward gives sine -0.6 and
  // cosine 0.8, inward gives 0.6 and -0.8.
  doubles_ = {1.0, narrowing == outward ? d / length : -d / length, outward ? h / length : -h / length, r1};
  intervals_ = {QvGeInterval(1e-12), QvGeInterval(1e-12), QvGeInterval(1e-12)};
}

std::span<const GeometryField> ConeDef::fields() const { return kConeFields; }

void ConeDef::afterImport(const StreamIn& in) {
  // The limit matches the version in the u scale's row of the field table; the two must change
  // together.
  if (in.version() < 400) doubles_[3] = majorAxisVector().length();
}

bool ConeDef::isPlanar() const { return std::fabs(cosineAngle()) <= kConeTolerance; }

bool ConeDef::hasCircularBase() const {
  const double major = majorAxisVector().length();
  const QvGeVector3d minor = axis().cross(majorAxisVector());
  const double minorScale = minor.length();
  // A zero axis, a zero major axis or two parallel ones span no base, so it does not count as
  // circular.
  if (!(minorScale > 0.0)) return false;
  const QvGeVector3d minorAxis = minor * (major * ratio() / minorScale);
  // The tolerance is an absolute length, not a proportion: a ratio of 0.999999999 passes at major
  // radius 1 (difference 1e-9) but not at 100 (1e-7).
  return std::fabs(majorAxisVector().dot(minorAxis)) <= kConeTolerance &&
         std::fabs(major - major * ratio()) <= kConeTolerance;
}

QvGeEntityKind ConeDef::kitKind() const {
  // The plane is tested first, so the sine matters just for bases that really extend along the
  // axis.
  if (isPlanar()) return kPlane;
  const bool circular = hasCircularBase();
  if (std::fabs(sineAngle()) <= kConeTolerance) return circular ? kCylinder : kEllipCylinder;
  return circular ? kCone : kEllipCone;
}

// By the kind: the plane of the base; cylinders and cones about the base's centre and normal,
// their angle 0 along the major axis, heights open, the whole way round. A cosine below 0 turns
// the cylinders' normals inwards (the cones carry the cosine themselves).
std::unique_ptr<QvGeSurface> ConeDef::createKitSurface() const {
  const QvGeEllipArc3d base = wholeEllipse(centre(), axis(), majorAxisVector(), ratio());
  const QvGeVector3d unitAxis = axis().unitCopy();
  const QvGeInterval open(1e-12);
  const bool outward = cosineAngle() >= 0.0;
  switch (kitKind()) {
    case kPlane:
      return std::make_unique<QvGePlane>(base.center(), base.majorAxis(), base.minorAxis());
    case kCylinder: {
      auto cylinder = std::make_unique<QvGeCylinder>(base.majorRadius(), base.center(), unitAxis,
                                                     base.majorAxis(), open, -kPi, kPi);
      cylinder->setOuterNormal(outward);
      return cylinder;
    }
    case kEllipCylinder: {
      auto cylinder = std::make_unique<QvGeEllipCylinder>(base.minorRadius(), base.majorRadius(), base.center(),
                                                          unitAxis, base.majorAxis(), open, -kPi, kPi);
      cylinder->setOuterNormal(outward);
      return cylinder;
    }
    case kCone:
      return std::make_unique<QvGeCone>(cosineAngle(), sineAngle(), base.center(), base.majorRadius(), unitAxis,
                                        base.majorAxis(), open, -kPi, kPi);
    // This is kEllipCone, the one other kind that kitKind returns.
    default:
      return std::make_unique<QvGeEllipCone>(cosineAngle(), sineAngle(), base.center(), base.minorRadius(),
                                             base.majorRadius(), unitAxis, base.majorAxis(), open, -kPi, kPi);
  }
}

// A plane: the point dropped onto it; the other kinds through their kit surfaces.
bool ConeDef::projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const {
  if (axis().isZeroWithin()) return false;
  if (isPlanar()) {
    onSurface = ontoPlane(point, centre(), axis().unitCopy());
    return true;
  }
  // The result is used without a null test because every case of createKitSurface returns a
  // surface; a new case must do so too.
  return createKitSurface()->projectPoint(point, onSurface);
}

// ---- sphere

SphereDef::SphereDef(File& file) : SurfaceDef(file) {
  doubles_[0] = 1.0;
  vectors_[1] = qvGeXAxis3d;
  vectors_[2] = qvGeZAxis3d;
  logicals_[0] = reverseV();
}

std::span<const GeometryField> SphereDef::fields() const { return kSphereFields; }

void SphereDef::setGeometry(const QvGePoint3d& centre, double radius, const QvGeVector3d& reference,
                            const QvGeVector3d& pole, const QvGeInterval& u, const QvGeInterval& v) {
  vectors_[0] = centre.asVector();
  doubles_[0] = radius;
  vectors_[1] = reference.unitCopy();
  vectors_[2] = pole.unitCopy();
  intervals_[0] = u;
  intervals_[1] = v;
}

// The whole sphere about the pole direction; none for a zero direction.
std::unique_ptr<QvGeSurface> SphereDef::createKitSurface() const {
  const QvGeVector3d& reference = vectors_[1];
  const QvGeVector3d& pole = vectors_[2];
  // No afterImport repairs these directions for a sphere, so zero ones read from a file end here.
  if (reference.isZeroWithin() || pole.isZeroWithin()) return nullptr;
  return std::make_unique<QvGeSphere>(radius(), centre(), pole, reference, -kPi / 2.0, kPi / 2.0, -kPi, kPi);
}

bool SphereDef::projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const {
  const QvGeVector3d out = point - centre();
  // The centre has no nearest point, as all directions are equally far. The negated comparison
  // also turns away a NaN radius.
  if (out.isZeroWithin() || !(std::fabs(radius()) > 0.0)) return false;
  onSurface = centre() + out.unitCopy() * radius();
  return true;
}

// ---- torus

TorusDef::TorusDef(File& file) : SurfaceDef(file) {
  vectors_[1] = qvGeZAxis3d;
  vectors_[2] = qvGeXAxis3d;
  doubles_[0] = 2.0;
  doubles_[1] = 1.0;
  logicals_[0] = reverseV();
}

std::span<const GeometryField> TorusDef::fields() const { return kTorusFields; }

void TorusDef::setGeometry(const QvGePoint3d& centre, const QvGeVector3d& axis, const QvGeVector3d& reference,
                           double major, double minor) {
  vectors_[0] = centre.asVector();
  vectors_[1] = axis;
  // The reference is made unit but not squared against the axis, which is stored as given.
  vectors_[2] = reference.isZeroWithin() ? perpendicularTo(axis) : reference.unitCopy();
  doubles_[0] = major;
  doubles_[1] = minor;
  intervals_[0] = QvGeInterval(0, 2 * kPi);
  intervals_[1] = QvGeInterval(0, 2 * kPi);
}

void TorusDef::afterImport(const StreamIn&) {
  if (vectors_[2].isZeroWithin()) vectors_[2] = perpendicularTo(vectors_[1]);
}

QvGeInterval TorusDef::tubeAngles() const {
  const double major = majorRadius(), minor = std::fabs(minorRadius());
  // The distance from the axis at tube angle t is major + minor * cos t. With a negative major
  // radius it is positive only around t = 0.
  const bool lemon = major < 0.0 && minor + 1e-10 > std::fabs(major);
  const bool apple = major > 0.0 && minor > major;
  // A ring keeps the full circle, and so does an apple-side torus with equal radii, which merely
  // touches its axis. The test on minor also keeps the division below from dividing by 0.
  if ((!lemon && !apple) || !(minor > 0.0)) return QvGeInterval(-kPi, kPi);
  const double g = std::acos(std::fabs(major) / minor);
  // The bounds are where the tube meets the axis. Radii 1 and 2 give g = pi/3: major -1 keeps
  // -pi/3 to pi/3, since -1 + 2 cos t is 0 there, and major 1 keeps -2pi/3 to 2pi/3.
  return lemon ? QvGeInterval(-g, g) : QvGeInterval(g - kPi, kPi - g);
}

// The whole spine, the tube as far as the torus does not pass through itself; none for a zero
// axis.
std::unique_ptr<QvGeSurface> TorusDef::createKitSurface() const {
  if (axis().isZeroWithin() || referenceDirection().isZeroWithin()) return nullptr;
  const QvGeInterval tube = tubeAngles();
  return std::make_unique<QvGeTorus>(majorRadius(), minorRadius(), centre(), axis(), referenceDirection(),
                                     tube.lowerBound(), tube.upperBound(), -kPi, kPi);
}

bool TorusDef::projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const {
  constexpr QvGeTolerance kZero{1e-6, 1e-6};
  if (axis().isZeroWithin() || !(std::fabs(minorRadius()) > 0.0)) return false;
  const QvGeVector3d unitAxis = axis().unitCopy();
  const QvGeVector3d offset = point - centre();
  // The part of the offset across the axis; it picks the half plane that holds the nearest tube
  // circle. Near the axis it has no usable direction, hence the test that follows.
  const QvGeVector3d radial = offset - unitAxis * offset.dot(unitAxis);
  if (radial.isZeroWithin(kZero)) return false;
  // A negative major radius puts this centre of the tube circle on the far side of the axis. For
  // radii 5 and 1 about z, the point (8, 0, 0) gives spine (5, 0, 0) and result (6, 0, 0).
  const QvGePoint3d spine = centre() + radial.unitCopy() * majorRadius();
  const QvGeVector3d out = point - spine;
  if (out.isZeroWithin(kZero)) return false;
  onSurface = spine + out.unitCopy() * std::fabs(minorRadius());
  return true;
}

// ---- inline definitions

// Spline surfaces come with their subtypes.
std::unique_ptr<SurfaceDef> readSurfaceDef(File& file, StreamIn& in) {
  return readDefByKeyword<SurfaceDef>(file, in, kSurfaceDefRows);
}

void writeSurfaceDef(SurfaceDef& definition, StreamOut& out) {
  // The keyword goes first because the reader must choose the class before it can know which
  // fields follow.
  out.writeIdentifier(definition.keyword());
  definition.exportFields(out);
}

}  // namespace ACIS
