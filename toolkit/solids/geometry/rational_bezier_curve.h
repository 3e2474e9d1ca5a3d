// A rational Bezier curve of any degree over the parameter range 0 to 1, with de Casteljau
// evaluation and splitting, and the intersection of two such curves by recursive
// subdivision of their bounding boxes down to crossings of their control polygons.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "toolkit/solids/geometry/curve.h"
#include "toolkit/solids/geometry/homogeneous_point.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

struct SolidTolerances;

// How many times c_RatBezierCurve::contains widens the distance and point tolerances; the
// intersection of two curves takes its near misses within the point tolerance widened as much.
inline constexpr double kContainmentWidening = 2500;

class c_RatBezierCurve : public c_Curve {
 public:
  c_RatBezierCurve() = default;
  // degree + 1 control points (an empty curve when degree < 1 or points is null).
  c_RatBezierCurve(const aHPoint* points, int degree);

  // "c_RatBezierCurve degree" and the control points, one a line, 13 digits.
  std::ostream& print(std::ostream& out) const override;
  // Whether p lies on the curve, asked of the equivalent NURBS curve with the distance and
  // point tolerances widened kContainmentWidening times.
  bool contains(const aPoint& p) const override;
  double getParameterOf(const aPoint& p) const override;
  // The de Casteljau point at t; the origin for an empty curve.
  void getPointAt(double t, aPoint& p) const override;
  // Not supported: reports it and answers the zero vector.
  aVector tangentAt(const aPoint& p) const override;
  const char* typeName() const override { return "c_RatBezierCurve"; }

  int degree() const { return points_.empty() ? 0 : static_cast<int>(points_.size()) - 1; }
  // Control point i, or (0, 0, 0, 1) when i is outside 0 .. degree.
  aHPoint controlPoint(int i) const;
  // The box of the Cartesian control points; -1 .. 1 for an empty curve.
  CurveBox boundingBox() const;
  // de Casteljau's scheme at t: the homogeneous point, and when asked the degree + 1 control
  // points of the parts from 0 to t (left) and from t to 1 (right).
  aHPoint evaluate(double t, std::vector<aHPoint>* left = nullptr, std::vector<aHPoint>* right = nullptr) const;
  // The parts from 0 to t and from t to 1.
  std::pair<std::unique_ptr<c_RatBezierCurve>, std::unique_ptr<c_RatBezierCurve>> split(double t) const;
  bool containsPoint(const aHPoint& p) const;
  // The points where this curve meets other, at most max of them, none within the point
  // tolerance of another; answers their number.
  int intersect(const c_RatBezierCurve& other, aPoint* points, int& count, int max) const;

  // The same curve as a NURBS curve (order degree + 1, knots 0 ... 0 1 ... 1).
  c_NURBSCurve toNURBS() const;
  const std::vector<aHPoint>& points() const { return points_; }

 private:
  std::vector<aHPoint> points_;
};

// Multiplies the distance, squared distance and point tolerances by a factor for its
// lifetime and then restores them. Nothing happens when a widening is already in force or
// the factor is negative.
class ToleranceWidening {
 public:
  explicit ToleranceWidening(double factor);
  ~ToleranceWidening();
  ToleranceWidening(const ToleranceWidening&) = delete;
  ToleranceWidening& operator=(const ToleranceWidening&) = delete;

  // Told of every widening as it takes effect (on, with the tolerances it is about to widen)
  // and as it comes off (not on, with the tolerances it brought back), so that tests can
  // follow widenings taken deep inside a computation; none by default.
  using Observer = SolidWideningObserver;
  static void setObserver(Observer observer);

 private:
  bool active_ = false;
  double factor_ = 1;
};
