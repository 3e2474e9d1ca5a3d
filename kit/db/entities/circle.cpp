/*
 * Keeps a circle as a record of centre, radius, normal and thickness, files it in DWG and DXF, and
 * answers questions about points, parameters and distances on it. The centre is in world
 * coordinates in the record, while files hold it in the plane of the normal, so it is converted on
 * the way out and again once a record has been read. The curve methods ask for access first and
 * then work on the record. Points and both derivatives come from pointAtAngle, which does its sums
 * in the plane and returns to world.
 */
#include "kit/db/entities/circle.h"

#include <cmath>
#include <algorithm>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbCircle, QvDbCurve, QvDbCircle::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbCircle, QvDbCircleImpl)

namespace {

using Impl = QvDbCircleImpl;
using Context = QvFieldContext<Impl>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Serves two kinds of test: an absolute one on lengths and plane offsets, and a relative one on
// the right angle between the axes in transformGeometry, where the axis lengths scale it.
constexpr double kZeroLength = 1e-10;
constexpr int kPrecision = 16;
const char16_t kCircleMarker[] = u"AcDbCircle";

// Files keep the centre in the object coordinate system; a centre read stays there until the
// record ends.
void writeCenter(const Context& context, QvDbDxfFiler* filer, int group) {
  qvWriteDxfPoint(filer, group, context.impl.worldToPlane(context.impl.center), context.r12);
}
// Converts a copy, as writeCenter does, so that filing out leaves the record's own centre in world
// coordinates.
void writeDwgCenter(Impl& impl, QvDbDwgFiler* filer) { filer->writePoint3d(impl.worldToPlane(impl.center)); }
// Runs after the rows because the centre is read before the normal in both formats (10 before 210,
// place 1 before 4), and until then its plane is not known. It must run once per read: a second
// pass would convert a world point again.
void centerToWorld(Context& context, QvDbFiler*) { context.impl.center = context.impl.planeToWorld(context.impl.center); }

// A DWG radius that is not 0 or above is read as 0.
void readDwgRadius(Context& context, QvDbDwgFiler* filer) {
  const double read = filer->readDouble();
  // Written as a test for what is accepted, so that a value that is not a number fails the
  // comparison and becomes 0 too.
  context.impl.radius = read >= 0.0 ? read : 0.0;
}

// DXF order: thickness, centre, radius, normal. DWG order: centre, radius, thickness,
// extrusion. The R12 form writes its normal after the arc's angles.
QV_FIELD_ROWS_BEGIN(QvDbCircleImpl)
    {QV_MEMBER_STORED(thicknessValue, storeThickness), .type = QvFieldType::kThickness, .dxf = 39,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 3,
     .accepts = qvFieldIsFinite},
    {QV_MEMBER(center), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .dump = 1, .accepts = qvFieldIsFinite, .hand = {.writeDwg = writeDwgCenter, .writeDxf = writeCenter}},
    {QV_MEMBER(radius), .type = QvFieldType::kReal, .dxf = 40, .digits = kPrecision, .inR12 = true,
     .dwg = kQvDwgPlain, .dwgPlace = 2, .dump = 2, .accepts = qvFieldIsFinite,
     .hand = {.readDwg = readDwgRadius}},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kPrecision, .flatInR12 = true, .dwg = kQvDwgExtrusion, .dwgPlace = 4,
     .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))},
QV_FIELD_ROWS_END_AFTER(kCircleFields, centerToWorld)

const QvRowFiling<Impl> kCircleFiling{.rows = kCircleFields,
                                      .marker = kCircleMarker,
                                      .others = qvReadEntityGroup<Impl>,
                                      .r12Order = {"thicknessValue", "center", "radius", "normal"},
                                      .readDxfR12By = qvReadDxfR12Rows<Impl, qvPlaceCircleR12>};

// Null for a record that is in no database; the audit texts are then asked for with null services.
QvDbHostAppServices* servicesOf(const QvDbObjectImpl& impl) {
  return impl.database() != nullptr ? impl.database()->appServices() : nullptr;
}

}  // namespace

const QvFieldRows<QvDbCircleImpl>& qvCircleFields() { return kCircleFields; }
const QvRowFiling<QvDbCircleImpl>& qvCircleFiling() { return kCircleFiling; }

// The centre read in the plane of the normal, at the elevation when read without z.
void qvPlaceCircleR12(QvFieldContext<QvDbCircleImpl>& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer) {
  QvDbCircleImpl& impl = context.impl;
  // The normal has to be settled first, because planeToWorld below works in the plane it defines.
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  QvGePoint3d inPlane = read.point(0);
  // A z read with the centre wins over the elevation: (2, 3) with elevation 5 gives (2, 3, 5),
  // while (2, 3, 1) keeps its 1.
  if (read.hasElevation() && !read.zRead[0]) inPlane.z = read.elevation;
  impl.center = impl.planeToWorld(inPlane);
}

// ---- the record

void QvDbCircleImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbEntityImpl::audit(object, info);
  if (radius >= 0.0) return;
  QvDbHostAppServices* services = servicesOf(*this);
  // The error is counted and printed whether or not it is to be fixed; the radius and the fixed
  // count change only past the test below.
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvNameAndRealText, QvString(u"Radius"), radius),
                         qvAuditMessage(services, eQvNotNegativeText), qvAuditMessage(services, eQvSetToRealText, 0.0));
  if (!info->shouldFixErrors()) return;
  radius = 0.0;
  info->countErrorsFixed(1);
}

QvResultCode QvDbCircleImpl::transformGeometry(const QvGeTransform3d& matrix) {
  // The plane's axes are taken from the old normal, before the base step further down replaces it.
  // Their images show whether the circle stays round. Scaling by (2, 2, 2) gives lengths 2 and 2
  // and turns radius 3 into 6; scaling by (2, 1, 1) with the normal along Z gives 2 and 1 and is
  // refused. A scale along the normal alone passes and leaves the radius as it is.
  const QvGeTransform3d plane = QvGeTransform3d::planeToWorld(normal);
  QvGeVector3d xAxis = plane.axisX(), yAxis = plane.axisY();
  xAxis.applyTransform(matrix);
  yAxis.applyTransform(matrix);
  const double xLength = xAxis.length(), yLength = yAxis.length();
  if (std::abs(xLength - yLength) > kZeroLength) return eQvCannotScaleNonUniformly;
  // With the lengths on the right-hand side this limits the cosine between the axes, so the test
  // for shear does not depend on the scale.
  if (std::abs(xAxis.dot(yAxis)) > kZeroLength * xLength * yLength) return eQvCannotScaleNonUniformly;
  // Both refusals come before this first change, so a refused matrix leaves the record whole.
  QvDb2dEntityImpl::transformGeometry(matrix);
  center.applyTransform(matrix);
  // Either length would do, as the two match. A length is never negative, so a mirroring matrix
  // keeps the sign of the radius.
  radius *= xLength;
  return eQvOk;
}

// Works in the plane, where z is constant along the circle, then returns to world. With the centre
// at (1, 2, 0) in the plane and radius 2, angle π/2 gives (1, 4, 0) there.
QvGePoint3d QvDbCircleImpl::pointAtAngle(double angle) const {
  const QvGePoint3d inPlane = worldToPlane(center);
  return planeToWorld(
      QvGePoint3d(inPlane.x + radius * std::cos(angle), inPlane.y + radius * std::sin(angle), inPlane.z));
}

QvGeExtents3d qvCircleExtents(const QvDbCircleImpl& impl) {
  // Starts inside out, so that the first point added sets both corners.
  QvGeExtents3d extents(QvGePoint3d(1e20, 1e20, 1e20), QvGePoint3d(-1e20, -1e20, -1e20));
  // The reach below needs a unit normal: (0, 0, 1) with radius 3 gives (3, 3, 0). The max with 0
  // keeps the square root defined when rounding takes a component slightly past 1.
  const QvGeVector3d& n = impl.normal;
  // Along each world axis a circle reaches r·sqrt(1 - n²) of that axis from its centre.
  const QvGeVector3d reach(impl.radius * std::sqrt(std::max(0.0, 1.0 - n.x * n.x)),
                           impl.radius * std::sqrt(std::max(0.0, 1.0 - n.y * n.y)),
                           impl.radius * std::sqrt(std::max(0.0, 1.0 - n.z * n.z)));
  // The second pass adds the copy at the far end of the thickness; with thickness 0 it repeats the
  // first and changes nothing.
  for (const double along : {0.0, impl.thicknessValue}) {
    const QvGePoint3d middle = impl.center + impl.normal * along;
    extents.addPoint(middle - reach);
    extents.addPoint(middle + reach);
  }
  return extents;
}

// ---- the circle

QV_ROW_GETTER(QvDbCircle, QvDbCircleImpl, circleImpl, center, center)
QV_ROW_SETTER(QvDbCircle, QvDbCircleImpl, circleImpl, kCircleFields, center, assignCenter)
QV_ROW_GETTER(QvDbCircle, QvDbCircleImpl, circleImpl, radius, radius)
QV_ROW_SETTER(QvDbCircle, QvDbCircleImpl, circleImpl, kCircleFields, radius, assignRadius)
QV_ROW_GETTER(QvDbCircle, QvDbCircleImpl, circleImpl, normal, normal)
void QvDbCircle::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  // Goes through the record's own method instead of a field row setter, since the extents count on
  // a unit normal.
  circleImpl()->assignNormal(normal);
}
QV_ROW_GETTER(QvDbCircle, QvDbCircleImpl, circleImpl, thicknessValue, thickness)
QV_ROW_SETTER(QvDbCircle, QvDbCircleImpl, circleImpl, kCircleFields, thicknessValue, assignThickness)

// The R12 form: 39, 10 (2D up to AC1004), 40, then 210 after AC1004 (the arc's angles come
// before 210).
QV_ROW_FILING(QvDbCircle, QvDbEntity, circleImpl, kCircleFiling)
QV_ROW_FILING_R12(QvDbCircle, QvDbEntity, circleImpl, kCircleFiling)

QvResultCode QvDbCircle::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  const QvResultCode code = circleImpl()->transformGeometry(matrix);
  // Extended data follows only a matrix the circle took, so that the two stay in step after a
  // refusal.
  if (code == eQvOk) transformXData(matrix);
  return code;
}

QvResultCode QvDbCircle::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  extents = qvCircleExtents(*circleImpl());
  return eQvOk;
}

QvResultCode QvDbCircle::startParameter(double& parameter) const {
  requireReadAccess();
  parameter = 0.0;
  return eQvOk;
}
QvResultCode QvDbCircle::endParameter(double& parameter) const {
  requireReadAccess();
  parameter = kTwoPi;
  return eQvOk;
}
QvResultCode QvDbCircle::startPoint(QvGePoint3d& point) const {
  requireReadAccess();
  point = circleImpl()->pointAtAngle(0.0);
  return eQvOk;
}
// Taken from startPoint and not computed at 2π, where the rounded sine would miss the start by a
// hair.
QvResultCode QvDbCircle::endPoint(QvGePoint3d& point) const { return startPoint(point); }

QvResultCode QvDbCircle::pointAtParameter(double parameter, QvGePoint3d& point) const {
  requireReadAccess();
  point = circleImpl()->pointAtAngle(parameter);
  return eQvOk;
}

QvResultCode QvDbCircle::parameterAtPoint(const QvGePoint3d& point, double& parameter) const {
  requireReadAccess();
  const QvDbCircleImpl& impl = *circleImpl();
  const QvGePoint3d at = impl.worldToPlane(point), middle = impl.worldToPlane(impl.center);
  // In plane coordinates the difference in z is the point's height off the circle's plane.
  if (std::abs(at.z - middle.z) > kZeroLength) return eQvInvalidInput;
  const QvGeVector3d offset(at.x - middle.x, at.y - middle.y, 0.0);
  if (std::abs(offset.x) <= kZeroLength && std::abs(offset.y) <= kZeroLength) return eQvInvalidInput;
  // Only the direction from the centre counts, so the point need not lie on the circle: with
  // radius 1, an offset of (0, 4) still gives π/2.
  parameter = QvGeVector3d(1.0, 0.0, 0.0).angleAroundReference(offset, QvGeVector3d(0.0, 0.0, 1.0));
  return eQvOk;
}

QvResultCode QvDbCircle::distanceAtParameter(double parameter, double& distance) const {
  requireReadAccess();
  // Arc length is angle times radius: parameter π on radius 2 gives 2π. Nothing is wrapped, so two
  // turns give twice the circumference.
  distance = parameter * circleImpl()->radius;
  return eQvOk;
}
QvResultCode QvDbCircle::parameterAtDistance(double distance, double& parameter) const {
  requireReadAccess();
  parameter = distance / circleImpl()->radius;
  return eQvOk;
}

QvResultCode QvDbCircle::firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  // The derivative of (cos, sin) is the same pair a quarter turn on, so the vector from the centre
  // to that point is the tangent, as long as the radius. Radius 2 at parameter 0 gives (0, 2, 0)
  // in the plane's axes.
  derivative = circleImpl()->pointAtAngle(parameter + std::numbers::pi / 2) - circleImpl()->center;
  return eQvOk;
}
QvResultCode QvDbCircle::secondDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  // Half a turn on, the vector points from the curve towards the centre, again with the radius as
  // its length.
  derivative = circleImpl()->pointAtAngle(parameter + std::numbers::pi) - circleImpl()->center;
  return eQvOk;
}
QvResultCode QvDbCircle::area(double& value) const {
  requireReadAccess();
  value = std::numbers::pi * circleImpl()->radius * circleImpl()->radius;
  return eQvOk;
}
