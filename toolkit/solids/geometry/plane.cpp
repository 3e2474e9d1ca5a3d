/*
 * Builds a plane from a point and a normal or from three points, and measures, prints and exports
 * it.
 */
#include "toolkit/solids/geometry/plane.h"

#include <ostream>

c_Plane::c_Plane(const aPoint& origin, const aVector& normal) : origin_(origin), normal_(normal) {
  normalizeOr(normal_, kZAxis);
}

c_Plane::c_Plane(const aPoint& a, const aPoint& b, const aPoint& c)
    : c_Plane(a, cross(b - a, c - a)) {}

std::ostream& c_Plane::print(std::ostream& out) const {
  return printPointAndDirection(out, typeName(), origin_, normal_);
}

GlentEntityList c_Plane::makeOldStyleEntity() const {
  const double fields[6] = {origin_.x, origin_.y, origin_.z, normal_.x, normal_.y, normal_.z};
  return {nullptr, newGlentEntity(GlentKind::plane, fields)};
}

// The normal has unit length, so the dot product is a true distance without any division.
double c_Plane::signedDistance(const aPoint& p) const { return dot(p - origin_, normal_); }
