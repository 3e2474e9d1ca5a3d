// The curve definitions (straight line, ellipse, a curve shrunk to a point, no curve) and the
// curve records around them. A definition also stands inline inside other objects, written
// as its keyword and its fields.
#pragma once

#include <memory>

#include "kit/ge/curve3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/acis/acis_geometry_rows.h"

namespace ACIS {

// The whole kit ellipse of a centre, a normal, a major axis (its length the major radius) and
// the ratio of the radii; code 6 when the axes are zero or parallel or the radii not finite.
QvGeEllipArc3d wholeEllipse(const QvGePoint3d& centre, const QvGeVector3d& normal, const QvGeVector3d& majorAxis,
                            double ratio);

class CurveDef : public GeometryDef {
 public:
  using GeometryDef::GeometryDef;
  virtual QvGePoint3d evaluatePoint(double parameter) const = 0;
  QvGePoint3d startPoint() const { return evaluatePoint(startParam()); }
  QvGePoint3d endPoint() const { return evaluatePoint(endParam()); }
  virtual double startParam() const = 0;
  virtual double endParam() const = 0;
  virtual bool isClosed() const = 0;
  // The parameter length of one turn; 0 for a curve that does not repeat.
  virtual double period() const = 0;
  virtual double paramOf(const QvGePoint3d& point) const = 0;
  // A new kit curve limited to the interval when it is bounded; null when there is none.
  virtual std::unique_ptr<QvGeCurve3d> createKitCurve(const QvGeInterval& interval) const = 0;

  const QvGeInterval& range() const { return intervals_[0]; }
  void setRange(const QvGeInterval& range) { intervals_[0] = range; }
};

// The line root + t * direction; the direction is kept as read.
class StraightDef : public CurveDef {
 public:
  explicit StraightDef(File& file);
  StraightDef(File& file, const QvGePoint3d& root, const QvGeVector3d& direction);
  const char* keyword() const override { return "straight"; }
  std::span<const GeometryField> fields() const override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  double startParam() const override;
  double endParam() const override;
  bool isClosed() const override { return false; }
  double period() const override { return 0.0; }
  // Code 6 for a line without direction.
  double paramOf(const QvGePoint3d& point) const override;
  std::unique_ptr<QvGeCurve3d> createKitCurve(const QvGeInterval& interval) const override;
  QvGePoint3d root() const { return pointOf(vectors_[0]); }
  const QvGeVector3d& direction() const { return vectors_[1]; }
  void setLine(const QvGePoint3d& root, const QvGeVector3d& direction);
  // A new definition of the same keyword in the file, with the line and the range copied.
  std::unique_ptr<StraightDef> copyInline(File& file) const;
};

// An ellipse by centre, normal, major axis (its length the major radius) and the ratio of the
// minor radius to it; parameters are angles, a whole turn from 0.
class EllipseDef : public CurveDef {
 public:
  explicit EllipseDef(File& file);
  // The whole ellipse of the arc, with an unbounded range.
  EllipseDef(File& file, const QvGeEllipArc3d& arc);
  const char* keyword() const override { return "ellipse"; }
  std::span<const GeometryField> fields() const override;
  QvGePoint3d evaluatePoint(double parameter) const override { return ellipse().evaluatePoint(parameter); }
  double startParam() const override { return 0.0; }
  double endParam() const override;
  bool isClosed() const override { return true; }
  double period() const override;
  double paramOf(const QvGePoint3d& point) const override { return ellipse().parameterOf(point); }
  std::unique_ptr<QvGeCurve3d> createKitCurve(const QvGeInterval& interval) const override;

  QvGeEllipArc3d ellipse() const { return wholeEllipse(centre(), normalAsRead(), majorAxisVector(), ratio()); }
  QvGePoint3d centre() const { return pointOf(vectors_[0]); }
  const QvGeVector3d& normalAsRead() const { return vectors_[1]; }
  const QvGeVector3d& majorAxisVector() const { return vectors_[2]; }
  double ratio() const { return doubles_[0]; }
};

class BS3_Curve;
class Int_cur;

// An intersection curve: the reversed logical, a procedural subtype (from version 103; the
// reader and the writer fail with code 6 below it) and the range. It answers through the
// approximating B-spline curve of its subtype: code 6 when the subtype is no intersection
// curve or (for the parameter range) has no approximation. Points are not offered (code 5).
class IntcurveDef : public CurveDef {
 public:
  explicit IntcurveDef(File& file);
  // An exact curve over the kit curve's interval, forward, its approximation the kit curve.
  IntcurveDef(File& file, const QvGeNurbCurve3d& curve);
  // A curve sharing the other's subtype, unbounded, reversed or not.
  IntcurveDef(File& file, const IntcurveDef& sharing, bool reversed);
  const char* keyword() const override { return "intcurve"; }
  std::span<const GeometryField> fields() const override;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  QvGePoint3d evaluatePoint(double parameter) const override;
  // The first and last knot of the approximation.
  double startParam() const override;
  double endParam() const override;
  bool isClosed() const override;
  // The approximation's knot range; 0 without one.
  double period() const override;
  // A reversed curve answers on the reversed approximation.
  double paramOf(const QvGePoint3d& point) const override;
  // A copy of nurbCurve, its interval set when the one given is bounded; null without one or
  // when the subtype is no intersection curve.
  std::unique_ptr<QvGeCurve3d> createKitCurve(const QvGeInterval& interval) const override;
  // The approximation's kit curve, reversed when the definition is; null without one; code 6
  // when the subtype is no intersection curve.
  std::unique_ptr<QvGeNurbCurve3d> nurbCurve() const;
  bool isReversed() const { return logicals_[0].value(); }
  // Code 6 when the subtype is none.
  const Int_cur& intersectionCurve() const;

 private:
  const BS3_Curve& approximation() const;
};

// A curve shrunk to a point: it answers no point or parameter (code 5).
class Degenerate_curveDef : public CurveDef {
 public:
  using CurveDef::CurveDef;
  const char* keyword() const override { return "degenerate_curve"; }
  std::span<const GeometryField> fields() const override;
  QvGePoint3d evaluatePoint(double) const override;
  double startParam() const override;
  double endParam() const override;
  bool isClosed() const override { return false; }
  double period() const override;
  double paramOf(const QvGePoint3d&) const override;
  std::unique_ptr<QvGeCurve3d> createKitCurve(const QvGeInterval&) const override { return nullptr; }
  QvGePoint3d point() const { return pointOf(vectors_[0]); }
};

// No curve: the origin over the parameters 0 to 1, closed with period 1; nothing in the file.
class Null_curveDef : public CurveDef {
 public:
  using CurveDef::CurveDef;
  const char* keyword() const override { return "null_curve"; }
  std::span<const GeometryField> fields() const override { return {}; }
  QvGePoint3d evaluatePoint(double) const override { return {}; }
  double startParam() const override { return 0.0; }
  double endParam() const override { return 1.0; }
  bool isClosed() const override { return true; }
  double period() const override { return 1.0; }
  double paramOf(const QvGePoint3d&) const override;
  std::unique_ptr<QvGeCurve3d> createKitCurve(const QvGeInterval&) const override { return nullptr; }
};

// A definition inline: the keyword, then the fields. Reading a keyword that names no curve
// definition fails with code 6.
std::unique_ptr<CurveDef> readCurveDef(File& file, StreamIn& in);
void writeCurveDef(CurveDef& definition, StreamOut& out);

// The kit curve as a NURBS curve: a copy of a NURBS curve, the rational form of an elliptic
// arc, the degree-1 form of a line segment; false for any other kind.
bool nurbFormOf(const QvGeCurve3d& curve, QvGeNurbCurve3d& out);

class Curve;
// A new curve record in the file for a kit line segment, circular or elliptic arc, or NURBS
// curve (an exact intersection curve); code 2 for any other kind.
Curve* curveFromKitCurve(File& file, const QvGeCurve3d& curve);

// The kinds a curve record reports.
enum class CurveKind : std::int32_t { kStraight = 0, kEllipse = 1, kIntcurve = 2 };

class Curve : public GeometryRecord {
 public:
  using GeometryRecord::GeometryRecord;
  virtual CurveDef& definition() = 0;
  virtual const CurveDef& definition() const = 0;
  virtual CurveKind curveKind() const = 0;
  GeometryDef& geometry() override { return definition(); }
};

// The record of a definition class: its keyword followed by "-curve".
template <class Def, CurveKind Kind>
class CurveRecord : public Curve {
 public:
  explicit CurveRecord(File& file) : Curve(file), definition_(file) {}
  template <class... Args>
  CurveRecord(File& file, Args&&... args) : Curve(file), definition_(file, std::forward<Args>(args)...) {}
  std::string typeName(std::int32_t) const override { return std::string(definition_.keyword()) + "-curve"; }
  Def& definition() override { return definition_; }
  const Def& definition() const override { return definition_; }
  CurveKind curveKind() const override { return Kind; }

 private:
  Def definition_;
};

using Straight = CurveRecord<StraightDef, CurveKind::kStraight>;
using Ellipse = CurveRecord<EllipseDef, CurveKind::kEllipse>;
using Intcurve = CurveRecord<IntcurveDef, CurveKind::kIntcurve>;

}  // namespace ACIS
