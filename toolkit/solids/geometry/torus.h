// The solid library's torus: a tube of minor radius r swept around the axis w at the major
// radius R, as a ring ("doughnut", R >= r), a spindle whose tube crosses the axis ("apple",
// 0 <= R < r) or the inner part of one ("lemon", given with R < 0); with an infinite volume
// the solid lies outside the tube and the normals point into it.
#pragma once

#include <memory>

#include "toolkit/solids/geometry/surface.h"

class c_Circle;

class c_Torus : public c_Surface {
 public:
  enum Kind { doughnut = 0, apple = 1, lemon = 2 };

  // R = 2, r = 1 around the z axis at the origin.
  c_Torus() = default;
  // The frame is completed as for axis surfaces; r < 0 means an infinite volume, R < 0 a
  // lemon; radii that are not finite give the default torus's.
  c_Torus(const aPoint& centre, const aVector& u, const aVector& axis, double majorRadius, double minorRadius);

  // "c_Torus( centre , u , v , w , R , r , kind , volume )".
  std::ostream& print(std::ostream& out) const override;
  // count parallels and count meridians, alternating; 2 x count (0 for count <= 0).
  int generateIsoCurves(int count, CurveList& out) const override;
  // No intersections: the list is emptied and the answer is 1.
  int intersect(const c_Line& line, GlentIntersectionList& result) const override;
  int intersect(const c_Circle& circle, GlentIntersectionList& result) const;
  // The unit vector from the tube centre nearest p to p (reversed for an infinite volume).
  aVector normalAt(const aPoint& p) const override;
  // The parallel and the meridian through p; answers 2 whatever count is.
  int curvesThrough(const aPoint& p, CurveList& out, int count) const override;
  const char* typeName() const override { return "c_Torus"; }

  // The tube angle where a spindle's surface meets the axis; pi for a ring.
  double thetaLimit() const;
  // The parallel at tube angle theta (kept 0.02 inside a spindle's limit).
  std::unique_ptr<c_Circle> majorCircle(double theta) const;
  // The tube's cross-section at sweep angle phi.
  std::unique_ptr<c_Circle> meridianCircle(double phi) const;

  Kind kind() const { return kind_; }
  bool infiniteVolume() const { return infiniteVolume_; }
  double getMajorRadius() const { return majorRadius_; }
  double getMinorRadius() const { return minorRadius_; }
  const aPoint& getCentre() const { return centre_; }
  const aVector& getAxis() const { return w_; }

 private:
  aPoint centre_;
  aVector u_ = kXAxis, v_ = kYAxis, w_ = kZAxis;
  double majorRadius_ = 2.0, minorRadius_ = 1.0;
  bool infiniteVolume_ = false;
  Kind kind_ = doughnut;
};
