/*
 * Draws, transforms, files and answers curve queries for lines without an end, stored as a base
 * point and a direction. One set of methods serves both the ray and the construction line, and
 * endless() chooses where they differ: the ray starts at its base point and refuses negative
 * parameters, the construction line runs both ways. A parameter counts direction vectors from the
 * base point, so it equals a distance as long as the direction has unit length, which the setter
 * and the transform see to. Reading and writing go through one table of field rows, with the
 * subclass marker asked of each object.
 */
#include "kit/db/entities/ray.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/version_explode.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// Both registered as curves: a construction line is not a ray for casts, only in its code.
QV_RX_DEFINE_MEMBERS(QvDbRay, QvDbCurve, QvDbRay::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbRay, QvDbRayImpl)
QV_RX_DEFINE_MEMBERS(QvDbXline, QvDbCurve, QvDbXline::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbXline, QvDbXlineImpl)

bool QvDbRay::drawWorld(QvGiWorldDraw* draw) const {
  // The drawing calls take two points, so the second is made by going one direction vector on from
  // the base.
  const QvGePoint3d base = basePoint(), through = base + unitDir();
  if (endless())
    draw->geometry().drawXline(base, through);
  else
    draw->geometry().drawRay(base, through);
  return true;
}

void QvDbRayImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbCurveImpl::prepareForSave(object, fileKind, version);
  qvExplodedForR12Save(object, version);
}

namespace {

// Serves both as the shortest usable vector length and as the smallest component parameterAtPoint
// will divide by.
constexpr double kZeroLength = 1e-10;
constexpr int kDirectionPrecision = 16;

QvGeVector3d unitOrRaise(const QvGeVector3d& vector) {
  if (!std::isfinite(vector.x) || !std::isfinite(vector.y) || !std::isfinite(vector.z)) qvRaise(eQvInvalidInput);
  const double length = vector.length();
  // Written as a negated comparison so that a NaN length is refused as well. A usable vector is
  // scaled to length 1: (3,0,4) has length 5 and becomes (0.6,0,0.8).
  if (!(length > kZeroLength)) qvRaise(eQvInvalidInput);
  return vector / length;
}

// The base point and the direction as read, the same order in DWG and DXF (after R12 only).
QV_FIELD_ROWS_BEGIN(QvDbRayImpl)
    {QV_MEMBER(basePoint), .type = QvFieldType::kPoint3d, .dxf = 10, .dwg = kQvDwgPlain, .dump = 1,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(direction), .type = QvFieldType::kVector3d, .dxf = 11, .digits = kDirectionPrecision,
     .dwg = kQvDwgPlain, .dump = 2},
QV_FIELD_ROWS_END(kRayFields)

const char16_t* markerOf(const QvDbObject* record, const QvDbFiler*) {
  return static_cast<const QvDbRay*>(record)->subclassMarker();
}

// The ray passes over groups of its subclass it does not know; the construction line hands
// them to the common groups.
bool readEndlessGroup(QvFieldContext<QvDbRayImpl>& context, QvDbDxfFiler* filer, int code) {
  // The ray answers false without calling the common reader; the order of the two operands keeps
  // its unknown groups from being handed on.
  return static_cast<const QvDbRay*>(context.record)->endless() && qvReadEntityGroup(context, filer, code);
}

// Ties the rows to the two hooks above: others receives group codes the rows do not cover, and
// markerOf lets one table serve both classes under their own markers.
const QvRowFiling<QvDbRayImpl> kRayFiling{
    .rows = kRayFields, .noDxfUpTo = kQvDwgVersionR12, .others = readEndlessGroup, .markerOf = markerOf};

}  // namespace

const QvFieldRows<QvDbRayImpl>& qvRayFields() { return kRayFields; }

const char16_t* QvDbRay::subclassMarker() const { return u"AcDbRay"; }
const char16_t* QvDbXline::subclassMarker() const { return u"AcDbXline"; }

QV_ROW_GETTER(QvDbRay, QvDbRayImpl, rayImpl, basePoint, basePoint)
QV_ROW_SETTER(QvDbRay, QvDbRayImpl, rayImpl, kRayFields, basePoint, assignBasePoint)
QV_ROW_GETTER(QvDbRay, QvDbRayImpl, rayImpl, direction, unitDir)
void QvDbRay::assignUnitDir(const QvGeVector3d& direction) {
  // Checked before write access is asked for, so a vector that is refused leaves the object
  // untouched.
  const QvGeVector3d unit = unitOrRaise(direction);
  requireWriteAccess();
  rayImpl()->direction = unit;
}

QvResultCode QvDbRay::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  QvDbRayImpl& impl = *rayImpl();
  impl.basePoint.applyTransform(matrix);
  QvGeVector3d moved = impl.direction;
  // Scaling changes the direction's length, so it is brought back to 1 below. Under a uniform
  // scale by 2 the base point moves to twice its coordinates while the direction stays the same.
  moved.applyTransform(matrix);
  // A direction flattened to nothing stays as it was.
  if (moved.length() > kZeroLength) impl.direction = moved / moved.length();
  transformXData(matrix);
  return eQvOk;
}

QvResultCode QvDbRay::computeExtents(QvGeExtents3d&) const {
  requireReadAccess();
  // A line that runs on without end fits no box, so the caller's extents are left as they were.
  return eQvInvalidExtents;
}

// ---- the curve

QvResultCode QvDbRay::startParameter(double& parameter) const {
  // A construction line has no first point, so start queries are refused for it; end queries are
  // refused for both kinds.
  if (endless()) return eQvNotApplicable;
  parameter = 0.0;
  return eQvOk;
}
QvResultCode QvDbRay::endParameter(double&) const { return eQvNotApplicable; }
QvResultCode QvDbRay::startPoint(QvGePoint3d& point) const {
  if (endless()) return eQvNotApplicable;
  requireReadAccess();
  point = rayImpl()->basePoint;
  return eQvOk;
}
QvResultCode QvDbRay::endPoint(QvGePoint3d&) const { return eQvNotApplicable; }

QvResultCode QvDbRay::pointAtParameter(double parameter, QvGePoint3d& point) const {
  // The negated comparison also turns away NaN for a ray. On a construction line a negative
  // parameter is valid and lies behind the base point.
  if (!endless() && !(parameter >= 0.0)) return eQvInvalidInput;
  requireReadAccess();
  // From base (1,2,0) along (0,1,0), parameter 3 gives (1,5,0).
  point = rayImpl()->basePoint + rayImpl()->direction * parameter;
  return eQvOk;
}

QvResultCode QvDbRay::parameterAtPoint(const QvGePoint3d& point, double& parameter) const {
  requireReadAccess();
  const QvDbRayImpl& impl = *rayImpl();
  const QvGeVector3d offset = point - impl.basePoint;
  const QvGeVector3d& along = impl.direction;
  // Divides by the first component that is large enough, since any of them gives the same quotient
  // for a point on the line: direction (0.6,0.8,0) and offset (3,4,0) give 3 / 0.6 = 5. The
  // parameter is written before the point is checked, so its value means nothing unless the result
  // is eQvOk.
  if (std::abs(along.x) > kZeroLength) {
    parameter = offset.x / along.x;
  } else if (std::abs(along.y) > kZeroLength) {
    parameter = offset.y / along.y;
  } else if (std::abs(along.z) > kZeroLength) {
    parameter = offset.z / along.z;
  }
  if (offset.isZeroWithin()) return eQvInvalidInput;
  // A construction line accepts points on either side of its base, a ray only those lying in its
  // own direction.
  const bool onTheWay = endless() ? along.isParallelWith(offset) : along.isCodirectionalWith(offset);
  return onTheWay ? eQvOk : eQvInvalidInput;
}

QvResultCode QvDbRay::distanceAtParameter(double parameter, double& distance) const {
  requireReadAccess();
  if (endless()) {
    // Distance is counted from the base point whichever way the parameter runs, so -3 and 3 both
    // give 3.
    distance = std::abs(parameter);
    return eQvOk;
  }
  if (!(parameter >= 0.0)) return eQvInvalidInput;
  distance = parameter;
  return eQvOk;
}

QvResultCode QvDbRay::parameterAtDistance(double distance, double& parameter) const {
  requireReadAccess();
  if (!endless() && !(distance >= 0.0)) return eQvInvalidInput;
  // Parameter and distance are the same number along a unit direction. On a construction line a
  // positive distance gives the point on the side the direction points to.
  parameter = distance;
  return eQvOk;
}

QvResultCode QvDbRay::firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  if (!endless() && !(parameter >= 0.0)) return eQvInvalidInput;
  // The same at every parameter, because the curve is straight; the parameter is checked only for
  // lying on the ray.
  derivative = rayImpl()->direction;
  return eQvOk;
}

QvResultCode QvDbRay::secondDerivativeAtParameter(double, QvGeVector3d& derivative) const {
  requireReadAccess();
  derivative = QvGeVector3d();
  return eQvOk;
}

QvResultCode QvDbRay::area(double& value) const {
  requireReadAccess();
  value = 0.0;
  return eQvOk;
}

// ---- filing

QV_ROW_FILING(QvDbRay, QvDbEntity, rayImpl, kRayFiling)
