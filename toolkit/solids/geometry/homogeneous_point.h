// The weighted (homogeneous) point in which rational curves and surfaces evaluate and
// subdivide their control points.
#pragma once

#include <array>
#include <iosfwd>

#include "toolkit/solids/geometry/point_vector.h"

// Weighted coordinates x, y, z and the weight w; the Cartesian point is (x/w, y/w, z/w).
class aHPoint {
 public:
  double x = 0, y = 0, z = 0, w = 1;

  aHPoint() = default;
  aHPoint(double ax, double ay, double az, double aw) : x(ax), y(ay), z(az), w(aw) {}
  // From the single-precision control-point form (weighted x, y, z, weight), widened.
  explicit aHPoint(const std::array<float, 4>& h) : x(h[0]), y(h[1]), z(h[2]), w(h[3]) {}
  virtual ~aHPoint() = default;
  aHPoint(const aHPoint&) = default;
  aHPoint& operator=(const aHPoint&) = default;

  // x, y, z for 0, 1, 2; w for -1; any other index reads 0.
  double component(int i) const;

  // Component-wise over all four values (the rational de Casteljau steps).
  aHPoint operator+(const aHPoint& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }

  // (x/w, y/w, z/w). A weight of 0, or a quotient that is not finite, gives (x, y, z) as
  // they are, and the origin when those are not finite either: never NaN or infinity.
  aPoint toPoint() const;
  void toPoint(aPoint& out) const { out = toPoint(); }
  // Narrowed to single precision; finite values beyond its range become its largest.
  std::array<float, 4> toFloats() const;
  // "(x,y,z,w)" in the stream's number format.
  void print(std::ostream& out) const;
};

aHPoint operator*(double s, const aHPoint& p);
