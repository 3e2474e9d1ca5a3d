/*
 * Represents a line by a point and a unit direction, so that projection, parameter and containment
 * rest on one dot product without a division, which holds only while the constructor and transform
 * keep the direction at length 1.
 */
#include "toolkit/solids/geometry/line.h"

#include <ostream>

#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"

c_Line::c_Line(const aPoint& origin, const aVector& direction)
    : origin_(origin), direction_(direction) {
  normalizeOr(direction_, kZAxis);
}

std::ostream& c_Line::print(std::ostream& out) const {
  return printPointAndDirection(out, typeName(), origin_, direction_);
}

std::unique_ptr<c_Curve> c_Line::clone() const { return std::make_unique<c_Line>(*this); }

aPoint c_Line::projectPoint(const aPoint& p) const {
  return origin_ + dot(p - origin_, direction_) * direction_;
}

bool c_Line::contains(const aPoint& p) const { return projectPoint(p).equals(p); }

double c_Line::getParameterOf(const aPoint& p) const { return dot(p - origin_, direction_); }

void c_Line::getPointAt(double t, aPoint& p) const { p = origin_ + t * direction_; }

GlentEntityList c_Line::makeOldStyleEntity() const {
  const double fields[6] = {origin_.x, origin_.y, origin_.z,
                            direction_.x, direction_.y, direction_.z};
  return {nullptr, newGlentEntity(GlentKind::line, fields)};
}

bool c_Line::isEqualTo(const c_Curve& other) const {
  if (!sameTypeAs(other)) return false;
  const auto& line = static_cast<const c_Line&>(other);
  // Origins and senses may differ: the line through (0,0,0) along x equals the one through (5,0,0)
  // along -x, though (1,0,0) has parameter 1 on the first and 4 on the second.
  return contains(line.origin_) && direction_.isParallelTo(line.direction_);
}

void c_Line::transform(const aMatrix& m) {
  origin_ = m.transformPoint(origin_);
  // A scaling matrix changes distances, so parameters taken before the move need not fit
  // afterwards.
  direction_ = m.transformVector(direction_);
  normalizeOr(direction_, kZAxis);
}
