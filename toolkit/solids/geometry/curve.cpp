/*
 * Holds the defaults a curve class inherits: refusals go to the diagnostics sink, and identity
 * rests on the typeName text.
 */
#include "toolkit/solids/geometry/curve.h"

#include <cstring>
#include <string>

#include "toolkit/solids/geometry/geometry_diagnostics.h"

std::unique_ptr<c_Curve> c_Curve::clone() const {
  reportGeometryError(std::string("Cannot clone instances of ") + typeName());
  return nullptr;
}

bool c_Curve::paramInRange(double t, double t0, double t1, bool) const {
  return t0 <= t && t <= t1;
}

void c_Curve::snapToCurve(aPoint& p) const {
  const double t = getParameterOf(p);
  // A refused parameter leaves p untouched.
  if (paramIsValid(t)) getPointAt(t, p);
}

bool c_Curve::isEqualTo(const c_Curve& other) const { return sameTypeAs(other); }

void c_Curve::transform(const aMatrix&) {
  reportGeometryError(std::string("Cannot transform instances of ") + typeName());
}

bool c_Curve::sameTypeAs(const c_Curve& other) const {
  // Compares the characters, since equal names need not share one address.
  return std::strcmp(typeName(), other.typeName()) == 0;
}
