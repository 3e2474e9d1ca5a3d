// The abstract bases of the solid library's surfaces: c_Surface (every surface),
// c_QuadricSurface (surfaces with an implicit quadratic equation) and c_AxisSurface
// (quadrics around an axis, with a base point and an orthonormal frame). Classes are told
// apart by the text typeName answers; requests a class cannot serve answer 0 or the zero
// vector and leave their outputs alone.
#pragma once

#include <iosfwd>

#include "toolkit/solids/geometry/curve.h"

class c_Line;
struct GlentIntersectionList;

class c_Surface {
 public:
  virtual ~c_Surface() = default;

  virtual std::ostream& print(std::ostream& out) const = 0;
  // The outline curves seen along view, appended to out; answers how many were appended.
  virtual int silhouetteCurves(const aVector& view, CurveList& out) const { return 0; }
  // About n curves of constant parameter, appended to out; answers how many.
  virtual int generateIsoCurves(int n, CurveList& out) const { return 0; }
  // Intersects line with the surface into result: 0 when the surface cannot intersect
  // lines (result untouched), else the surface's answer code.
  virtual int intersect(const c_Line& line, GlentIntersectionList& result) const { return 0; }
  // The old-style counterpart; the null handle when the class has none.
  virtual GlentEntityList makeOldStyleEntity() const { return {}; }
  // The normal at a point of the surface; the zero vector when the class has none.
  virtual aVector normalAt(const aPoint& p) const { return {}; }
  // Up to count curves of the surface through p, appended to out; answers how many.
  virtual int curvesThrough(const aPoint& p, CurveList& out, int count) const { return 0; }
  virtual const char* typeName() const = 0;
};

// The implicit equation xx x^2 + yy y^2 + zz z^2 + xy xy + yz yz + xz xz + x x + y y + z z +
// constant = 0 of a quadric (in this order).
struct QuadricCoefficients {
  double xx = 0, yy = 0, zz = 0, xy = 0, yz = 0, xz = 0, x = 0, y = 0, z = 0, constant = 0;

  // The left-hand side at p (0 on the surface).
  double valueAt(const aPoint& p) const;
};

class c_QuadricSurface : public c_Surface {
 public:
  virtual void algebraicCoefficients(QuadricCoefficients& out) const = 0;
};

// A quadric around the axis w through origin, with u, v, w a right-handed orthonormal frame
// (v = w x u) built once, in the constructor, by completeFrame: w normalised, u made
// perpendicular to it (or chosen from w when u is zero or parallel to w), and the
// coordinate axes when w is shorter than kSolidDegenerateLength.
class c_AxisSurface : public c_QuadricSurface {
 public:
  c_AxisSurface(const aPoint& origin, const aVector& u, const aVector& w);
  // u is chosen from w.
  c_AxisSurface(const aPoint& origin, const aVector& w);

  const aPoint& getOrigin() const { return origin; }
  const aVector& getU() const { return u; }
  const aVector& getV() const { return v; }
  const aVector& getW() const { return w; }

 protected:
  aPoint origin;
  aVector u, v, w;
};
