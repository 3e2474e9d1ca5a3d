// The analytic surface definitions (plane, cone, sphere, torus, no surface) and the surface
// records around them. Every definition but the null one ends with its u and v ranges from
// version 106.
#pragma once

#include <memory>

#include "kit/ge/entity_kind.h"
#include "kit/ge/nurb_surface.h"
#include "kit/ge/plane.h"
#include "kit/modeler/acis/acis_geometry_rows.h"

namespace ACIS {

class Spl_sur;

class SurfaceDef : public GeometryDef {
 public:
  using GeometryDef::GeometryDef;
  // The kind of kit surface the definition stands for.
  virtual QvGeEntityKind kitKind() const = 0;
  // A new kit surface; null when the kit has none for it or the values make none.
  virtual std::unique_ptr<QvGeSurface> createKitSurface() const = 0;
  // The orthogonal projection of the point onto the surface; false when there is none.
  virtual bool projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const = 0;
  // The surface as a kit NURBS surface over the ranges (acis_surface_nurbs.cpp); false when
  // the definition cannot give one (a plane or cone needs the ranges it is cut to).
  virtual bool getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const = 0;

  const QvGeInterval& uRange() const { return intervals_[0]; }
  const QvGeInterval& vRange() const { return intervals_[1]; }
  void setRanges(const QvGeInterval& u, const QvGeInterval& v);
  void getRanges(QvGeInterval& u, QvGeInterval& v) const {
    u = intervals_[0];
    v = intervals_[1];
  }
  // Both ranges unbounded (tolerance 1e-12).
  void resetRanges();
};

class PlaneDef : public SurfaceDef {
 public:
  explicit PlaneDef(File& file);
  // Through the point with the unit normal and some u direction perpendicular to it.
  PlaneDef(File& file, const QvGePoint3d& root, const QvGeVector3d& normal);
  const char* keyword() const override { return "plane"; }
  std::span<const GeometryField> fields() const override;
  QvGeEntityKind kitKind() const override { return kPlane; }
  std::unique_ptr<QvGeSurface> createKitSurface() const override;
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const override;
  bool getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const override;
  QvGePoint3d root() const { return pointOf(vectors_[0]); }
  const QvGeVector3d& normal() const { return vectors_[1]; }
  const QvGeVector3d& uDirection() const { return vectors_[2]; }
  bool reversesV() const { return logicals_[0].value(); }
  void reverseNormal() { vectors_[1] = -vectors_[1]; }
  // Root, normal and u direction moved by the transform (the directions made unit again).
  void transformBy(const QvGeTransform3d& motion);

 private:
  // A zero u direction is replaced by one perpendicular to the normal.
  void afterImport(const StreamIn&) override;
};

// A cone over a base ellipse with the sine and cosine of its half angle; a sine of 0 makes it a
// cylinder, a cosine of 0 a plane.
class ConeDef : public SurfaceDef {
 public:
  explicit ConeDef(File& file);
  // The cylinder through the arc's whole ellipse (fromEllipse).
  ConeDef(File& file, const QvGeEllipArc3d& base);
  // The cylinder through the arc's whole ellipse: the ellipse as the base, an unbounded range,
  // sine 0, cosine 1, the u scale the major radius.
  void fromEllipse(const QvGeEllipArc3d& base);
  // The cone between the circle of radius r1 about p1 and that of r2 about p2, both of normal
  // n, the first the base (the circle about p1 as an ellipse): with h = |p1 - p2|, d = |r1 - r2|
  // and L = sqrt(d^2 + h^2), the cosine h / L when outward, else -h / L, the sine d / L when
  // (r1 > r2) differs from ((p2 - p1) . n > 0) exactly when outward, else -d / L; the u scale
  // the major radius. Code 1 for two circles that make no cone (L of 0).
  // The base's major axis runs along the reference direction (some perpendicular of n when
  // it is none or not across n).
  void fromCircles(const QvGePoint3d& p1, double r1, const QvGePoint3d& p2, double r2, const QvGeVector3d& n,
                   bool outward, const QvGeVector3d& reference = QvGeVector3d());
  const char* keyword() const override { return "cone"; }
  std::span<const GeometryField> fields() const override;
  QvGeEntityKind kitKind() const override;
  std::unique_ptr<QvGeSurface> createKitSurface() const override;
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const override;
  bool getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const override;
  QvGePoint3d centre() const { return pointOf(vectors_[0]); }
  const QvGeVector3d& axis() const { return vectors_[1]; }
  const QvGeVector3d& majorAxisVector() const { return vectors_[2]; }
  double ratio() const { return doubles_[0]; }
  double sineAngle() const { return doubles_[1]; }
  double cosineAngle() const { return doubles_[2]; }
  double uScale() const { return doubles_[3]; }
  bool isPlanar() const;
  // The two radii equal and the axes perpendicular (within 1e-8).
  bool hasCircularBase() const;

 private:
  // Files older than 400 have no u scale: the base's major radius.
  void afterImport(const StreamIn& in) override;
};

class SphereDef : public SurfaceDef {
 public:
  explicit SphereDef(File& file);
  // The sphere about the centre, its pole and reference direction (both normalised), over the
  // parameter ranges.
  void setGeometry(const QvGePoint3d& centre, double radius, const QvGeVector3d& reference, const QvGeVector3d& pole,
                   const QvGeInterval& u, const QvGeInterval& v);
  const char* keyword() const override { return "sphere"; }
  std::span<const GeometryField> fields() const override;
  QvGeEntityKind kitKind() const override { return kSphere; }
  std::unique_ptr<QvGeSurface> createKitSurface() const override;
  // False for the centre itself and for a sphere of no radius.
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const override;
  bool getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const override;
  QvGePoint3d centre() const { return pointOf(vectors_[0]); }
  double radius() const { return doubles_[0]; }
};

class TorusDef : public SurfaceDef {
 public:
  explicit TorusDef(File& file);
  // The torus about the centre and axis, the reference direction normalised, both angle
  // ranges 0 to 2 pi.
  void setGeometry(const QvGePoint3d& centre, const QvGeVector3d& axis, const QvGeVector3d& reference, double major,
                   double minor);
  const char* keyword() const override { return "torus"; }
  std::span<const GeometryField> fields() const override;
  QvGeEntityKind kitKind() const override { return kTorus; }
  std::unique_ptr<QvGeSurface> createKitSurface() const override;
  // False for a point on the axis, on the spine circle or of a torus of no radius.
  bool projectPoint(const QvGePoint3d& point, QvGePoint3d& onSurface) const override;
  bool getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const override;
  QvGePoint3d centre() const { return pointOf(vectors_[0]); }
  const QvGeVector3d& axis() const { return vectors_[1]; }
  double majorRadius() const { return doubles_[0]; }
  double minorRadius() const { return doubles_[1]; }
  const QvGeVector3d& referenceDirection() const { return vectors_[2]; }
  // The tube angles: -pi to pi, narrowed for a torus that passes through its own axis (a lemon
  // when the major radius is negative, an apple when it is positive).
  QvGeInterval tubeAngles() const;

 private:
  // A zero reference direction is replaced by one perpendicular to the axis.
  void afterImport(const StreamIn&) override;
};

// A procedural spline surface: the reversed logical (from version 103), the subtype and the
// ranges. Its kit surface is the subtype's B-spline surface: none while the subtype is of no
// class built.
class SplineDef : public SurfaceDef {
 public:
  explicit SplineDef(File& file);
  // An exact spline surface whose approximation is the kit surface.
  SplineDef(File& file, const QvGeNurbSurface& surface);
  const char* keyword() const override { return "spline"; }
  std::span<const GeometryField> fields() const override;
  QvGeEntityKind kitKind() const override { return kNurbSurface; }
  // A copy of the subtype's B-spline surface, its normal reversed with the record's; null when
  // none can be made.
  std::unique_ptr<QvGeSurface> createKitSurface() const override;
  bool projectPoint(const QvGePoint3d&, QvGePoint3d&) const override { return false; }
  bool getNurbSurface(QvGeNurbSurface& out, const QvGeInterval& u, const QvGeInterval& v) const override;
  bool isReversed() const { return logicals_[0].value(); }
  const Logical& reversedFlag() const { return logicals_[0]; }
  void setReversed(bool reversed) { logicals_[0].setValue(reversed); }
  // The subtype (the file's) installed; code 6 when the definition holds one.
  void setSubtype(SubtypeObject* subtype);
  // The subtype when it is of a class built; null otherwise.
  const Spl_sur* splineSurface() const;
};

// No surface: nothing in the file, not even the ranges.
class Null_surfaceDef : public SurfaceDef {
 public:
  using SurfaceDef::SurfaceDef;
  const char* keyword() const override { return "null_surface"; }
  std::span<const GeometryField> fields() const override { return {}; }
  QvGeEntityKind kitKind() const override { return kExternalBoundedSurface; }
  std::unique_ptr<QvGeSurface> createKitSurface() const override { return nullptr; }
  bool projectPoint(const QvGePoint3d&, QvGePoint3d&) const override { return false; }
  bool getNurbSurface(QvGeNurbSurface&, const QvGeInterval&, const QvGeInterval&) const override { return false; }
};

// A definition inline: the keyword, then the fields. Reading a keyword that names no surface
// definition fails with code 6.
std::unique_ptr<SurfaceDef> readSurfaceDef(File& file, StreamIn& in);
void writeSurfaceDef(SurfaceDef& definition, StreamOut& out);

class Surface : public GeometryRecord {
 public:
  using GeometryRecord::GeometryRecord;
  virtual SurfaceDef& definition() = 0;
  virtual const SurfaceDef& definition() const = 0;
  GeometryDef& geometry() override { return definition(); }
};

// The record of a definition class: its keyword followed by "-surface".
template <class Def>
class SurfaceRecord : public Surface {
 public:
  explicit SurfaceRecord(File& file) : Surface(file), definition_(file) {}
  template <class... Args>
  SurfaceRecord(File& file, Args&&... args) : Surface(file), definition_(file, std::forward<Args>(args)...) {}
  std::string typeName(std::int32_t) const override { return std::string(definition_.keyword()) + "-surface"; }
  Def& definition() override { return definition_; }
  const Def& definition() const override { return definition_; }

 private:
  Def definition_;
};

using Plane = SurfaceRecord<PlaneDef>;
using Cone = SurfaceRecord<ConeDef>;
using Sphere = SurfaceRecord<SphereDef>;
using Torus = SurfaceRecord<TorusDef>;
using Spline = SurfaceRecord<SplineDef>;

}  // namespace ACIS
