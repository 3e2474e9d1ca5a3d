// The B-spline data procedural curves carry inline: 3D and 2D B-spline curves over the kit's
// NURBS curves, the summaries that keep only the knots of an approximation not stored, and the
// lists of parameters at which a procedural curve or surface is not smooth.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ge/interval.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/nurb_surface.h"
#include "kit/modeler/acis/acis_entity.h"
#include "kit/modeler/acis/acis_keywords.h"

namespace ACIS {

// The highest degree B-spline data read from a file may have.
inline constexpr int kMaxBsplineDegree = 25;

// A knot list as written: distinct values with their multiplicities.
struct KnotEntries {
  std::vector<double> values;
  std::vector<std::int32_t> multiplicities;
};

// The written entries of a kit knot vector: the end multiplicities one less, and any
// multiplicity above the degree split into entries of at most the degree (the excess first at
// the last knot, last elsewhere).
KnotEntries distinctKnotsForWrite(const QvGeKnotVector& knots, int degree);
void exportKnotEntries(StreamOut& out, const KnotEntries& entries);
// Reads a knot list into new knots (tolerance 1e-9), the end multiplicities one more. The
// counts are checked against the data left (code 3) before anything is sized by them; a
// negative multiplicity is code 3 too.
QvGeKnotVector importKnots(StreamIn& in, int degree);
// The same for the count entries of a list whose count was read before (and checked).
QvGeKnotVector importKnotEntries(StreamIn& in, std::int32_t count, int degree);

class BS_2_3_Curve {
 public:
  virtual ~BS_2_3_Curve() = default;

  // The definition from control points always given in 3D; see the classes.
  virtual void setDefinition(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                             const QvGeDoubleArray& weights, bool periodic) = 0;
  // Degree from 1 to 25, knots for one control point at least, weights not zero: else code 6.
  void importFields(StreamIn& in);
  // Code 6 below version 103.
  void exportFields(StreamOut& out);

  virtual int dimension() const = 0;
  virtual double parameterLength() const = 0;
  virtual int degree() const = 0;
  virtual const QvGeKnotVector& knots() const = 0;
  virtual double weightAt(int index) const = 0;
  virtual int controlPointCount() const = 0;
  virtual double startParameter() const = 0;
  virtual double endParameter() const = 0;
  virtual void exportControlPoints(StreamOut& out) const = 0;
  virtual double parameterOf(const QvGePoint3d& point) const = 0;

  // "nullbs" (no curve), "nurbs" (rational) or "nubs"; any other word leaves it unchanged.
  const std::string& kindName() const { return kindName_; }
  void setKindName(std::string_view name);
  bool isNull() const { return kindName_ == "nullbs"; }
  Enum::Bs_Form& closure() { return closure_; }
  const Enum::Bs_Form& closure() const { return closure_; }

 protected:
  std::string kindName_ = "nullbs";
  Enum::Bs_Form closure_;
};

// The members of a B-spline curve that only forward to its kit curve.
template <class KitCurve, int Dimension>
class BsCurveOf : public BS_2_3_Curve {
 public:
  int dimension() const override { return Dimension; }
  double parameterLength() const override;
  int degree() const override { return kit_.degree(); }
  const QvGeKnotVector& knots() const override { return kit_.knotVector(); }
  double weightAt(int index) const override { return kit_.weightAt(index); }
  int controlPointCount() const override { return kit_.controlPointCount(); }
  double startParameter() const override { return kit_.startParameter(); }
  double endParameter() const override { return kit_.endParameter(); }
  void exportControlPoints(StreamOut& out) const override;

  const KitCurve& kitCurve() const { return kit_; }

 protected:
  KitCurve kit_;
};

extern template class BsCurveOf<QvGeNurbCurve2d, 2>;
extern template class BsCurveOf<QvGeNurbCurve3d, 3>;

class BS3_Curve : public BsCurveOf<QvGeNurbCurve3d, 3> {
 public:
  BS3_Curve() = default;
  // A copy of the kit curve: "nurbs" when rational, closure periodic, closed (within 1e-10)
  // or open.
  explicit BS3_Curve(const QvGeNurbCurve3d& curve);
  // The kit curve's definition; the kind and closure stay.
  void setDefinition(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                     const QvGeDoubleArray& weights, bool periodic) override;
  // The kit curve's parameter of the point (tolerance 1e-8).
  double parameterOf(const QvGePoint3d& point) const override;
  QvGeNurbCurve3d& mutableKitCurve() { return kit_; }
};

class BS2_Curve : public BsCurveOf<QvGeNurbCurve2d, 2> {
 public:
  // x and y of the points; the kind by the kit curve's rationality, the closure periodic when
  // asked, closed when the ends meet (within 1e-10), else open.
  void setDefinition(int degree, const QvGeKnotVector& knots, const QvGePoint3dArray& points,
                     const QvGeDoubleArray& weights, bool periodic) override;
  // The number of control points, as the model has always answered for a 2D curve.
  double parameterOf(const QvGePoint3d&) const override { return controlPointCount(); }
};

// A B-spline surface over the kit's NURBS surface, with the closure and singularity of each
// direction as the file gives them. The word saying which directions are rational is kept as
// read, so a surface writes back what it read whatever the kit works out from its weights.
class BS3_Surface : public QvGeNurbSurface {
 public:
  BS3_Surface() = default;
  // A copy of the kit surface with the closure and singularity its property words report.
  explicit BS3_Surface(const QvGeNurbSurface& surface);
  // Degrees from 1 to 25, weights not zero, a direction word of a rational surface "both",
  // "u" or "v": else code 6.
  void importFields(StreamIn& in);
  // Code 3 below version 103.
  void exportFields(StreamOut& out) const;
  bool isNull() const { return uControlPointCount() == 0 || vControlPointCount() == 0; }
  const Enum::Bs_Form& uClosure() const { return closures_[0]; }
  const Enum::Bs_Form& vClosure() const { return closures_[1]; }
  const Enum::Bs_Sing& uSingularity() const { return singularities_[0]; }
  const Enum::Bs_Sing& vSingularity() const { return singularities_[1]; }
  // 0 outside the knots.
  double uKnotAt(int index) const;
  double vKnotAt(int index) const;

 private:
  // "both", "u" or "v": the word read, else the kit's rational directions.
  std::string rationalDirections() const;

  Enum::Bs_Form closures_[2];
  Enum::Bs_Sing singularities_[2];
  std::string rationalWord_;
};

// The knots of an approximating curve that is not stored.
class Summary_BS3_Curve {
 public:
  void importFields(StreamIn& in);
  void exportFields(StreamOut& out) const;
  std::int32_t count() const { return std::int32_t(values_.size()); }
  // 0 outside the values.
  double valueAt(std::int32_t index) const;
  // Keeps the leading values that fit; a negative count changes nothing.
  void resize(std::int32_t count);
  const std::vector<double>& values() const { return values_; }

 private:
  std::vector<double> values_;
};

// The knots of an approximating surface that is not stored, in u and in v.
class Summary_BS3_Surface {
 public:
  void importFields(StreamIn& in);
  void exportFields(StreamOut& out) const;
  void setValues(std::vector<double> u, std::vector<double> v);
  // The first to the last value of the direction asked (u: true), or of the other when the
  // direction has none; unbounded when neither has any.
  QvGeInterval range(bool u) const;

 private:
  std::vector<double> uValues_, vValues_;
};

// Three lists of parameters at which the curve or surface is not smooth, kept as read.
class Discontinuity_info : public BaseObject {
 public:
  using BaseObject::BaseObject;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  // Each list read only while goesOn answers that the data goes on (some writers end it
  // early; the lists not read are empty), written only while keep answers so.
  void importLists(StreamIn& in, const std::function<bool()>& goesOn);
  void exportLists(StreamOut& out, const std::function<bool()>& keep);
  const std::vector<double>& values(int list) const { return values_[list]; }
  void clear();

 private:
  std::vector<double> values_[3];
};

// A counted list of doubles, the count checked against the data left (code 3).
std::vector<double> importDoubles(StreamIn& in);

}  // namespace ACIS
