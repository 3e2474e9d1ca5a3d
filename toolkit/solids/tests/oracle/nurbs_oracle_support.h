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
  std::vector<double> distinct;
  std::vector<int> multiplicities;
  for (int i = 0; i < curve.knotCount(); ++i) {
    if (!distinct.empty() && distinct.back() == curve.knots()[i]) ++multiplicities.back();
    else distinct.push_back(curve.knots()[i]), multiplicities.push_back(1);
  }
  TColStd_Array1OfReal knots(1, static_cast<int>(distinct.size()));
  TColStd_Array1OfInteger mults(1, static_cast<int>(distinct.size()));
  for (size_t i = 0; i < distinct.size(); ++i) {
    knots.SetValue(static_cast<int>(i) + 1, distinct[i]);
    mults.SetValue(static_cast<int>(i) + 1, multiplicities[i]);
  }
  return new Geom_BSplineCurve(poles, weights, knots, mults, curve.order() - 1);
}

