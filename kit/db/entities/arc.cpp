/*
 * Builds a circular arc from a circle's record plus a start and an end angle, and files it, moves
 * it and answers curve queries on it. Centre, radius, normal and thickness are handled by the
 * circle's rows and filing, so the code here adds the two angles and what follows from them. A
 * curve parameter is an angle in radians, running from startAngle to the record's endParameter(),
 * which unwinds an end angle lying numerically before the start. Each query on QvDbArc calls
 * requireReadAccess or requireWriteAccess before it touches the record.
 */
#include "kit/db/entities/arc.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/rx/common_messages.h"

// The public class registers under QvDbCurve, while its record extends QvDbCircleImpl. The
// circle's properties are therefore exposed again further down, through the circle's own rows.
QV_RX_DEFINE_MEMBERS(QvDbArc, QvDbCurve, QvDbArc::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbArc, QvDbArcImpl)

namespace {

using Impl = QvDbArcImpl;
using Context = QvFieldContext<Impl>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Bounds lengths: a thickness or radius up to this counts as none, and a point may lie this far
// off the circle.
constexpr double kZeroLength = 1e-10;
// Bounds angles in radians, at the ends of the parameter range.
constexpr double kParameterTolerance = 1e-6;
const char16_t kArcMarker[] = u"AcDbArc";
const QvGeVector3d kUnitX{1.0, 0.0, 0.0};
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

// The angles in the object coordinate system, degrees in DXF, stored as read; after the
// circle's items in DWG.
QV_FIELD_ROWS_BEGIN(QvDbArcImpl)
    {QV_MEMBER(startAngle), .type = QvFieldType::kAngle, .dxf = 50, .inR12 = true, .dwg = kQvDwgPlain, .dump = 3},
    {QV_MEMBER(endAngle), .type = QvFieldType::kAngle, .dxf = 51, .inR12 = true, .dwg = kQvDwgPlain, .dump = 4},
QV_FIELD_ROWS_END(kArcFields)

// The circle's part first: its DWG items, its DXF groups under its own marker.
QvResultCode writeCircleDwg(const Context& context, QvDbDwgFiler* filer) {
  return qvCircleFiling().writeDwg(context.impl, filer);
}
QvResultCode readCircleDwg(Context& context, QvDbDwgFiler* filer) {
  return qvCircleFiling().readDwg(context.impl, context.record, filer);
}
QvResultCode writeCircleDxf(const Context& context, QvDbDxfFiler* filer) {
  return qvCircleFiling().writeDxf(context.impl, context.record, filer);
}
QvResultCode readCircleDxf(Context& context, QvDbDxfFiler* filer) {
  return qvCircleFiling().readDxf(context.impl, context.record, filer);
}

// The R12 form: the circle's groups with the angles before its normal, read in one run.
QvResultCode writeDxfR12Record(const Context& context, QvDbDxfFiler* filer) {
  const QvFieldContext<QvDbCircleImpl> circle{context.impl, context.record, true};
  qvCircleFields().writeDxf(circle, filer);
  kArcFields.writeDxf(context, filer);
  qvCircleFields().writeDxfRows(circle, filer, {"normal"});
  return eQvOk;
}
// Groups may come in any order, so each one is offered in turn to the coordinate collector, the
// arc's rows, the circle's rows and the common entity rows. One that nobody takes is skipped,
// which keeps the loop advancing.
QvResultCode readDxfR12Record(const QvFieldRows<Impl>& rows, Context& context, QvDbDxfFiler* filer) {
  QvDxfR12Coordinates coordinates;
  QvFieldContext<QvDbCircleImpl> circle{context.impl, context.record, true};
  QvFieldContext<QvDbEntityImpl> common{context.impl, context.record, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    if (!coordinates.take(filer, code) && !rows.readDxf(context, filer, code) &&
        !qvCircleFields().readDxf(circle, filer, code) && !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  // Placing the circle waits for the end of the loop, when all its coordinates and the normal have
  // been read.
  qvPlaceCircleR12(circle, coordinates, filer);
  return eQvOk;
}

// The hooks put the circle's part ahead of the angles, both when writing and when reading. DWG
// items carry no group codes, so the two directions must keep the same order. The R12 pair handles
// the whole record in its own way.
const QvRowFiling<Impl> kArcFiling{.rows = kArcFields,
                                   .marker = kArcMarker,
                                   .others = qvReadEntityGroup<Impl>,
                                   .beforeWriteDwg = writeCircleDwg,
                                   .beforeWriteDxf = writeCircleDxf,
                                   .beforeReadDwg = readCircleDwg,
                                   .readDxfR12By = readDxfR12Record,
                                   .beforeDxfMarker = readCircleDxf,
                                   .writeDxfR12By = writeDxfR12Record};

// Brings an angle back by whole turns: -π/2 becomes 3π/2 and 5π becomes π. An angle already within
// the turn is returned untouched, without rounding from fmod.
double reducedAngle(double angle) {
  if (angle < 0.0) return std::fmod(angle, kTwoPi) + kTwoPi;
  if (angle >= kTwoPi) return std::fmod(angle, kTwoPi);
  return angle;
}

// The angle of point about the centre in the object coordinate system of normal, in [0, 2π).
double angleInPlane(const QvGePoint3d& point, const QvGePoint3d& center, const QvGeVector3d& normal) {
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(normal);
  QvGePoint3d at = point, middle = center;
  at.applyTransform(toPlane);
  middle.applyTransform(toPlane);
  return kUnitX.angleAroundReference(QvGeVector3d(at.x - middle.x, at.y - middle.y, 0.0), kUnitZ);
}

}  // namespace

const QvFieldRows<QvDbArcImpl>& qvArcFields() { return kArcFields; }

// ---- the record

QvResultCode QvDbArcImpl::transformGeometry(const QvGeTransform3d& matrix) {
  // The end points are taken before the circle is transformed, because that step changes the
  // centre and normal they are computed from. If it fails, the angles stay as they were.
  QvGePoint3d start = pointAtAngle(startAngle), end = pointAtAngle(endAngle);
  if (const QvResultCode code = QvDbCircleImpl::transformGeometry(matrix); code != eQvOk) return code;
  start.applyTransform(matrix);
  end.applyTransform(matrix);
  startAngle = angleInPlane(start, center, normal);
  endAngle = angleInPlane(end, center, normal);
  QvGePoint3d origin;
  QvGeVector3d xAxis, yAxis, zAxis;
  matrix.getFrame(origin, xAxis, yAxis, zAxis);
  // A negative triple product means the matrix mirrors, which reverses the direction of travel. An
  // arc from 0 to π/2 mirrored in x, its normal still +Z, has its ends at π and π/2; swapping them
  // gives π/2 to π, the same quarter, not the other three.
  if (xAxis.cross(yAxis).dot(zAxis) < 0.0) std::swap(startAngle, endAngle);
  return eQvOk;
}

// Shifts the end angle by whole turns until it lies less than one turn past the start. For 3π/2 to
// π/2 the quotient is -0.5, its floor -1, and the result 5π/2, a sweep of π. Equal angles give a
// sweep of zero, not a full circle.
double QvDbArcImpl::endParameter() const {
  return endAngle - kTwoPi * std::floor((endAngle - startAngle) / kTwoPi);
}

// ---- the arc

QV_ROW_GETTER(QvDbArc, QvDbCircleImpl, arcImpl, center, center)
QV_ROW_SETTER(QvDbArc, QvDbCircleImpl, arcImpl, qvCircleFields(), center, assignCenter)
QV_ROW_GETTER(QvDbArc, QvDbCircleImpl, arcImpl, radius, radius)
QV_ROW_SETTER(QvDbArc, QvDbCircleImpl, arcImpl, qvCircleFields(), radius, assignRadius)
QV_ROW_GETTER(QvDbArc, QvDbCircleImpl, arcImpl, normal, normal)
void QvDbArc::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  arcImpl()->assignNormal(normal);
}
QV_ROW_GETTER(QvDbArc, QvDbCircleImpl, arcImpl, thicknessValue, thickness)
QV_ROW_SETTER(QvDbArc, QvDbCircleImpl, arcImpl, qvCircleFields(), thicknessValue, assignThickness)
QV_ROW_GETTER(QvDbArc, QvDbArcImpl, arcImpl, startAngle, startAngle)
QV_ROW_GETTER(QvDbArc, QvDbArcImpl, arcImpl, endAngle, endAngle)
// The angles given are reduced to [0, 2π).
void QvDbArc::assignStartAngle(double angle) {
  // Checked before anything is stored, since fmod of an infinity is NaN.
  qvRequireFiniteValue(angle);
  requireWriteAccess();
  arcImpl()->startAngle = reducedAngle(angle);
}
void QvDbArc::assignEndAngle(double angle) {
  qvRequireFiniteValue(angle);
  requireWriteAccess();
  arcImpl()->endAngle = reducedAngle(angle);
}

QV_ROW_FILING(QvDbArc, QvDbEntity, arcImpl, kArcFiling)
QV_ROW_FILING_R12(QvDbArc, QvDbEntity, arcImpl, kArcFiling)

QvResultCode QvDbArc::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  const QvResultCode code = arcImpl()->transformGeometry(matrix);
  // Extended data moves only if the geometry did, so the two stay in step.
  if (code == eQvOk) transformXData(matrix);
  return code;
}

// The arc's extremes along the world axes: in a plane other than XY they lie between the
// plane's quarter turns, so the box is the curve's own.
QvResultCode QvDbArc::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbArcImpl& impl = *arcImpl();
  extents = QvGeExtents3d();
  const QvGeVector3d reference = impl.pointAtAngle(0.0) - impl.center;
  // With no radius there is no direction to serve as reference, and unitCopy would have nothing to
  // normalise; the box is then the centre alone.
  if (reference.isZeroWithin())
    extents.addPoint(impl.center);
  else
    QvGeCircArc3d(impl.center, impl.normal, reference.unitCopy(), impl.radius, impl.startAngle, impl.endParameter())
        .boundingExtents(extents);
  if (std::abs(impl.thicknessValue) > kZeroLength) extents.addTranslatedBox(impl.normal * impl.thicknessValue);
  return eQvOk;
}

QvResultCode QvDbArc::startParameter(double& parameter) const {
  requireReadAccess();
  parameter = arcImpl()->startAngle;
  return eQvOk;
}
QvResultCode QvDbArc::endParameter(double& parameter) const {
  requireReadAccess();
  parameter = arcImpl()->endParameter();
  return eQvOk;
}
QvResultCode QvDbArc::startPoint(QvGePoint3d& point) const {
  requireReadAccess();
  point = arcImpl()->pointAtAngle(arcImpl()->startAngle);
  return eQvOk;
}
QvResultCode QvDbArc::endPoint(QvGePoint3d& point) const {
  requireReadAccess();
  // The raw end angle will do here, as whole turns do not change the point.
  point = arcImpl()->pointAtAngle(arcImpl()->endAngle);
  return eQvOk;
}

QvResultCode QvDbArc::pointAtParameter(double parameter, QvGePoint3d& point) const {
  requireReadAccess();
  // Compared without tolerance, and without reducing the parameter. On an arc from 3π/2 to π/2 the
  // range is 3π/2 to 5π/2, so π/4 is refused while 9π/4, the same direction, is accepted.
  if (parameter < arcImpl()->startAngle || parameter > arcImpl()->endParameter()) return eQvInvalidInput;
  point = arcImpl()->pointAtAngle(parameter);
  return eQvOk;
}

QvResultCode QvDbArc::parameterAtPoint(const QvGePoint3d& point, double& parameter) const {
  requireReadAccess();
  const QvDbArcImpl& impl = *arcImpl();
  const QvGeVector3d offset = point - impl.center;
  if (std::abs(offset.length() - impl.radius) > kZeroLength || offset.isZeroWithin()) return eQvInvalidInput;
  const QvGeVector3d inPlane = impl.worldToPlane(point) - impl.worldToPlane(impl.center);
  const double start = impl.startAngle, end = impl.endParameter();
  // atan2 gives (-π, π], so its result is shifted by turns towards the arc's range. A point in the
  // gap ends up below the start: for an arc from 0 to π/2, a point at π goes from 3π to π to -π
  // and is refused. The parameter is written even then.
  double t = std::atan2(inPlane.y, inPlane.x) + kTwoPi;
  while (t < start) t += kTwoPi;
  while (t > end) t -= kTwoPi;
  parameter = t;
  return t - start >= -kParameterTolerance && end - t >= -kParameterTolerance ? eQvOk : eQvInvalidInput;
}

namespace {

// Lets rounding errors at either end pass, so an accepted parameter may lie slightly outside the
// range.
bool outsideArc(const QvDbArcImpl& impl, double parameter) {
  return parameter < impl.startAngle - kParameterTolerance || parameter > impl.endParameter() + kParameterTolerance;
}

}  // namespace

QvResultCode QvDbArc::distanceAtParameter(double parameter, double& distance) const {
  requireReadAccess();
  if (outsideArc(*arcImpl(), parameter)) return eQvInvalidInput;
  // Arc length is sweep times radius: with radius 2, going from π/2 to π gives π.
  distance = (parameter - arcImpl()->startAngle) * arcImpl()->radius;
  return eQvOk;
}

QvResultCode QvDbArc::parameterAtDistance(double distance, double& parameter) const {
  requireReadAccess();
  if (distance < 0.0) return eQvInvalidInput;
  parameter = distance / arcImpl()->radius + arcImpl()->startAngle;
  // The parameter has already been written when a distance beyond the arc's length is refused.
  return parameter > arcImpl()->endParameter() ? eQvInvalidInput : eQvOk;
}

QvResultCode QvDbArc::firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  if (outsideArc(*arcImpl(), parameter)) return eQvInvalidInput;
  // The derivative of a circle by its angle is the radius vector turned a quarter turn ahead, so
  // its length is the radius.
  derivative = arcImpl()->pointAtAngle(parameter + std::numbers::pi / 2) - arcImpl()->center;
  return eQvOk;
}

QvResultCode QvDbArc::secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  if (outsideArc(*arcImpl(), parameter)) return eQvInvalidInput;
  // Half a turn ahead gives the vector from the curve point towards the centre, again of radius
  // length.
  derivative = arcImpl()->pointAtAngle(parameter + std::numbers::pi) - arcImpl()->center;
  return eQvOk;
}

QvResultCode QvDbArc::area(double& value) const {
  requireReadAccess();
  const QvDbArcImpl& impl = *arcImpl();
  value = 0.0;
  if (std::abs(impl.radius) <= kZeroLength) return eQvOk;
  const double sweep = impl.endParameter() - impl.startAngle;
  // The area between the arc and its chord: the sector less the triangle. Radius 1 and sweep π
  // give π/2, the half disc; beyond π the sine turns negative and the triangle is added.
  value = impl.radius * impl.radius * (sweep - std::sin(sweep)) / 2.0;
  return eQvOk;
}
