/*
 * Stores an ellipse as a centre, a major axis vector, a normal, a radius ratio and a parameter
 * range, and derives the minor axis and the curve points from these on demand. The setters and
 * getters speak in polar angles, which are converted to parameters on the way in and back on the
 * way out, while the rows file the parameters as they are. A reading ends in mendRead, which
 * throws or straightens the normal. set checks its arguments before it writes, and applyTransform
 * rebuilds axes, ratio and range together, because the parameters only have meaning relative to
 * the current major axis.
 */
#include "kit/db/entities/ellipse.h"

#include <cmath>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/version_explode.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbEllipse, QvDbCurve, QvDbEllipse::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbEllipse, QvDbEllipseImpl)

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kZeroLength = 1e-10;
constexpr double kLeastRatio = 1e-6;
// Slightly above 1, so that two equal radii whose quotient rounds up, say to 1.00000000005, are
// still accepted.
constexpr double kMostRatio = 1.0000000001;
// In radians; set applies it to the polar angles, audit to the stored parameters.
constexpr double kLeastSweep = 1e-6;
// Compared with squared lengths, so it stands for a vector length of 1e-6.
constexpr double kLeastSquaredLength = 1e-12;
// Bounds the cosine between two unit vectors, which allows a tilt of about 1e-6 radians from a
// right angle.
constexpr double kPerpendicular = 1e-6;
constexpr int kPrecision = 16;

// Moves value by whole turns towards target when they are half a turn or more apart.
double towards(double value, double target) {
  const double apart = std::abs(target - value);
  // Less than half a turn apart needs no move. Otherwise the turns are rounded to the nearest
  // whole number: for -π/2 and a target of 3π/2 the distance is 2π, the quotient 1, and the result
  // 3π/2.
  if (apart < kPi) return value;
  const double quotient = apart / kTwoPi;
  double turns = std::floor(quotient);
  if (quotient - turns >= 0.5) turns += 1.0;
  return value + (target > value ? turns : -turns) * kTwoPi;
}

// The parameter of the point at a polar angle, and back.
double parameterOfAngle(double angle, double ratio) {
  // The ends of a full turn are returned exactly. Through atan2 the rounding of sin(2π) would
  // leave a value slightly off 2π.
  if (std::abs(angle) <= kZeroLength) return 0.0;
  if (std::abs(angle - kTwoPi) <= kZeroLength) return kTwoPi;
  // With ratio 0.5 the angle π/4 gives atan2(0.707, 0.354) = 1.107, and the point there, (cos t,
  // 0.5 sin t) = (0.447, 0.447), does lie at π/4. atan2 answers within half a turn of 0, so
  // towards restores the turn that the angle was in.
  return towards(std::atan2(std::sin(angle), ratio * std::cos(angle)), angle);
}
double angleOfParameter(double parameter, double ratio) {
  if (std::abs(parameter) <= kZeroLength) return 0.0;
  if (std::abs(parameter - kTwoPi) <= kZeroLength) return kTwoPi;
  // The inverse of parameterOfAngle: the ratio moves from the cosine to the sine.
  return towards(std::atan2(ratio * std::sin(parameter), std::cos(parameter)), parameter);
}

bool finite(const QvGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The vector is taken by value, so the stored axis stays as it was while the image is computed.
QvGeVector3d linearPart(const QvGeTransform3d& matrix, QvGeVector3d vector) {
  vector.applyTransform(matrix);
  return vector;
}

QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

// The geometry read, mended as a whole.
void mendRead(QvFieldContext<QvDbEllipseImpl>& context, QvDbFiler* filer) {
  context.impl.mendRead(filer->auditRecord(), context.record);
}

// The same items in DWG and DXF order, every version alike (DXF after R12 only). A DXF reading
// starts from no major axis and a zero ratio and range.
QV_FIELD_ROWS_BEGIN(QvDbEllipseImpl)
    {QV_MEMBER(center), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 1},
    {QV_MEMBER(majorAxis), .type = QvFieldType::kVector3d, .dxf = 11, .digits = kPrecision, .dwg = kQvDwgPlain,
     .dump = 2, .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 0.0))},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .digits = kPrecision, .dwg = kQvDwgPlain,
     .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))},
    {QV_MEMBER(radiusRatio), .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(startParameter), .type = QvFieldType::kReal, .dxf = 41, .digits = kPrecision, .dwg = kQvDwgPlain,
     .dump = 4},
    {QV_MEMBER(endParameter), .type = QvFieldType::kReal, .dxf = 42, .digits = kPrecision, .dwg = kQvDwgPlain,
     .dump = 5},
QV_FIELD_ROWS_END_AFTER(kEllipseFields, mendRead)

const QvRowFiling<QvDbEllipseImpl> kEllipseFiling{.rows = kEllipseFields,
                                                  .marker = u"AcDbEllipse",
                                                  .noDxfUpTo = kQvDwgVersionR12,
                                                  .startsAtDefaults = true,
                                                  .others = qvReadEntityGroup<QvDbEllipseImpl>};

}  // namespace

const QvFieldRows<QvDbEllipseImpl>& qvEllipseFields() { return kEllipseFields; }

// ---- the record

void QvDbEllipseImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbCurveImpl::prepareForSave(object, fileKind, version);
  qvExplodedForR12Save(object, version);
}

// The cross product has the length of the major axis only because normal is a unit vector
// perpendicular to it. Normal (0,0,1), major axis (2,0,0) and ratio 0.5 give (0,2,0) · 0.5 =
// (0,1,0).
QvGeVector3d QvDbEllipseImpl::minorAxis() const { return normal.cross(majorAxis) * radiusRatio; }

// The parameter is not held to the stored range; a value outside it gives a point on the rest of
// the full ellipse, which the derivatives rely on.
QvGePoint3d QvDbEllipseImpl::pointAt(double parameter) const {
  return center + majorAxis * std::cos(parameter) + minorAxis() * std::sin(parameter);
}

void QvDbEllipseImpl::mendRead(QvAuditInfo* info, const QvDbObject* object) {
  // Must come before the division by the length. It also stops a DXF record without group 11,
  // since the row's default for the major axis is zero.
  if (majorAxis.isZeroWithin() || !finite(majorAxis)) qvRaise(eQvInvalidInput);
  const QvGeVector3d unitMajor = majorAxis / majorAxis.length();
  if (normal.isPerpendicularWith(unitMajor)) return;
  // Only the report depends on info; the normal is mended with or without it, which is why the
  // error is counted as fixed at once.
  if (info != nullptr) {
    QvDbHostAppServices* services = servicesOf(*this);
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
    info->printObjectError(object, qvAuditMessage(services, eQvNormalDirectionText, normal.x, normal.y, normal.z),
                           qvAuditMessage(services, eQvPerpendicularToMajorText),
                           qvAuditMessage(services, eQvAdjustedText));
  }
  // Takes away the part of the normal that runs along the major axis: (0.6,0,0.8) against (1,0,0)
  // leaves (0,0,0.8), which is then scaled to (0,0,1).
  QvGeVector3d plane = normal - unitMajor * normal.dot(unitMajor);
  // A normal along the major axis leaves nothing: any perpendicular stands for it.
  if (plane.isZeroWithin()) plane = unitMajor.somePerpendicular();
  normal = plane / plane.length();
}

void QvDbEllipseImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  QvDbHostAppServices* services = servicesOf(*this);
  // Shared by the three checks: each finding is counted and printed, but the ellipse is erased and
  // counted as fixed only when the audit is fixing.
  const auto found = [&](const QvString& value, const QvString& rule) {
    info->countErrorsFound(1);
    info->printObjectError(object, value, rule, qvAuditMessage(services, eQvRemovedText));
    if (!info->shouldFixErrors()) return;
    object->erase();
    info->countErrorsFixed(1);
  };
  if (majorAxis.length() == 0.0) {
    found(qvAuditMessage(services, eQvNameAndRealText, QvString(u"MajorRadius"), 0.0),
          qvAuditMessage(services, eQvNotPositiveText));
    // Without a major axis the remaining checks have nothing to add, so one report is enough.
    return;
  }
  // Written as a negated range so that a NaN ratio, for which every comparison is false, is
  // reported too.
  if (!(radiusRatio >= kLeastRatio && radiusRatio <= kMostRatio))
    found(qvAuditMessage(services, eQvRatioText, radiusRatio), qvAuditMessage(services, eQvNotInRealRangeText, kLeastRatio, 1.0));
  // An ellipse already erased for its ratio is not reported and erased a second time; when the
  // audit only reports, both findings are printed.
  if (!(std::abs(endParameter - startParameter) >= kLeastSweep) && !object->isErasedState())
    found(qvAuditMessage(services, eQvEqualAnglesText, startParameter), qvAuditMessage(services, eQvInvalidText));
}

// ---- setting and getting

void QvDbEllipse::set(const QvGePoint3d& center, const QvGeVector3d& normal, const QvGeVector3d& majorAxis,
                      double radiusRatio, double startAngle, double endAngle) {
  // Every check comes before write access and the first assignment, so a rejected call leaves the
  // ellipse as it was.
  qvRequireFinitePoint(center);
  if (!finite(normal) || !finite(majorAxis) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
    qvRaise(eQvInvalidInput);
  if (!(radiusRatio >= kLeastRatio && radiusRatio <= kMostRatio)) qvRaise(eQvInvalidInput);
  if (normal.lengthSqrd() < kLeastSquaredLength || majorAxis.lengthSqrd() < kLeastSquaredLength)
    qvRaise(eQvInvalidInput);
  // The lengths were checked just above, so neither division can be by zero.
  const QvGeVector3d unitNormal = normal / normal.length(), unitMajor = majorAxis / majorAxis.length();
  if (std::abs(unitNormal.dot(unitMajor)) > kPerpendicular) qvRaise(eQvInvalidInput);
  if (!(std::abs(endAngle - startAngle) >= kLeastSweep)) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  QvDbEllipseImpl& impl = *ellipseImpl();
  // The normal is taken as the one the major axis and the minor direction give.
  const QvGeVector3d minorDirection = unitNormal.cross(unitMajor).unitCopy();
  impl.center = center;
  impl.majorAxis = majorAxis;
  // major × (normal × major) is the part of the normal perpendicular to the major axis, so the
  // small tilt that the check tolerates does not reach the stored normal.
  impl.normal = unitMajor.cross(minorDirection).unitCopy();
  impl.radiusRatio = radiusRatio;
  impl.startParameter = parameterOfAngle(startAngle, radiusRatio);
  // The end is raised by whole turns until it is not below the start: for ratio 1, angles 3π/2 to
  // π/2 are stored as 3π/2 to 5π/2, a sweep of π.
  double end = parameterOfAngle(endAngle, radiusRatio);
  while (end < impl.startParameter) end += kTwoPi;
  impl.endParameter = end;
}

void QvDbEllipse::get(QvGePoint3d& center, QvGeVector3d& normal, QvGeVector3d& majorAxis, double& radiusRatio,
                      double& startAngle, double& endAngle) const {
  requireReadAccess();
  const QvDbEllipseImpl& impl = *ellipseImpl();
  center = impl.center;
  normal = impl.normal;
  majorAxis = impl.majorAxis;
  radiusRatio = impl.radiusRatio;
  // The range is stored as parameters, so the angles come from the converting getters.
  startAngle = this->startAngle();
  endAngle = this->endAngle();
}

QV_ROW_GETTER(QvDbEllipse, QvDbEllipseImpl, ellipseImpl, center, center)
QV_ROW_GETTER(QvDbEllipse, QvDbEllipseImpl, ellipseImpl, normal, normal)
QV_ROW_GETTER(QvDbEllipse, QvDbEllipseImpl, ellipseImpl, majorAxis, majorAxis)
QV_ROW_GETTER(QvDbEllipse, QvDbEllipseImpl, ellipseImpl, radiusRatio, radiusRatio)
QvGeVector3d QvDbEllipse::minorAxis() const {
  requireReadAccess();
  return ellipseImpl()->minorAxis();
}
double QvDbEllipse::startAngle() const {
  requireReadAccess();
  // Only negative angles are lifted, so -π/2 is given as 3π/2, while an angle above a full turn is
  // left as it is.
  double angle = angleOfParameter(ellipseImpl()->startParameter, ellipseImpl()->radiusRatio);
  while (angle < 0.0) angle += kTwoPi;
  return angle;
}
double QvDbEllipse::endAngle() const {
  requireReadAccess();
  const double start = startAngle();
  // Measured against the lifted start so that the pair keeps its order: for ratio 1, parameters
  // -π/2 to π/2 give 3π/2 and then 5π/2.
  double angle = angleOfParameter(ellipseImpl()->endParameter, ellipseImpl()->radiusRatio);
  while (angle < start) angle += kTwoPi;
  return angle;
}

// ---- transform

QvResultCode QvDbEllipse::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvDbEllipseImpl& impl = *ellipseImpl();
  // Both images are taken before anything is written, because minorAxis() is computed from the
  // stored major axis, normal and ratio.
  const QvGeVector3d u = linearPart(matrix, impl.majorAxis), v = linearPart(matrix, impl.minorAxis());
  if (u.isZeroWithin() && v.isZeroWithin()) qvRaise(eQvInvalidInput);
  // The principal axes of c + u cos t + v sin t: the longest reach at t0, the shortest a
  // quarter turn on; the parameters then run from t0.
  double t0 = 0.5 * std::atan2(2.0 * u.dot(v), u.dot(u) - v.dot(v));
  // For u = (2,0,0) and v = (0,3,0), t0 is 0.5 · atan2(0, -5) = π/2, so the major axis becomes
  // (0,3,0), the minor (-2,0,0) and the ratio 2/3.
  QvGeVector3d major = u * std::cos(t0) + v * std::sin(t0);
  QvGeVector3d minor = v * std::cos(t0) - u * std::sin(t0);
  // t0 already points at the longest reach, so this only settles near-equal axes that rounding has
  // put in the wrong order.
  if (minor.length() > major.length()) {
    t0 += kPi / 2;
    // A quarter turn on: the old minor axis leads, the old major axis, reversed, follows.
    std::swap(major, minor);
    minor = minor * -1.0;
  }
  const double majorLength = major.length(), minorLength = minor.length();
  // The last check before the first write; a matrix refused here or above leaves the geometry
  // unchanged.
  if (majorLength <= kZeroLength) qvRaise(eQvInvalidInput);
  impl.center.applyTransform(matrix);
  const QvGeVector3d plane = major.cross(minor);
  // The normal is rebuilt from the new axes rather than transformed, so that normal × major again
  // gives the minor direction. Under a mirror that sends (2,0,0) to (-2,0,0) and keeps (0,1,0), it
  // turns from (0,0,1) to (0,0,-1).
  if (!plane.isZeroWithin()) impl.normal = plane / plane.length();
  impl.majorAxis = major;
  impl.radiusRatio = minorLength / majorLength;
  const bool closed = std::abs(impl.endParameter - impl.startParameter - kTwoPi) <= kZeroLength;
  // A full ellipse has no ends to preserve, so its range simply restarts at the new major axis.
  if (closed) {
    impl.startParameter = 0.0;
    impl.endParameter = kTwoPi;
  } else {
    // Read before startParameter is overwritten, since the end is rebuilt from it. With a start of
    // 0, t0 of π/2 and a sweep of π, the new range is 3π/2 to 5π/2.
    const double sweep = impl.endParameter - impl.startParameter;
    double start = std::fmod(impl.startParameter - t0, kTwoPi);
    if (start < 0.0) start += kTwoPi;
    impl.startParameter = start;
    impl.endParameter = start + sweep;
  }
  transformXData(matrix);
  return eQvOk;
}

// ---- the curve

bool QvDbEllipse::isClosedCurve() const {
  requireReadAccess();
  // The difference is signed: the end has to lie a full turn above the start, within 1e-10.
  return std::abs(ellipseImpl()->endParameter - ellipseImpl()->startParameter - kTwoPi) <= kZeroLength;
}
QvResultCode QvDbEllipse::startParameter(double& parameter) const {
  requireReadAccess();
  parameter = ellipseImpl()->startParameter;
  return eQvOk;
}
QvResultCode QvDbEllipse::endParameter(double& parameter) const {
  requireReadAccess();
  parameter = ellipseImpl()->endParameter;
  return eQvOk;
}
QvResultCode QvDbEllipse::startPoint(QvGePoint3d& point) const {
  requireReadAccess();
  point = ellipseImpl()->pointAt(ellipseImpl()->startParameter);
  return eQvOk;
}
QvResultCode QvDbEllipse::endPoint(QvGePoint3d& point) const {
  requireReadAccess();
  point = ellipseImpl()->pointAt(ellipseImpl()->endParameter);
  return eQvOk;
}
QvResultCode QvDbEllipse::pointAtParameter(double parameter, QvGePoint3d& point) const {
  requireReadAccess();
  point = ellipseImpl()->pointAt(parameter);
  return eQvOk;
}
QvResultCode QvDbEllipse::firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  // The derivative, -major · sin t + minor · cos t, is the offset from the centre a quarter turn
  // further on.
  derivative = ellipseImpl()->pointAt(parameter + kPi / 2) - ellipseImpl()->center;
  return eQvOk;
}
QvResultCode QvDbEllipse::secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  // Differentiating twice reverses the offset from the centre, which is the point half a turn on.
  derivative = ellipseImpl()->pointAt(parameter + kPi) - ellipseImpl()->center;
  return eQvOk;
}
QvResultCode QvDbEllipse::area(double& value) const {
  const double major = ellipseImpl()->majorAxis.length();
  // The minor radius is the major one times the ratio: radius 2 and ratio 0.5 give π · 2 · 2 · 0.5
  // = 2π.
  value = isClosedCurve() ? kPi * major * major * ellipseImpl()->radiusRatio : 0.0;
  return eQvOk;
}

// ---- filing

QV_ROW_FILING(QvDbEllipse, QvDbEntity, ellipseImpl, kEllipseFiling)

