// The geometry records of a SAT text: points, transforms, curves and surfaces with their
// fields as read and the curve and surface objects of the geometry library built on them.
#pragma once

#include <memory>

#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/geometry/sphere.h"
#include "toolkit/solids/geometry/torus.h"
#include "toolkit/solids/sat/sat_entity.h"

class acis_int_cur;
class c_NURBSCurve;
class acis_Vertex;
class acis_SplineSubtype;

// "point": a position; each one read widens the model's point box.
class acis_Point : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "point"; }

  aPoint position;
};

// "transform": rows 0 .. 2 the 3 x 3 part (then 0), row 3 the translation and the scale.
class acis_Transform : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  // The fields after the attribute pointer (also read inline from law data).
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "transform"; }

  double matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  bool rotate = false, reflect = false, shear = false;
};

// "straight-curve": root point and direction (as read, not normalised), and the line
// through them. Parameters are the line's; the record's own range is 0 .. 1.
class acis_Straight : public acis_Curve {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "straight"; }

  bool contains(const aPoint& p) const override { return line.contains(p); }
  const c_Curve* glentCurve() const override { return &line; }
  double getParameterOf(const aPoint& p) const override { return line.getParameterOf(p); }
  bool getPointAt(double t, aPoint& out) const override;
  bool isStraight() const override { return true; }
  double maxParam() const override { return 1; }
  double minParam() const override { return 0; }
  // t0 <= t <= t1 forward, t1 <= t <= t0 otherwise.
  bool paramInInterval(double t, double t0, double t1, bool forward) const override;
  // The line's unit direction, wherever p is.
  aVector tangentAt(const aPoint&) const override { return line.getDirection(); }

  aPoint root;
  aVector direction;
  c_Line line;
};

// "ellipse-curve": centre, normal, major axis and the minor-to-major ratio, and the
// ellipse of radii |major axis| and ratio x |major axis|. Parameters run from -pi to pi
// whatever the record's range.
class acis_Ellipse : public acis_Curve {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "ellipse"; }

  // The plane through the centre with the ellipse's normal.
  bool fitPlane(c_Plane& plane) const override { return getPlane(plane); }
  bool isClosed() const override { return true; }
  bool getPlane(c_Plane& plane) const override;
  bool contains(const aPoint& p) const override { return ellipse.contains(p); }
  const c_Curve* glentCurve() const override { return &ellipse; }
  double getParameterOf(const aPoint& p) const override { return ellipse.getParameterOf(p); }
  bool getPointAt(double t, aPoint& out) const override;
  double maxParam() const override { return kSolidPi; }
  double minParam() const override { return -kSolidPi; }
  bool paramInInterval(double t, double t0, double t1, bool forward) const override;
  // The ellipse's tangent at p's parameter.
  aVector tangentAt(const aPoint& p) const override { return ellipse.tangentAt(p); }

  aPoint centre;
  aVector normal, majorAxis;
  double ratio = 1;
  c_Ellipse ellipse;
};

// "intcurve-curve": a direction and the int_cur subtype (not owned; null when none was kept).
// The geometry is the subtype's 3D NURBS curve, or else its parameter curve on a surface.
// Without a subtype every answer is neutral and the parameter bounds are 999999 (minimum)
// and -999999 (maximum). No point comes from an evaluation outside a curve's domain.
class acis_Intcurve : public acis_Curve {
 public:
  // Answers of paramRangeBetween.
  enum RangeKind {
    kRangeBetweenVertices = 0,  // t0 .. t1 of the parameter curve, to be evaluated pointwise
    kRangeOfNurbsCurve = 1,     // t0 .. t1 on the 3D NURBS curve
    kRangeOfKnotList = 2,       // sample along the summary knots (beginSampling, nextSample)
    kNoRange = 3,               // nothing to draw
  };

  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "intcurve"; }

  // The subtype kept, when it is an int_cur of the subtype readers; else null.
  const acis_int_cur* intCurve() const;

  // The plane through the points at 0, 0.33 and 0.66 of the parameter range (the normal
  // from the first and last point around the middle one); false unless all three evaluate.
  bool fitPlane(c_Plane& plane) const override;
  bool isClosed() const override;
  bool contains(const aPoint& p) const override;
  const c_Curve* glentCurve() const override;
  double getParameterOf(const aPoint& p) const override;
  // On the 3D curve, else through the parameter curve onto its surface; false outside the
  // curve's domain and without geometry.
  bool getPointAt(double t, aPoint& out) const override;
  double maxParam() const override;
  double minParam() const override;
  // The subtype's range test, with t0 and t1 exchanged for a reversed intcurve.
  bool paramInInterval(double t, double t0, double t1, bool forward) const override;
  // The subtype's tangent, negated for a reversed intcurve.
  aVector tangentAt(const aPoint& p) const override;

  // The parameter range of the edge between two vertices (either may be null) into t0 and
  // t1, and how to draw it (RangeKind).
  int paramRangeBetween(const acis_Vertex* start, const acis_Vertex* end, double& t0, double& t1) const;
  // Starts a walk along the summary knots: each knot span gives its start knot and 10 points
  // inside it, the last knot closes the walk; each point is the surface's point at the
  // parameter curve's point. Samples that cannot be evaluated are passed over.
  void beginSampling() const;
  // The next sample of the walk; false once the knots are used up.
  bool nextSample(aPoint& out) const;

  acis_Subtype* mIntCurve = nullptr;
  bool reversed = false;

 private:
  // The parameter curve and its surface, when the subtype has them.
  bool parameterCurve(const c_NURBSCurve*& curve, const acis_Surface*& surface) const;
  // The surface's point at the parameter curve's point at t (both checked).
  bool pointOnSurface(double t, aPoint& out) const;

  struct Sampling {
    size_t position = 0;
    int counter = 0;
    double step = 0;
  };
  mutable Sampling sampling_;
};

// "pcurve": a form, the int_cur subtype of form 0 and two parameter offsets. From version 105
// the subtype is a braced one of the parser's (not owned); before, the record reads its
// "exppc" data itself and owns the subtype made.
class acis_Pcurve : public acis_Entity {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "pcurve"; }

  int form = 0;
  acis_Subtype* subtype = nullptr;
  std::unique_ptr<acis_Subtype> ownedSubtype;
  double offsets[2] = {0, 0};
};

// "plane-surface": root point, normal, u direction and sense.
class acis_Plane : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "plane"; }

  const c_Surface* glentSurface() const override { return &plane; }
  aVector normalAt(const aPoint& p) const override { return plane.normalAt(p); }

  aPoint root;
  aVector normal, uDirection;
  int sense = 2;  // 0 forward, 1 reversed, 3 undetermined
  c_Plane plane;
};

// "cone-surface": a base ellipse (owned), sine and cosine of the half angle, u scale, sense,
// and the surface they give (kConeFlatTolerance decides): a plane through the base centre
// when the cosine is nearly 0, a cylinder when the sine is, else a cone with its apex on the
// axis; elliptic when the base's radii differ by more than a thousandth of the major one.
class acis_Cone : public acis_Surface {
 public:
  static constexpr double kConeFlatTolerance = 0.006;

  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "cone"; }

  // The quadric, else the plane, else null.
  const c_Surface* glentSurface() const override;
  // The quadric's normal at p, else the plane's normal, else (0, 0, 0).
  aVector normalAt(const aPoint& p) const override;

  std::unique_ptr<acis_Ellipse> base;
  double sine = 0, cosine = 1, uScale = 1;
  int sense = 2;
  std::unique_ptr<c_Surface> quadric;  // c_Cone, c_EllCone, c_Cylinder or c_EllCylinder
  std::unique_ptr<c_Plane> plane;

 private:
  void buildSurface();
};

// "sphere-surface": centre, radius (as read), u direction at the origin, pole direction.
class acis_Sphere : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "sphere"; }

  const c_Surface* glentSurface() const override { return &sphere; }
  aVector normalAt(const aPoint& p) const override { return sphere.normalAt(p); }

  aPoint centre;
  double radius = 0;
  aVector uDirection, pole;
  int sense = 2;
  c_Sphere sphere;
};

// "torus-surface": centre, normal, major and minor radius (2 and 1 when they cannot be
// read), u direction, and the torus they give.
class acis_Torus : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "torus"; }

  const c_Surface* glentSurface() const override { return &torus; }
  aVector normalAt(const aPoint& p) const override { return torus.normalAt(p); }

  aPoint centre;
  aVector normal, uDirection = kXAxis;
  double majorRadius = 2, minorRadius = 1;
  int sense = 2;
  c_Torus torus;
};

// "spline-surface": the spl_sur subtype (not owned; null when none was kept). Its geometry
// is the subtype's NURBS surface; without one the answers are neutral.
class acis_Spline : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "spline"; }

  // The subtype kept, when it is a spl_sur of the subtype readers; else null.
  const acis_SplineSubtype* splineSurface() const;
  const c_Surface* glentSurface() const override;
  // The NURBS surface's point at (u, v); false without one.
  bool getPointAt(double u, double v, aPoint& out) const override;
  bool isRotSur() const override;
  const c_NURBSSurface* getNURBSSurface() const override;
  aVector normalAt(const aPoint& p) const override;

  acis_Subtype* splineSubtype = nullptr;
};
