// What a spline-surface record asks of its spl_sur subtype. The subtype class that reads
// the spline data implements it; the record answers neutral values without one.
#pragma once

#include "toolkit/solids/sat/sat_entity.h"

class acis_SplineSubtype : public acis_Subtype {
 public:
  std::string typeName() const override { return "spl_sur"; }

  // The approximating NURBS surface, or null when the data gave none.
  virtual const c_NURBSSurface* nurbsSurface() const = 0;
  // The same surface as the library's surface base (null without one).
  virtual const c_Surface* glentSurface() const = 0;
  // The NURBS surface's point at (u, v); false without a surface or outside its domain.
  virtual bool surfacePointAt(double u, double v, aPoint& out) const = 0;
  // A surface of revolution (a profile curve is present).
  virtual bool isRotSur() const = 0;
  // The surface normal at p; (0, 0, 0) when the subtype has no geometry.
  virtual aVector normalAt(const aPoint& p) const = 0;
};
