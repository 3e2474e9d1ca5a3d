// Old-style geometry in tests: record makers, curve sampling and the implicit equations of
// the surfaces, so that an intersection item can be checked against both of its objects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/solids/geometry/glent_intersections.h"
#include "toolkit/solids/tests/geometry_test_support.h"

inline GlentCurve glLine(aVector point, aVector direction) {
  return GlentCurve::ofLine({point, glUnit(direction)});
}

// A conic of the kind with its normal w; u and v from glFrame unless u is given.
inline GlentCurve glConic(GlentKind kind, aVector centre, aVector w, double a, double b = 0,
                          aVector u = kZeroVector) {
  GlConic c;
  c.centre = centre;
  glFrame(w, c.u, c.v, c.w);
  // The given u should already be perpendicular to w: it's only scaled, not projected. v is then
  // derived again from w and u, because the v from glFrame belongs to the u being replaced. A zero
  // u, the default, keeps glFrame's axes.
  if (u.squaredLength() > 0) {
    c.u = glUnit(u);
    c.v = glUnit(cross(c.w, c.u));
  }
  c.a = a;
  c.b = b;
  return GlentCurve::ofConic(kind, c);
}

inline GlentCurve glCircle(aVector centre, aVector w, double r) { return glConic(GlentKind::circle, centre, w, r); }

inline GlCylinder glCylinderAlong(aVector point, aVector axis, double radius) {
  GlCylinder c;
  c.point = point;
  glFrame(axis, c.u, c.v, c.w);
  c.radius = radius;
  return c;
}

// Tangent and cosine are stored next to the angle; changing one member later leaves the others as
// they were.
inline GlCone glConeAlong(aVector apex, aVector axis, double halfAngle) {
  GlCone c;
  c.apex = apex;
  glFrame(axis, c.u, c.v, c.w);
  c.halfAngle = halfAngle;
  c.tanHalf = std::tan(halfAngle);
  c.cosHalf = std::cos(halfAngle);
  return c;
}

// Points along a curve item (bounded stretches of the open curves).
inline std::vector<aVector> glSampleCurve(const GlentCurve& curve, int count = 16) {
  std::vector<aVector> points;
  for (int i = 0; i < count; ++i) {
    // Samples sit at the middle of equal steps, so f runs from 1/32 to 31/32 for 16 of them. That
    // takes a line's samples 3.75 units to either side of its point and keeps a closed curve from
    // repeating its first point.
    const double f = (i + 0.5) / count;
    const GlConic& c = curve.conic;
    switch (curve.kind) {
      case GlentKind::line: points.push_back(curve.line.point + (8 * f - 4) * curve.line.direction); break;
      case GlentKind::circle:
        points.push_back(c.centre + c.a * (std::cos(kSolidTwoPi * f) * c.u + std::sin(kSolidTwoPi * f) * c.v));
        break;
      case GlentKind::ellipse: points.push_back(glEllipsePoint(c, kSolidTwoPi * f)); break;
      case GlentKind::parabola: points.push_back(glParabolaPoint(c, 6 * f - 3)); break;
      case GlentKind::hyperbola: points.push_back(glHyperbolaPoint(c, (f - 0.5) * 2.4 + (i % 2 ? kSolidPi : 0))); break;
      default: break;
    }
  }
  return points;
}

// Residuals of the implicit equations, as distances.
inline double glResidual(const GlPlane& p, const aVector& x) { return std::fabs(glSignedDistance(x, p)); }
inline double glResidual(const GlSphere& s, const aVector& x) { return std::fabs(glDistance(s.centre, x) - s.radius); }
inline double glResidual(const GlCylinder& c, const aVector& x) {
  return std::fabs(glDistanceToLine(x, {c.point, c.w}) - c.radius);
}
// Compares the distance from the axis with the cone's radius at that height. |h| covers both sides
// of the apex, and the max guards the root against a small negative from rounding near the axis.
// With a half-angle of π/4 along z, (1, 0, -1) has h = -1 and lies 1 from the axis, hence 0.
inline double glResidual(const GlCone& c, const aVector& x) {
  const aVector r = x - c.apex;
  const double h = dot(r, c.w);
  return std::fabs(std::sqrt(std::max(0.0, r.squaredLength() - h * h)) - std::fabs(h) * c.tanHalf);
}
inline double glResidual(const GlentCurve& curve, const aVector& x) {
  const GlConic& c = curve.conic;
  const aVector d = x - c.centre;
  const double px = dot(d, c.u), py = dot(d, c.v), off = std::fabs(dot(d, c.w));
  switch (curve.kind) {
    case GlentKind::line: return glDistanceToLine(x, curve.line);
    case GlentKind::circle: return off + std::fabs(std::hypot(px, py) - c.a);
    case GlentKind::ellipse: return off + std::fabs(std::hypot(px / c.a, py / c.b) - 1) * c.b;
    // The height error against y = x² / 4a is divided by 1 + |slope| to approximate a distance:
    // for a = 1, the point (4, 4.3) is 0.3 too high where the slope is 2, giving 0.1.
    case GlentKind::parabola: return off + std::fabs(py - px * px / (4 * c.a)) / (1 + std::fabs(px) / (2 * c.a));
    case GlentKind::hyperbola: {
      // t is zero on both branches; dividing by the length of its gradient turns it into a
      // first-order distance. The 1e-300 avoids a division by zero at the centre.
      const double t = px * px / (c.a * c.a) - py * py / (c.b * c.b) - 1;
      return off + std::fabs(t) * c.a * c.b / (2 * std::hypot(px * c.b / c.a, py * c.a / c.b) + 1e-300);
    }
    // Far above the bounds in use, so a kind without an equation counts as a miss.
    default: return 1e300;
  }
}

// Seeded random placements: points in the box [-3, 3]³, unit directions, quadrics with
// radii from 0.5 to 3 and half-angles from 0.15 to 1.3.
class GlentRandomPlacer {
 public:
  explicit GlentRandomPlacer(uint64_t seed) : engine_(seed) {}

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  aVector point() { return {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)}; }
  aVector direction() {
    for (;;) {
      // Near-zero vectors are drawn again, as dividing by a tiny length gives an unreliable
      // direction.
      const aVector d = point();
      if (d.length() > 0.1) return glUnit(d);
    }
  }
  GlSphere sphere() { return {point(), uniform(0.5, 3)}; }
  GlCylinder cylinder() { return glCylinderAlong(point(), direction(), uniform(0.5, 3)); }
  // 1.3 stays below the right angle, which keeps the tangent under 3.7.
  GlCone cone() { return glConeAlong(point(), direction(), uniform(0.15, 1.3)); }
  GlLine line() { return {point(), direction()}; }
  GlConic circle() { return glCircle(point(), direction(), uniform(0.5, 3)).conic; }
  GlPlane plane() { return {point(), direction()}; }

 private:
  std::mt19937_64 engine_;
};
