// The spline surfaces built on a profile or another surface: cylinders (a profile along a
// direction), rotation surfaces (a profile about an axis), offsets of a surface, and law
// surfaces.
#include <cmath>
#include <numbers>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"

namespace ACIS {

namespace {

constexpr double kRangeTolerance = 1e-12;
constexpr SplSurNames kCylNames{"cyl_spl_sur", "cylsur", true};
constexpr SplSurNames kRotNames{"rot_spl_sur", "rotsur", true};
constexpr SplSurNames kOffNames{"off_spl_sur", "offsur", true};
constexpr SplSurNames kLawNames{"lawsur", "lawsur", true};

// The interval with each unbounded end replaced by the one given.
QvGeInterval boundedBy(const QvGeInterval& range, double low, double high) {
  return QvGeInterval(range.isBoundedBelow() ? range.lowerBound() : low,
                      range.isBoundedAbove() ? range.upperBound() : high, kRangeTolerance);
}

}  // namespace

bool revolveCurve(const QvGeNurbCurve3d& curve, const QvGePoint3d& root, const QvGeVector3d& axis, double a0,
                  double a1, QvGeNurbSurface& target) {
  const double sweep = a1 - a0;
  if (!(sweep > 0.0) || !std::isfinite(sweep) || axis.isZeroWithin()) return false;
  const QvGeVector3d unitAxis = axis.unitCopy();
  const int arcs = std::clamp(int(std::ceil(sweep / (0.5 * std::numbers::pi) - 1e-12)), 1, 4);
  const double step = sweep / arcs, middleWeight = std::cos(0.5 * step);
  const int nU = curve.controlPointCount(), nV = 2 * arcs + 1;
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  points.resize(std::uint32_t(nU * nV));
  weights.resize(std::uint32_t(nU * nV));
  for (int i = 0; i < nU; ++i) {
    const QvGePoint3d point = curve.controlPointAt(i);
    const QvGePoint3d centre = root + unitAxis * (point - root).dot(unitAxis);
    const QvGeVector3d radial = point - centre;
    const QvGeVector3d x = radial, y = unitAxis.cross(radial);
    for (int j = 0; j < nV; ++j) {
      const double angle = a0 + 0.5 * step * j;
      const bool middle = (j % 2) == 1;
      const double scale = middle ? 1.0 / middleWeight : 1.0;
      const auto index = std::uint32_t(i * nV + j);
      points.setAt(index, centre + (x * std::cos(angle) + y * std::sin(angle)) * scale);
      weights.setAt(index, weightOf(curve, i) * (middle ? middleWeight : 1.0));
    }
  }
  QvGeKnotVector vKnots;
  vKnots.setLength(nV + 3);
  for (int k = 0; k < 3; ++k) {
    vKnots[k] = a0;
    vKnots[nV + k] = a1;
  }
  for (int arc = 1; arc < arcs; ++arc) vKnots[1 + 2 * arc] = vKnots[2 + 2 * arc] = a0 + step * arc;
  target.setDefinition(curve.degree(), 2, 8, 8, nU, nV, points, weights, curve.knotVector(), vKnots);
  return target.uControlPointCount() == nU;
}

// ---- cylinders: the profile, the direction and origin of the line, then the level and the
// bare ranges, closures and singularities (no approximation, whatever the level)

Cyl_sur::Cyl_sur(File& file) : Sum_spl_sur(file, kCylNames) { definitionVersion_ = defaultDefinitionVersion(); }

std::string Cyl_sur::typeName(std::int32_t version) const {
  if (version >= 21200) return kCylNames.current;
  return version >= 20800 ? kCylNames.old : "sumsur";
}

void Cyl_sur::importFields(StreamIn& in) {
  curves_[0] = readCurveDef(*owningFile(), in);
  direction_ = in.readVector();
  origin_ = in.readPosition();
  curves_[1] = std::make_unique<StraightDef>(*owningFile(), origin_, direction_);
  in.readEnum(approxLevel_);
  readRanges(in);
  for (Enum::Bs_BigForm& closure : closures_) in.readEnum(closure);
  for (Enum::Bs_BigSing& singularity : singularities_) in.readEnum(singularity);
  readDiscontinuities(in);
}

void Cyl_sur::exportFields(StreamOut& out) {
  if (out.version() < 20800) return Sum_spl_sur::exportFields(out);
  if (curves_[0] == nullptr) raise(ErrorCode::kBadData);
  out.newLine();
  writeCurveDef(*curves_[0], out);
  out.newLine().writeVector(direction_).writePosition(origin_).writeEnum(approxLevel_);
  writeRanges(out);
  out.newLine().writeEnum(closures_[0]).writeEnum(closures_[1]).newLine();
  out.writeEnum(singularities_[0]).writeEnum(singularities_[1]).newLine();
  writeDiscontinuities(out);
}

// ---- rotation surfaces: the profile, the axis, then the common part from 500 or the ranges

Rot_spl_sur::Rot_spl_sur(File& file) : Spl_sur(file, kRotNames) {}
Rot_spl_sur::~Rot_spl_sur() = default;

void Rot_spl_sur::importFields(StreamIn& in) {
  profile_ = readCurveDef(*owningFile(), in);
  axisRoot_ = in.readPosition();
  axisDirection_ = in.readVector();
  readCommonOrRanges(in);
}

void Rot_spl_sur::exportFields(StreamOut& out) {
  if (profile_ == nullptr) raise(ErrorCode::kBadData);
  out.newLine();
  writeCurveDef(*profile_, out);
  out.newLine().writePosition(axisRoot_).newLine().writeVector(axisDirection_).newLine();
  writeCommonOrRanges(out);
}

void Rot_spl_sur::resolveReferences() {
  if (profile_ != nullptr) profile_->resolveReferences();
}

bool Rot_spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  const std::unique_ptr<QvGeNurbCurve3d> curve = profileForm(profile_.get(), uRange(), true);
  if (curve == nullptr) return false;
  const QvGeInterval angles = boundedBy(vRange(), 0.0, 2.0 * std::numbers::pi);
  return revolveCurve(*curve, axisRoot_, axisDirection_, angles.lowerBound(), angles.upperBound(), target);
}

// ---- offsets: the base surface, the distance, before 500 the ranges as four doubles, the
// reversals, from 21500 a flag, from 500 the common part

Off_spl_sur::Off_spl_sur(File& file)
    : Spl_sur(file, kOffNames),
      offsetRanges_{QvGeInterval(kRangeTolerance), QvGeInterval(kRangeTolerance)},
      reversals_{Logical(kReversedForward, true), Logical(kReversedForward, true)} {}

Off_spl_sur::~Off_spl_sur() = default;

void Off_spl_sur::importFields(StreamIn& in) {
  base_ = readSurfaceDef(*owningFile(), in);
  distance_ = in.readDouble();
  for (QvGeInterval& range : offsetRanges_) range = QvGeInterval(kRangeTolerance);
  if (in.version() < 500) {
    for (QvGeInterval& range : offsetRanges_) {
      const double low = in.readDouble();
      range.setBounds(low, in.readDouble());
    }
  }
  in.readLogical(reversals_[0]);
  reversals_[1].setValue(true);
  if (in.version() >= 202) in.readLogical(reversals_[1]);
  offsetFlag_.setValue(false);
  if (in.version() >= 21500) in.readLogical(offsetFlag_);
  if (in.version() < 500) return;
  readCommon(in);
  deriveOffsetRanges();
}

void Off_spl_sur::exportFields(StreamOut& out) {
  if (base_ == nullptr) raise(ErrorCode::kBadData);
  writeSurfaceDef(*base_, out);
  out.writeDouble(distance_);
  if (out.version() < 500) {
    if (!offsetRanges_[0].isBounded() || !offsetRanges_[1].isBounded()) deriveOffsetRanges();
    for (const QvGeInterval& range : offsetRanges_) {
      out.writeDouble(range.isBoundedBelow() ? range.lowerBound() : 0.0);
      out.writeDouble(range.isBoundedAbove() ? range.upperBound() : 0.0);
    }
  }
  out.writeLogical(reversals_[0]);
  if (out.version() >= 202) out.writeLogical(reversals_[1]);
  if (out.version() >= 21500) out.writeLogical(offsetFlag_);
  if (out.version() >= 500) writeCommon(out);
}

void Off_spl_sur::resolveReferences() {
  if (base_ != nullptr) base_->resolveReferences();
}

void Off_spl_sur::deriveOffsetRanges() {
  if (base_ == nullptr) return;
  offsetRanges_[0] = base_->uRange();
  offsetRanges_[1] = base_->vRange();
  if (offsetRanges_[0].isBounded() && offsetRanges_[1].isBounded()) return;
  const std::unique_ptr<QvGeSurface> kit = base_->createKitSurface();
  if (dynamic_cast<const QvGeNurbSurface*>(kit.get()) != nullptr) kit->getEnvelope(offsetRanges_[0], offsetRanges_[1]);
}

// ---- law surfaces: before 500 the ranges as four doubles, the law, the sub-laws, the common
// part; below 400 written as an exact surface

Law_spl_sur::Law_spl_sur(File& file) : Spl_sur(file, kLawNames), law_(file) {}

std::string Law_spl_sur::typeName(std::int32_t version) const { return version >= 400 ? "lawsur" : "exactsur"; }

void Law_spl_sur::importFields(StreamIn& in) {
  if (in.version() < 500) {
    for (KeptInterval& range : ranges_) {
      const double low = in.readDouble();
      range.interval.setBounds(low, in.readDouble());
    }
  }
  law_.clear();
  law_.importFields(in);
  subLaws_.clear();
  const std::int32_t count = in.readLong();
  in.checkCount(count);
  for (std::int32_t i = 0; i < count; ++i) subLaws_.push_back(readLawDef(*owningFile(), in));
  readCommon(in);
}

void Law_spl_sur::exportFields(StreamOut& out) {
  if (out.version() < 400) return exportAsExact(out);
  if (out.version() < 500) {
    for (const KeptInterval& range : ranges_) {
      out.writeDouble(range.interval.isBoundedBelow() ? range.interval.lowerBound() : 0.0);
      out.writeDouble(range.interval.isBoundedAbove() ? range.interval.upperBound() : 0.0);
    }
    out.newLine();
  }
  law_.exportFields(out);
  out.writeLong(std::int32_t(subLaws_.size()));
  for (const std::unique_ptr<LawDef>& law : subLaws_) law->exportFields(out);
  writeCommon(out);
}

void Law_spl_sur::resolveReferences() {
  law_.resolveReferences();
  for (const std::unique_ptr<LawDef>& law : subLaws_) law->resolveReferences();
}

}  // namespace ACIS
