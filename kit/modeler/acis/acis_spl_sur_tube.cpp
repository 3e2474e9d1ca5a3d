// The spline surfaces swept along a spine: tubes, pipes (a tube whose circles take their angle
// zero from a second curve) and the line swept along a helix.
#include <cmath>
#include <numbers>

#include "kit/ge/circ_arc3d.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

constexpr double kRangeTolerance = 1e-12;
constexpr SplSurNames kTubeNames{"tubesur", "tubesur", false};
constexpr SplSurNames kPipeNames{"pipe_spl_sur", "pipesur", true};
constexpr SplSurNames kHelixNames{"helix_spl_line", "????", false};

// The curve's range, or from its start to its end where the range is not bounded.
QvGeInterval boundedRangeOf(const CurveDef* curve) {
  // A pipe read without a spine still gets a range here instead of a null access.
  if (curve == nullptr) return QvGeInterval(kRangeTolerance);
  if (curve->range().isBounded()) return curve->range();
  return QvGeInterval(curve->startParam(), curve->endParam(), kRangeTolerance);
}

}  // namespace

// ---- tubes: the common part, the radius, the spine

Tube_spl_sur::Tube_spl_sur(File& file) : Tube_spl_sur(file, kTubeNames) {}
Tube_spl_sur::Tube_spl_sur(File& file, const SplSurNames& names) : Spl_sur(file, names) {}
Tube_spl_sur::~Tube_spl_sur() = default;

void Tube_spl_sur::clearCurves() { spine_.reset(); }

// The common part leads in every version here, while a pipe starts with its radius and puts the
// common part last, so the pipe cannot reuse this method and overrides both directions.
void Tube_spl_sur::importFields(StreamIn& in) {
  clearCurves();
  readCommon(in);
  radius_ = in.readDouble();
  spine_ = readCurveDef(*owningFile(), in);
}

void Tube_spl_sur::exportFields(StreamOut& out) {
  // The spine is taken through required() before anything is written, so a missing one is met
  // ahead of the first token.
  CurveDef& spine = required(spine_);
  writeCommon(out);
  out.writeDouble(radius_);
  writeCurveDef(spine, out);
}

void Tube_spl_sur::resolveReferences() {
  if (spine_ != nullptr) spine_->resolveReferences();
}

// ---- pipes: the radius, the spine, the zero curve, the angles, then the common part from 500

Pipe_spl_sur::Pipe_spl_sur(File& file) : Tube_spl_sur(file, kPipeNames) {
  angleRange_.interval = QvGeInterval(kRangeTolerance);
}

// Both curves go together, so a second import that fails midway cannot leave the old zero curve
// beside a new spine.
void Pipe_spl_sur::clearCurves() {
  Tube_spl_sur::clearCurves();
  zeroCurve_.reset();
}

void Pipe_spl_sur::importFields(StreamIn& in) {
  clearCurves();
  radius_ = in.readDouble();
  spine_ = readCurveDef(*owningFile(), in);
  zeroCurve_ = readCurveDef(*owningFile(), in);
  angleRange_.read(in);
  // From 500 on the common part follows the angles and ends the record's fields. Below that there
  // is none, and the ranges have to be derived from what was just read.
  if (in.version() >= 500) return readCommon(in);
  // The first parameter runs over the angles and the second along the spine, the one sectionCurve
  // takes its parameter from. This must come after the spine has been read, as its range is used
  // here.
  ranges_[0] = angleRange_;
  ranges_[1] = KeptInterval{boundedRangeOf(spine_.get()), false};
  readDiscontinuities(in);
}

void Pipe_spl_sur::exportFields(StreamOut& out) {
  // Both curves are asked for before the radius goes out, so the check precedes any output.
  CurveDef& spine = required(spine_);
  CurveDef& zero = required(zeroCurve_);
  out.writeDouble(radius_).newLine();
  writeCurveDef(spine, out);
  out.newLine();
  writeCurveDef(zero, out);
  out.newLine();
  angleRange_.write(out);
  if (out.version() >= 500) return writeCommon(out);
  // The line break belongs to the layout from 300 to 499; it separates the angles from the
  // discontinuities and carries no value.
  if (out.version() >= 300) out.newLine();
  writeDiscontinuities(out);
}

void Pipe_spl_sur::resolveReferences() {
  Tube_spl_sur::resolveReferences();
  if (zeroCurve_ != nullptr) zeroCurve_->resolveReferences();
}

// Builds the circle of the pipe at one spine parameter: its plane is normal to the spine, and its
// angle zero points to the zero curve's point at the same parameter. A null result means that no
// circle is defined there.
std::unique_ptr<QvGeNurbCurve3d> Pipe_spl_sur::sectionCurve(const QvGeNurbCurve3d& spine, double parameter) const {
  const std::unique_ptr<QvGeNurbCurve3d> zero = profileForm(zeroCurve_.get(), vRange(), true);
  if (zero == nullptr) return nullptr;
  QvArray<QvGeVector3d> derivatives;
  const QvGePoint3d centre = spine.evaluateDerivatives(parameter, 1, derivatives);
  // Without a tangent there is no plane for the circle, and unitCopy below would have no direction
  // to scale.
  if (derivatives.length() < 1 || derivatives[0].isZeroWithin()) return nullptr;
  // A negative radius turns the normal round, which reverses the sense of the angles, and the
  // circle itself then takes the absolute radius.
  const QvGeVector3d normal = (radius_ < 0.0 ? -derivatives[0] : derivatives[0]).unitCopy();
  const QvGeVector3d towardsZero = zero->evaluatePoint(parameter) - centre;
  // Takes out the part along the normal so that the reference lies in the circle's plane. With the
  // centre at the origin, tangent (0,0,2), radius -1 and zero point (3,0,5), the normal is
  // (0,0,-1), the dot product -5 and the reference (3,0,0).
  const QvGeVector3d reference = towardsZero - normal * towardsZero.dot(normal);
  // The zero point lies on the spine's tangent line, so it gives no direction for angle zero.
  if (reference.isZeroWithin()) return nullptr;
  const QvGeInterval& angles = angleRange();
  // An open end falls back to half a turn on its side, so a range open at both ends gives the full
  // circle from -pi to pi.
  const double from = angles.isBoundedBelow() ? angles.lowerBound() : -std::numbers::pi;
  const double to = angles.isBoundedAbove() ? angles.upperBound() : std::numbers::pi;
  if (!(to > from)) return nullptr;
  const QvGeCircArc3d circle(centre, normal, reference, std::fabs(radius_), from, to);
  auto section = std::make_unique<QvGeNurbCurve3d>();
  section->setFromEllipArc(QvGeEllipArc3d(circle), 1);
  return section;
}

// The base class's approximation is preferred. Only when it gives none is the surface skinned from
// the sections along the spine, which needs both curves, so a missing one answers false.
bool Pipe_spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  if (Spl_sur::makeApproximation(target)) return true;
  if (zeroCurve_ == nullptr) return false;
  const std::unique_ptr<QvGeNurbCurve3d> spine = profileForm(spine_.get(), vRange(), true);
  return spine != nullptr && skinAlongSpine(*this, *spine, target);
}

// ---- a line along a helix

Helix_spl_line::Helix_spl_line(File& file) : Spl_sur(file, kHelixNames) {
  helixRange_.interval = QvGeInterval(kRangeTolerance);
  definitionVersion_ = defaultDefinitionVersion();
}

Helix_spl_line::~Helix_spl_line() = default;

std::string Helix_spl_line::typeName(std::int32_t version) const {
  return version >= 21200 ? kHelixNames.current : kHelixNames.old;
}

void Helix_spl_line::importFields(StreamIn& in) {
  // All the surfaces are dropped before the first read, so that an import which throws midway
  // leaves none from an earlier one.
  for (std::unique_ptr<SurfaceDef>& surface : surfaces_) surface.reset();
  readRanges(in);
  helixRange_.read(in);
  root_ = in.readPosition();
  for (QvGeVector3d& axis : axes_) axis = in.readVector();
  value_ = in.readDouble();
  vector_ = in.readVector();
  // Both surfaces are read before either parameter curve, and vector2_ comes last; exportFields
  // writes them in this same order.
  for (std::unique_ptr<SurfaceDef>& surface : surfaces_) surface = readSurfaceDef(*owningFile(), in);
  for (BS2_Curve& curve : pcurves_) curve.importFields(in);
  vector2_ = in.readVector();
}

void Helix_spl_line::exportFields(StreamOut& out) {
  // No older version knows the surface.
  if (out.version() < 21200) raise(ErrorCode::kBadData);
  // Both surfaces are taken before the ranges are written, so neither is first found missing in
  // the middle of the record.
  SurfaceDef& first = required(surfaces_[0]);
  SurfaceDef& second = required(surfaces_[1]);
  for (const KeptInterval& range : ranges_) {
    range.write(out);
    out.newLine();
  }
  helixRange_.write(out);
  out.newLine().writePosition(root_).newLine();
  for (const QvGeVector3d& axis : axes_) out.writeVector(axis).newLine();
  out.writeDouble(value_).newLine().writeVector(vector_).newLine();
  writeSurfaceDef(first, out);
  writeSurfaceDef(second, out);
  for (BS2_Curve& curve : pcurves_) curve.exportFields(out);
  out.newLine().writeVector(vector2_);
}

void Helix_spl_line::resolveReferences() {
  for (const std::unique_ptr<SurfaceDef>& surface : surfaces_) {
    if (surface != nullptr) surface->resolveReferences();
  }
}

}  // namespace ACIS
