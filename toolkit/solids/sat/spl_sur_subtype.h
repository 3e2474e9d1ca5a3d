// The spl_sur subtype of spline surfaces: the approximating NURBS surface of exact, net,
// blend, skin and sweep surfaces (the rest of their data is read past), and for a surface of
// revolution its profile curve and axis. Offset, pipe, sum and vertex-blend surfaces keep
// nothing.
#pragma once

#include <memory>
#include <string>

#include "toolkit/solids/geometry/nurbs_surface.h"
#include "toolkit/solids/geometry/revolution_surface.h"
#include "toolkit/solids/sat/spline_subtype.h"

class SubtypeReader;

class acis_spl_sur : public acis_SplineSubtype {
 public:
  explicit acis_spl_sur(std::string kindWord) : kind(std::move(kindWord)) {}

  void print(std::ostream& out) const override;
  // Reads the data after the kind word; false when it stopped early (a warning was written,
  // or the text failed).
  bool readData(satParser& parser);

  const c_NURBSSurface* nurbsSurface() const override { return nurbs.get(); }
  const c_Surface* glentSurface() const override { return nurbs.get(); }
  bool surfacePointAt(double u, double v, aPoint& out) const override;
  bool isRotSur() const override { return profile != nullptr; }
  // A surface of revolution's normal, else the NURBS surface's, else (0, 0, 0).
  aVector normalAt(const aPoint& p) const override;

  // Surfaces of revolution (rotsur): the iso-curves, one meridian, the parallel through p;
  // none without a profile.
  int isolines(int count, CurveList& out) const;
  std::unique_ptr<c_Curve> meridianAt(double angle) const;
  std::unique_ptr<c_Circle> parallelThrough(const aPoint& p) const;

  std::string kind;
  std::unique_ptr<c_NURBSSurface> nurbs;
  std::unique_ptr<acis_Curve> profile;
  std::unique_ptr<RevolutionSurface> revolution;

 private:
  // The data of each kind (the common data included); false when the reading stopped.
  bool readCommonData(SubtypeReader& reader);
  bool readNetData(SubtypeReader& reader);
  bool readBlendData(SubtypeReader& reader);
  bool readRevolutionData(SubtypeReader& reader);
  bool readSkinData(SubtypeReader& reader);
  bool readSweepData(SubtypeReader& reader);
};

// The spl_sur kind words (each makes an acis_spl_sur that reads its data).
inline constexpr const char* kSplineSurfaceKinds[] = {"exactsur", "netsur",  "offsur",  "pipesur",  "rbblnsur",
                                                      "rotsur",   "skinsur", "sumsur",  "sweepsur", "vertexblendsur"};
// The int_cur kind words.
inline constexpr const char* kIntersectionCurveKinds[] = {
    "bldcur",     "blndsprngcur", "exactcur",     "exppc",    "lawintcur", "offintcur", "offsetintcur",
    "offsurfintcur", "parcur",    "projcur",      "subsetintcur", "surfcur", "surfintcur"};
