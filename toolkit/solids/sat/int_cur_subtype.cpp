/*
 * Answers geometric questions from the 3D NURBS curve and gives neutral values when there is none.
 * The queries go through nurbsCurve first, so they treat an empty curve like a missing one, while
 * print tests only for null. Where the 3D curve is lacking, parameterCurve offers the second
 * route, a curve in a surface's (u, v) space.
 */
#include "toolkit/solids/sat/int_cur_subtype.h"

#include <ostream>

acis_int_cur::acis_int_cur(std::string kindWord) : kind(std::move(kindWord)) {}

acis_int_cur::~acis_int_cur() = default;

void acis_int_cur::print(std::ostream& out) const {
  out << "int_cur ";
  if (curve != nullptr) curve->print(out);
  else out << "(no curve)";
  out << ' ';
}

const c_NURBSCurve* acis_int_cur::nurbsCurve() const {
  return curve != nullptr && !curve->empty() ? curve.get() : nullptr;
}

bool acis_int_cur::contains(const aPoint& p) const {
  return nurbsCurve() != nullptr && curve->contains(p);
}

// 0 may also be a real parameter; only nurbsCurve tells the two cases apart.
double acis_int_cur::getParameterOf(const aPoint& p) const {
  return nurbsCurve() != nullptr ? curve->getParameterOf(p) : 0;
}

aVector acis_int_cur::tangentAt(const aPoint& p) const {
  return nurbsCurve() != nullptr ? curve->tangentAt(p) : aVector();
}

bool acis_int_cur::isClosed() const { return nurbsCurve() != nullptr && curve->isClosed(); }

bool acis_int_cur::paramInRange(double t, double t0, double t1, bool forward) const {
  return nurbsCurve() != nullptr && curve->paramInRange(t, t0, t1, forward);
}

bool acis_int_cur::parameterCurve(const c_NURBSCurve*& pcurve, const acis_Surface*& surface) const {
  for (int i = 0; i < 2; ++i) {
    // Curve and surface share an index because the curve's points are (u, v) positions on that
    // very surface.
    const bool usable = surfaces[i] != nullptr && surfaces[i]->getNURBSSurface() != nullptr &&
                        parameterCurves[i] != nullptr && !parameterCurves[i]->empty();
    if (usable) {
      pcurve = parameterCurves[i].get();
      surface = surfaces[i].get();
      return true;
    }
  }
  return false;
}
