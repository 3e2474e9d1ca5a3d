// NURBS curves handed to Open CASCADE with the same single-precision values.
#pragma once

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <vector>

#include "toolkit/solids/geometry/nurbs_curve.h"

inline aPoint cartesianControlPoint(const c_NURBSCurve& curve, int i) {
  aPoint p;
  curve.controlPoint(i, p);
  return p;
}

// A knot vector as Open CASCADE takes it: the distinct values and their multiplicities.
struct OracleKnots {
  TColStd_Array1OfReal values;
  TColStd_Array1OfInteger multiplicities;
};

inline OracleKnots oracleKnots(const float* knots, int count) {
  std::vector<double> distinct;
  std::vector<int> counts;
  for (int i = 0; i < count; ++i) {
    if (!distinct.empty() && distinct.back() == knots[i]) ++counts.back();
    else distinct.push_back(knots[i]), counts.push_back(1);
  }
  const int n = static_cast<int>(distinct.size());
  OracleKnots result{TColStd_Array1OfReal(1, n), TColStd_Array1OfInteger(1, n)};
  for (int i = 0; i < n; ++i) result.values.SetValue(i + 1, distinct[i]), result.multiplicities.SetValue(i + 1, counts[i]);
  return result;
}

// The same curve in Open CASCADE: Cartesian poles, weights, distinct knots with their
// multiplicities.
inline Handle(Geom_BSplineCurve) oracleCurve(const c_NURBSCurve& curve) {
  const int n = curve.controlPointCount();
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const aPoint p = cartesianControlPoint(curve, i);
    poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
    weights.SetValue(i + 1, curve.controlPoints()[i][3]);
  }
  const OracleKnots knots = oracleKnots(curve.knots(), curve.knotCount());
  return new Geom_BSplineCurve(poles, weights, knots.values, knots.multiplicities, curve.order() - 1);
}

