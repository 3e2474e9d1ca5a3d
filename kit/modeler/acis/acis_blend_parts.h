// The pieces an edge or vertex blend surface writes inside its record: the supports an edge
// blend touches, its cross section and variable radii, and the boundaries of a vertex blend.
// None is a record or a subtype of its own; the owner reads and writes each inline, its
// keyword (where it has one) first.
#pragma once

#include <memory>
#include <string_view>

#include "kit/ge/point3d.h"
#include "kit/modeler/acis/acis_bspline.h"
#include "kit/modeler/acis/acis_entity.h"
#include "kit/modeler/acis/acis_keywords.h"

namespace ACIS {

class CurveDef;
class SurfaceDef;

// A keyword below a version and from it.
struct VersionedKeyword {
  const char* before;
  const char* from;
  std::int32_t version;
  const char* at(std::int32_t target) const { return target >= version ? from : before; }
};

// What an edge blend touches: a surface, a curve and parameter-space curves, a point; from
// version 21200 two more parameter-space curves around a long.
class BlendSupport : public BaseObject {
 public:
  BlendSupport(File& file, const VersionedKeyword& keyword);
  ~BlendSupport() override;
  const char* keyword(std::int32_t version) const { return keyword_.at(version); }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences();
  // The point where the blend's ball touches the support for the spine point at the spine
  // parameter given; false when the support gives none.
  virtual bool contactPoint(const QvGePoint3d& point, double parameter, QvGePoint3d& contact) const = 0;

 protected:
  const VersionedKeyword& keyword_;
  std::unique_ptr<SurfaceDef> surface_;
  std::unique_ptr<CurveDef> curve_;
  BS2_Curve uvCurves_[3];
  QvGePoint3d point_;
  std::int32_t value_ = 0;
};

// A surface: the point of the spline's B-spline surface at the parameter-space curve's point,
// or the point's projection onto any other surface.
class BlendSupport_sur : public BlendSupport {
 public:
  explicit BlendSupport_sur(File& file);
  bool contactPoint(const QvGePoint3d& point, double parameter, QvGePoint3d& contact) const override;
};

// A curve: the point's nearest point on it.
class BlendSupport_cur : public BlendSupport {
 public:
  explicit BlendSupport_cur(File& file);
  bool contactPoint(const QvGePoint3d& point, double parameter, QvGePoint3d& contact) const override;
};

// The zero-radius, cos and point supports: no contact point.
class BlendSupport_zro : public BlendSupport {
 public:
  explicit BlendSupport_zro(File& file);
  bool contactPoint(const QvGePoint3d&, double, QvGePoint3d&) const override { return false; }

 protected:
  BlendSupport_zro(File& file, const VersionedKeyword& keyword) : BlendSupport(file, keyword) {}
};

class BlendSupport_cos : public BlendSupport_zro {
 public:
  explicit BlendSupport_cos(File& file);
};

class BlendSupport_pnt : public BlendSupport_zro {
 public:
  explicit BlendSupport_pnt(File& file);
};

// A support inline: its keyword as a counted string (either version's, any case), then its
// fields; code 6 for a keyword of no support.
std::unique_ptr<BlendSupport> readBlendSupport(File& file, StreamIn& in);
void writeBlendSupport(BlendSupport& support, StreamOut& out);

// A radius varying along a blend: whether it is calibrated and two values; the kinds add theirs.
class Var_Radius : public BaseObject {
 public:
  explicit Var_Radius(File& file);
  virtual const char* keyword() const { return "var_radius"; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

 protected:
  virtual void readOwn(StreamIn&) {}
  virtual void writeOwn(StreamOut&) {}

 private:
  Logical calibrated_;
  double values_[2] = {0.0, 0.0};
};

// Two end values after the base fields.
class Var_rad_two_ends : public Var_Radius {
 public:
  using Var_Radius::Var_Radius;
  const char* keyword() const override { return "two_ends"; }

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  double ends_[2] = {0.0, 0.0};
};

// Six values and a side, without the base fields.
class Var_rad_rot_ellipse : public Var_Radius {
 public:
  explicit Var_rad_rot_ellipse(File& file);
  const char* keyword() const override { return "elliptical"; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

 private:
  double values_[6] = {0, 0, 0, 0, 0, 0};
  Logical left_;
};

// A width after the base fields.
class Var_rad_fixed_width : public Var_Radius {
 public:
  using Var_Radius::Var_Radius;
  const char* keyword() const override { return "fixed_width"; }

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  double width_ = 0.0;
};

// A parameter-space curve after the base fields.
class Var_rad_functional : public Var_Radius {
 public:
  using Var_Radius::Var_Radius;
  const char* keyword() const override { return "functional"; }

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  BS2_Curve radius_;
};

// A radius inline: its keyword (any case), then its fields; code 6 for a keyword of no kind.
std::unique_ptr<Var_Radius> readVarRadius(File& file, StreamIn& in);
void writeVarRadius(Var_Radius& radius, StreamOut& out);

// The cross section of an edge blend: its form; two thumbweights, or for a rounded chamfer
// whether it has a radius and the radius.
class Var_Cross_Section : public BaseObject {
 public:
  explicit Var_Cross_Section(File& file);
  ~Var_Cross_Section() override;
  void importFields(StreamIn& in) override;
  // The forms "rot_ellipse" and "g2_continuous" cannot be written: code 2.
  void exportFields(StreamOut& out) override;
  std::int32_t form() const { return form_.value(); }

 private:
  Enum::Cross_Section_Form form_;
  double thumbweights_[2] = {0.0, 0.0};
  Logical hasRadius_;
  std::unique_ptr<Var_Radius> chamferRadius_;
};

// A boundary of a vertex blend: its common fields (at version 105 the value alone), then the
// kind's own.
class BdyGeom : public BaseObject {
 public:
  BdyGeom(File& file, const VersionedKeyword& keyword);
  ~BdyGeom() override;
  const char* keyword(std::int32_t version) const { return keyword_.at(version); }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  virtual void resolveReferences() {}

 protected:
  virtual void readOwn(StreamIn& in) = 0;
  virtual void writeOwn(StreamOut& out) = 0;

 private:
  const VersionedKeyword& keyword_;
  Logical cross_;
  QvGeVector3d vector_;
  Logical smooth_[2];
  double value_ = 0.0;
};

// A circular boundary: its curve, then by version the old fields or the section type and what
// the type brings, two values and a sense.
class BdyGeom_Circle : public BdyGeom {
 public:
  explicit BdyGeom_Circle(File& file);
  ~BdyGeom_Circle() override;
  void resolveReferences() override;

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  std::unique_ptr<CurveDef> curve_;
  std::int32_t oldLongs_[3] = {0, 0, 0};  // the two of version 106, the kind below 200
  Enum::SfType sectionType_;
  QvGePoint3d point_;
  BS2_Curve pipeCurve_;
  Logical pipeSense_;
  double pipeValue_ = 0.0;
  QvGeVector3d twists_[2];
  double values_[2] = {0.0, 0.0};
  Logical sense_;
};

class BdyGeom_Plane : public BdyGeom {
 public:
  explicit BdyGeom_Plane(File& file);
  ~BdyGeom_Plane() override;
  void resolveReferences() override;

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  QvGeVector3d vector_;
  double values_[2] = {0.0, 0.0};
  std::unique_ptr<CurveDef> curve_;
};

class BdyGeom_DegPoint : public BdyGeom {
 public:
  explicit BdyGeom_DegPoint(File& file);

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  QvGeVector3d vectors_[3];
};

class BdyGeom_PCurve : public BdyGeom {
 public:
  explicit BdyGeom_PCurve(File& file);
  ~BdyGeom_PCurve() override;
  void resolveReferences() override;

 protected:
  void readOwn(StreamIn& in) override;
  void writeOwn(StreamOut& out) override;

 private:
  std::unique_ptr<SurfaceDef> surface_;
  BS2_Curve uv_;
  Logical sense_;
  double value_ = 0.0;
};

// A boundary inline: its keyword (word or digit, any case), then its fields; code 6 for a
// keyword of no boundary.
std::unique_ptr<BdyGeom> readBdyGeom(File& file, StreamIn& in);
void writeBdyGeom(BdyGeom& boundary, StreamOut& out);

}  // namespace ACIS
