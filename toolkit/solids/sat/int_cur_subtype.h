// The int_cur subtype of intersection curves and parameter curves: the approximating 3D
// NURBS curve, the two surfaces the curve lies on with its parameter curve on each, and the
// knots of summary data. The subtype readers fill the members; the intcurve record asks the
// questions below.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/sat/sat_entity.h"

class acis_int_cur : public acis_Subtype {
 public:
  explicit acis_int_cur(std::string kindWord = "exactcur");
  ~acis_int_cur() override;

  std::string typeName() const override { return "int_cur"; }
  // "int_cur" and the 3D curve's text.
  void print(std::ostream& out) const override;
  // Reads the subtype's data after its kind word (the subtype readers define it).
  bool readData(satParser& parser);

  // The 3D curve when it can be evaluated (present and not empty), else null.
  const c_NURBSCurve* nurbsCurve() const;
  // Forwarded to the 3D curve: false, 0 and (0, 0, 0) without one.
  bool contains(const aPoint& p) const;
  double getParameterOf(const aPoint& p) const;
  aVector tangentAt(const aPoint& p) const;
  bool isClosed() const;
  bool paramInRange(double t, double t0, double t1, bool forward) const;
  // The first surface and parameter curve when both exist and the surface has a NURBS
  // surface, else the second pair likewise; false when neither pair serves.
  bool parameterCurve(const c_NURBSCurve*& curve, const acis_Surface*& surface) const;
  // The knots of summary data (empty without).
  const std::vector<double>& summaryKnots() const { return summary; }

  std::string kind;
  std::unique_ptr<c_NURBSCurve> curve;
  std::unique_ptr<acis_Surface> surfaces[2];
  std::unique_ptr<c_NURBSCurve> parameterCurves[2];
  std::vector<double> summary;
};
