// The geometry records of a SAT text as read: points, transforms, curves and surfaces with
// their fields (the curve and surface objects built on them live in the geometry library).
#pragma once

#include <memory>

#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/sat/sat_entity.h"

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

// "straight-curve": root point and direction (as read, not normalised).
class acis_Straight : public acis_Curve {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "straight"; }

  aPoint root;
  aVector direction;
};

// "ellipse-curve": centre, normal, major axis and the minor-to-major ratio.
class acis_Ellipse : public acis_Curve {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "ellipse"; }

  aPoint centre;
  aVector normal, majorAxis;
  double ratio = 1;
};

// "intcurve-curve": a direction and the int_cur subtype (not owned; null when none was kept).
class acis_Intcurve : public acis_Curve {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "intcurve"; }

  acis_Subtype* mIntCurve = nullptr;
  bool reversed = false;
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

  aPoint root;
  aVector normal, uDirection;
  int sense = 2;  // 0 forward, 1 reversed, 3 undetermined
};

// "cone-surface": a base ellipse (owned), sine and cosine of the half angle, u scale, sense.
class acis_Cone : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "cone"; }

  std::unique_ptr<acis_Ellipse> base;
  double sine = 0, cosine = 1, uScale = 1;
  int sense = 2;
};

// "sphere-surface": centre, radius (as read), u direction at the origin, pole direction.
class acis_Sphere : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "sphere"; }

  aPoint centre;
  double radius = 0;
  aVector uDirection, pole;
  int sense = 2;
};

// "torus-surface": centre, normal, major and minor radius, u direction.
class acis_Torus : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "torus"; }

  aPoint centre;
  aVector normal, uDirection;
  double majorRadius = 0, minorRadius = 0;
  int sense = 2;
};

// "spline-surface": the spl_sur subtype (not owned; null when none was kept).
class acis_Spline : public acis_Surface {
 public:
  bool readData(satParser& parser) override;
  bool readFields(satParser& parser);
  void print(std::ostream& out) const override;
  std::string typeName() const override { return "spline"; }

  acis_Subtype* splineSubtype = nullptr;
};
