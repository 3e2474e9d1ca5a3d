// The solid library's ellipse: C + a cos t u + b sin t v, with a >= b (the major axis along
// u) and t in radians.
#pragma once

#include "toolkit/solids/geometry/conic.h"

class c_Circle;

class c_Ellipse : public c_Conic {
 public:
  // a = 1.5, b = 1 around the origin in the xy plane.
  c_Ellipse() : majorRadius_(1.5), minorRadius_(1.0) {}
  // A major radius that is too short or not finite becomes 1.5, a minor one 1.0; when then
  // a < b, the radii and u and v are exchanged and w reversed (the frame stays right-handed).
  c_Ellipse(const aPoint& centre, const aVector& u, const aVector& w, double a, double b);
  // The circle as an ellipse with a = b = r and the same frame.
  explicit c_Ellipse(const c_Circle& circle);

  // "c_Ellipse( C , u , v , w , a , b )".
  std::ostream& print(std::ostream& out) const override;
  std::unique_ptr<c_Curve> clone() const override;
  bool isClosed() const override { return true; }
  // The focal test: |p - F1| + |p - F2| = 2a within the distance tolerance, p in the plane.
  bool contains(const aPoint& p) const override;
  // atan2((q.v)/b, (q.u)/a) with q = p - C, in [-pi, pi].
  double getParameterOf(const aPoint& p) const override;
  void getPointAt(double t, aPoint& p) const override { p = pointAt(t, majorRadius_, minorRadius_); }
  GlentEntityList makeOldStyleEntity() const override;
  // The arc test with the angle tolerance divided by a.
  bool paramInRange(double t, double start, double end, bool forward) const override;
  // Same centre, u and v parallel, equal radii (distance tolerance).
  bool isEqualTo(const c_Curve& other) const override;
  // The unit tangent at p's parameter.
  aVector tangentAt(const aPoint& p) const override;
  const char* typeName() const override { return "c_Ellipse"; }
  // Chord sampling (see c_Conic::sample).
  int samplePoints(double x, std::vector<aPoint>& out, int maxCount, int dir,
                   const std::optional<ConicArc>& arc = std::nullopt) const;

  double getMajorRadius() const { return majorRadius_; }
  double getMinorRadius() const { return minorRadius_; }
  // F1 = C - e u and F2 = C + e u, e = sqrt(a^2 - b^2).
  void getFoci(aPoint& f1, aPoint& f2) const;

 private:
  double majorRadius_, minorRadius_;
};
