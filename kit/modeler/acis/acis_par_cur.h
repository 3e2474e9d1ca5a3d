// The parameter-space curves a "pcurve" definition holds between braces: a 2D B-spline curve
// with the surface it lies on (explicit), the same with a law (law), or one of the two
// parameter-space curves of an intersection curve (implicit).
#pragma once

#include <memory>
#include <string_view>

#include "kit/modeler/acis/acis_bspline.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_law.h"

namespace ACIS {

class SurfaceDef;

class Par_cur : public SubtypeObject {
 public:
  using SubtypeObject::SubtypeObject;
  // The curve in the surface's parameter space, and that surface; null when there is none.
  virtual const BS2_Curve* paramCurve() const = 0;
  virtual const SurfaceDef* surface() const = 0;
};

// The curve, its fit tolerance and its surface.
class Exp_par_cur : public Par_cur {
 public:
  explicit Exp_par_cur(File& file);
  ~Exp_par_cur() override;
  void importFields(StreamIn& in) override;
  // Code 6 without a surface.
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return version >= 21200 ? "exp_par_cur" : "exppc"; }
  void resolveReferences() override;
  const BS2_Curve* paramCurve() const override { return &curve_; }
  const SurfaceDef* surface() const override { return surface_.get(); }
  BS2_Curve& mutableCurve() { return curve_; }
  void setSurface(std::unique_ptr<SurfaceDef> surface);
  void setFitTolerance(double tolerance) { fitTolerance_ = tolerance; }

 private:
  BS2_Curve curve_;
  double fitTolerance_ = 0.0;
  std::unique_ptr<SurfaceDef> surface_;
};

// An explicit curve followed by a law and the law's range as two doubles.
class Law_par_cur : public Exp_par_cur {
 public:
  explicit Law_par_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return version >= 21200 ? "law_par_cur" : "lawpc"; }
  void resolveReferences() override;
  const QvGeInterval& lawRange() const { return lawRange_; }

 private:
  LawDef law_;
  QvGeInterval lawRange_{1e-12};
};

// The data of an intcurve definition and which of its two surfaces the curve lies on.
class Imp_par_cur : public Par_cur {
 public:
  explicit Imp_par_cur(File& file);
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return version >= 21200 ? "imp_par_cur" : "imppc"; }
  void resolveReferences() override { intcurve_.resolveReferences(); }
  // The intersection curve's first (second) parameter-space curve and surface; null when the
  // intcurve holds no intersection curve.
  const BS2_Curve* paramCurve() const override;
  const SurfaceDef* surface() const override;
  bool onFirstSurface() const { return onFirstSurface_.value(); }

 private:
  const Int_cur* intersectionCurve() const;

  IntcurveDef intcurve_;
  Logical onFirstSurface_;
};

// A new member of the file by its identifier (any case, either version's name); null when the
// identifier names none.
Par_cur* makeParCur(File& file, std::string_view identifier);

}  // namespace ACIS
