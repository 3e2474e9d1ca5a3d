// The procedural intersection curves an "intcurve" definition holds between braces. Every
// member but the helix starts its data with the same common block: the approximating B-spline
// curve (or its summary, or its bare range), the two surfaces the curve lies on, its curves in
// their parameter spaces and its discontinuities; the members' own data follow and are kept
// and written back. The model evaluates such a curve through its approximation only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "kit/modeler/acis/acis_bspline.h"
#include "kit/modeler/acis/acis_law.h"

namespace ACIS {

class CurveDef;
class SurfaceDef;

// The identifier of a member from version 21200 and the one before.
struct IntCurNames {
  const char* current;
  const char* old;
};

class Int_cur : public SubtypeObject {
 public:
  Int_cur(File& file, const IntCurNames& names);
  ~Int_cur() override;

  // The common block; the members read their own fields after it.
  void importFields(StreamIn& in) override;
  // Below version 500 the approximation is written whatever the level: code 6 when there is
  // none (a summary's is rebuilt first).
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  void resolveReferences() override;

  // The approximation when it holds a curve (a summary's rebuilt first when it can be); null
  // otherwise.
  const BS3_Curve* approximationCurve() const;
  // Makes the approximation a summary does not store (acis_intcurve_rebuild.cpp): the
  // surface's iso-parameter curve along a parameter-space curve that keeps one parameter
  // fixed, cut to that curve's extent and laid on the summary's values when their extents
  // agree. True when there is an approximation.
  bool rebuildApproximation() const;
  // Code 6 without an approximation.
  double parameterOf(const QvGePoint3d& point) const;
  // Last knot minus first knot of the approximation; 0 without one.
  double parameterLength() const;
  // Code 6 without an approximation; false when it has no knots.
  bool isClosed() const;
  // Installs the curve as the approximation at the level "full"; code 6 for none.
  void setApproximation(std::unique_ptr<BS3_Curve> curve);
  void setSurfaces(std::unique_ptr<SurfaceDef> first, std::unique_ptr<SurfaceDef> second);

  std::int32_t approxLevel() const { return approxLevel_.value(); }
  std::int32_t definitionVersion() const { return definitionVersion_; }
  const QvGeInterval& range() const { return range_; }
  const Summary_BS3_Curve& summary() const { return summary_; }
  const SurfaceDef* surface(int which) const { return (which == 1 ? surface1_ : surface2_).get(); }
  const BS2_Curve& pcurve(int which) const { return which == 1 ? pcurve1_ : pcurve2_; }
  double fitTolerance() const { return fitTolerance_; }

 protected:
  // The definition version a file below 21500 leaves.
  virtual std::int32_t defaultDefinitionVersion() const { return 21500; }
  void readDefinitionVersion(StreamIn& in);
  void writeDefinitionVersion(StreamOut& out) const;
  // The two surfaces and the two parameter-space curves, each followed by a line break.
  void readSurfacesAndPcurves(StreamIn& in);
  void writeSurfacesAndPcurves(StreamOut& out);

  const IntCurNames& names_;
  Enum::Save_Approx_Level approxLevel_{Enum::kApproxNone};
  std::int32_t definitionVersion_ = 21500;
  // Mutable: a summary's approximation is made on first use.
  mutable std::unique_ptr<BS3_Curve> approximation_;
  Summary_BS3_Curve summary_;
  double fitTolerance_ = 0.0;
  QvGeInterval range_{1e-12};
  bool rangeSpelled_ = false;
  Enum::Bs_BigForm closure_;
  std::unique_ptr<SurfaceDef> surface1_, surface2_;
  BS2_Curve pcurve1_, pcurve2_;
  KeptInterval storedRange_;
  Discontinuity_info discontinuities_;
  std::int32_t trailingValue_ = 0;
};

// The members' own fields are listed in the source with the classes.
class Exact_int_cur : public Int_cur {
 public:
  explicit Exact_int_cur(File& file);
  // A curve whose approximation is the kit curve, at the level "full".
  Exact_int_cur(File& file, const QvGeNurbCurve3d& curve);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

 private:
  KeptInterval exactRange_;  // from version 201
  Enum::IntCurveExtendType extendTypes_[2] = {Enum::IntCurveExtendType(4), Enum::IntCurveExtendType(4)};
};

// A member whose own fields are a few plain tokens or none: the surface it refers to, two
// offsets, an eye point, a view direction, the side of a blend a spring curve runs along.
class PlainFieldsIntCur : public Int_cur {
 public:
  struct Layout;
  PlainFieldsIntCur(File& file, const IntCurNames& names, const Layout& layout);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  bool onFirstSurface() const { return onFirstSurface_.value(); }
  // The side of a spring curve: 0 left, 1 middle, 2 right.
  std::int32_t side() const { return side_.value(); }

 private:
  void readSide(StreamIn& in);
  void writeSide(StreamOut& out) const;

  const Layout& layout_;
  Logical onFirstSurface_;
  Enum::LeftRightEdge side_{1};
  QvGeVector3d vector_;
  double values_[2] = {0.0, 0.0};
};

// A member built on another curve: the offset, subset, surface offset and projection curves.
class BaseCurveIntCur : public Int_cur {
 public:
  using Int_cur::Int_cur;
  ~BaseCurveIntCur() override;
  void resolveReferences() override;
  const CurveDef* baseCurve() const { return baseCurve_.get(); }

 protected:
  void readBaseCurve(StreamIn& in);
  void writeBaseCurve(StreamOut& out) const;

  std::unique_ptr<CurveDef> baseCurve_;
};

class Offset_int_cur : public BaseCurveIntCur {
 public:
  explicit Offset_int_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;

 private:
  double values_[2] = {0.0, 0.0};
  QvGeVector3d vector_;
  LawDef laws_[2];              // from version 202
  double oldValues_[2] = {0.0, 0.0};  // before version 202
};

class Subset_int_cur : public BaseCurveIntCur {
 public:
  explicit Subset_int_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

 private:
  Enum::CurveExtensionType extension_;
};

class Off_surf_int_cur : public BaseCurveIntCur {
 public:
  explicit Off_surf_int_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;

 private:
  KeptInterval ranges_[3];
  double values_[3] = {0.0, 0.0, 1.0};
};

class Proj_int_cur : public BaseCurveIntCur {
 public:
  explicit Proj_int_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  // What is written before version 21200: the base curve's range when bounded at both ends,
  // else the common range.
  QvGeInterval writtenRange() const;

 private:
  Logical onFirstSurface_;
};

class Law_int_cur : public Int_cur {
 public:
  explicit Law_int_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  double startParameter() const { return parameters_[0]; }
  double endParameter() const { return parameters_[1]; }
  LawDef& law() { return law_; }
  // The law curve of a helix: its range, its law, no further laws, the level "none".
  void becomeHelix(const QvGeInterval& range, std::string expression);

 private:
  double parameters_[2] = {0.0, 0.0};  // stored before version 500
  LawDef law_;
  std::vector<std::unique_ptr<LawDef>> laws_;
};

// A helix by its closed form; below version 20800 it is written as the law curve of its
// formula.
class Helix_int_cur : public Int_cur {
 public:
  explicit Helix_int_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;
  // The helix formula as a law expression.
  std::string lawExpression() const;
  // Zero pitch with zero growth, or radial vectors of no length: code 6 when read.
  const QvGeInterval& helixRange() const { return helixRange_; }

 protected:
  std::int32_t defaultDefinitionVersion() const override { return 20900; }

 private:
  void reset();

  QvGePoint3d rootPoint_;
  QvGeVector3d radialVector1_, radialVector2_, pitchVector_, axisDirection_;
  double radiusGrowth_ = 0.0;
  QvGeInterval helixRange_{1e-12};
};

// A new member of the file by its identifier (any case, either version's name); null when the
// identifier names none.
Int_cur* makeIntCur(File& file, std::string_view identifier);

}  // namespace ACIS
