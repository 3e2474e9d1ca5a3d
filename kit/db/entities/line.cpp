/*
 * Files, transforms and measures a straight segment held as two end points, a normal and a
 * thickness. One table of rows describes the DWG and DXF forms and is handed to the setters as
 * well; hooks cover what a row cannot say, such as both ends coded as one DWG item or the separate
 * coordinates of R12. The curve methods share one rule: a parameter is the distance from the start
 * point, so it runs from 0 to the length. No derived value is stored, so the length and the
 * extents are worked out from the ends at each call.
 */
#include "kit/db/entities/line.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/dxf_r12_record.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/ge/line3d.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbLine, QvDbCurve, QvDbLine::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLine, QvDbLineImpl)

namespace {

using Impl = QvDbLineImpl;
using Context = QvFieldContext<Impl>;

// Serves as the tolerance for a vanished normal, for a thickness that counts as none, and for the
// ends of the parameter range.
constexpr double kZeroLength = 1e-10;
constexpr int kNormalPrecision = 16;

// DWG files after R14 code the two ends together where the stream can; elsewhere two points.
bool codesEndsTogether(QvDbDwgFiler* filer) {
  // The writer and the reader both ask this one test, so they choose the same form for the same
  // filer. A filer that is not a file filer gets two plain points whatever its version.
  return filer->filingVersion() > kQvDwgVersionR14 && filer->filerKind() == kQvFileFiler && filer->compactLinePoints();
}
void writeDwgEnds(Impl& impl, QvDbDwgFiler* filer) {
  if (codesEndsTogether(filer)) {
    filer->writeLinePoints(impl.start, impl.end);
  } else {
    // The order start, then end has to match readDwgEnds, since nothing in the stream tells the
    // two points apart.
    filer->writePoint3d(impl.start);
    filer->writePoint3d(impl.end);
  }
}
void readDwgEnds(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  if (codesEndsTogether(filer)) {
    filer->readLinePoints(impl.start, impl.end);
  } else {
    impl.start = filer->readPoint3d();
    impl.end = filer->readPoint3d();
  }
}

// DXF order: thickness, start, end, normal (left out near Z). DWG order: both ends (one item),
// thickness, extrusion. The flat R12 form: the ends in 2D, no normal.
QV_FIELD_ROWS_BEGIN(QvDbLineImpl)
    {QV_MEMBER_STORED(thicknessValue, storeThickness), .type = QvFieldType::kThickness, .dxf = 39,
     .dxfWrite = QvDxfWrite::kUnlessDefault, .inR12 = true, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(start), .type = QvFieldType::kPoint3d, .dxf = 10, .inR12 = true, .flatInR12 = true, .dwg = kQvDwgPlain,
     .dwgPlace = 1, .dump = 1, .hand = {.writeDwg = writeDwgEnds, .readDwg = readDwgEnds}},
    {QV_MEMBER(end), .type = QvFieldType::kPoint3d, .dxf = 11, .inR12 = true, .flatInR12 = true, .dump = 2},
    {QV_MEMBER(normal), .type = QvFieldType::kNormal, .dxf = 210, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .digits = kNormalPrecision, .inR12 = true, .flatInR12 = true, .dwg = kQvDwgExtrusion, .dwgPlace = 3,
     .byDefault = QvFieldValue::of(QvGeVector3d(0.0, 0.0, 1.0))},
QV_FIELD_ROWS_END(kLineFields)

// A DXF reading starts from both ends at the origin.
void startDxf(Context& context) { context.impl.start = context.impl.end = QvGePoint3d(); }

// The R12 form gives coordinates one group at a time: 10, 20, 30 and 11, 21, 31, the normal by
// 210, 220, 230 and an elevation by 38 for the ends when neither was read with its z.
void placeR12Ends(Context& context, const QvDxfR12Coordinates& read, QvDbDxfFiler* filer) {
  Impl& impl = context.impl;
  // The normal held so far goes in with the audit record and the record's id, and the answer
  // replaces it.
  impl.normal = read.normalOr(impl.normal, filer->auditRecord(), context.recordId());
  impl.start = read.point(0);
  impl.end = read.point(1);
  // This has to follow the two assignments above, which would overwrite the z values. With 10=1,
  // 20=2, 11=4, 21=6 and 38=5 the ends become (1,2,5) and (4,6,5); had a 30 or a 31 been read, the
  // elevation would be ignored.
  if (read.hasElevation() && !read.zRead[0] && !read.zRead[1]) impl.start.z = impl.end.z = read.elevation;
}

// The start row's hooks file both ends in DWG, so the end row has no DWG place of its own; giving
// it one would file the end twice.
const QvRowFiling<Impl> kLineFiling{
    .rows = kLineFields,
    .marker = u"AcDbLine",
    .startDxf = startDxf,
    .others = qvReadEntityGroup<Impl>,
    .readDxfR12By = qvReadDxfR12Rows<Impl, placeR12Ends, nullptr, true>};

}  // namespace

// Gives other code the table itself, which is local to this file, by reference.
const QvFieldRows<QvDbLineImpl>& qvLineFields() { return kLineFields; }

// ---- geometry

QvResultCode QvDbLineImpl::transformGeometry(const QvGeTransform3d& matrix) {
  // The ends are points, so they take the whole matrix including its translation; the normal below
  // must not.
  start.applyTransform(matrix);
  end.applyTransform(matrix);
  QvGeVector3d moved = normal;
  // Only the upper left 3x3 part is applied, because a translation would turn a direction into
  // something else. Scaling by 2 takes (0,0,1) to (0,0,2): the length is 2, a thickness of 3
  // becomes 6 and the normal goes back to (0,0,1).
  moved = QvGeVector3d(matrix(0, 0) * normal.x + matrix(0, 1) * normal.y + matrix(0, 2) * normal.z,
                       matrix(1, 0) * normal.x + matrix(1, 1) * normal.y + matrix(1, 2) * normal.z,
                       matrix(2, 0) * normal.x + matrix(2, 1) * normal.y + matrix(2, 2) * normal.z);
  const double length = moved.length();
  thicknessValue *= length;
  // The test also keeps the division from running on a length of zero. In that case the thickness
  // has already been multiplied down to nothing, so the old normal no longer moves any point.
  if (std::abs(length) > kZeroLength) normal = moved / length;
  return eQvOk;
}

QV_ROW_GETTER(QvDbLine, QvDbLineImpl, lineImpl, start, startPoint)
QV_ROW_GETTER(QvDbLine, QvDbLineImpl, lineImpl, end, endPoint)
QV_ROW_SETTER(QvDbLine, QvDbLineImpl, lineImpl, kLineFields, start, assignStartPoint)
QV_ROW_SETTER(QvDbLine, QvDbLineImpl, lineImpl, kLineFields, end, assignEndPoint)
QV_ROW_GETTER(QvDbLine, QvDbLineImpl, lineImpl, normal, normal)
QV_ROW_SETTER(QvDbLine, QvDbLineImpl, lineImpl, kLineFields, normal, assignNormal)
QV_ROW_GETTER(QvDbLine, QvDbLineImpl, lineImpl, thicknessValue, thickness)
QV_ROW_SETTER(QvDbLine, QvDbLineImpl, lineImpl, kLineFields, thicknessValue, assignThickness)

QvResultCode QvDbLine::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  const QvResultCode code = lineImpl()->transformGeometry(matrix);
  // The extended data follows only when the geometry was changed, so the two stay in the same
  // coordinates.
  if (code == eQvOk) transformXData(matrix);
  return code;
}

QvResultCode QvDbLine::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbLineImpl& impl = *lineImpl();
  // The box starts inside out, with its minimum above its maximum, so the first point added sets
  // both corners and no stray origin gets in.
  extents = QvGeExtents3d(QvGePoint3d(1e20, 1e20, 1e20), QvGePoint3d(-1e20, -1e20, -1e20));
  extents.addPoint(impl.start);
  extents.addPoint(impl.end);
  // The absolute value lets a negative thickness count too. A line from (0,0,0) to (4,0,0) with
  // normal Z and thickness 3 gives a box up to (4,0,3).
  if (std::abs(impl.thicknessValue) > kZeroLength) {
    const QvGeVector3d shift = impl.normal * impl.thicknessValue;
    extents.addPoint(impl.start + shift);
    extents.addPoint(impl.end + shift);
  }
  return eQvOk;
}

// ---- the curve

QvResultCode QvDbLine::startParameter(double& parameter) const {
  requireReadAccess();
  parameter = 0.0;
  return eQvOk;
}
QvResultCode QvDbLine::endParameter(double& parameter) const {
  requireReadAccess();
  // A line from (0,0,0) to (3,4,0) ends at parameter 5. Moving either end changes this value, so a
  // parameter kept from before an edit may fall outside the range.
  parameter = lineImpl()->start.distance(lineImpl()->end);
  return eQvOk;
}
QvResultCode QvDbLine::startPoint(QvGePoint3d& point) const {
  point = startPoint();
  return eQvOk;
}
QvResultCode QvDbLine::endPoint(QvGePoint3d& point) const {
  point = endPoint();
  return eQvOk;
}

QvResultCode QvDbLine::pointAtParameter(double parameter, QvGePoint3d& point) const {
  requireReadAccess();
  const QvDbLineImpl& impl = *lineImpl();
  const double length = impl.start.distance(impl.end);
  // The unit direction makes the parameter a true distance: on the line from (0,0,0) to (3,4,0),
  // 2.5 gives (1.5,2,0). A parameter of 10 still yields (6,8,0), beyond the end, along with the
  // error code.
  point = impl.start + (impl.end - impl.start).unitCopy() * parameter;
  if (parameter < -kZeroLength || parameter - length > kZeroLength) return eQvInvalidInput;
  return eQvOk;
}

QvResultCode QvDbLine::parameterAtPoint(const QvGePoint3d& point, double& parameter) const {
  requireReadAccess();
  const QvDbLineImpl& impl = *lineImpl();
  // A point off the segment has a distance from the start as well, so it must be refused before
  // measuring; the caller's parameter is then left as it was.
  if (!QvGeLineSeg3d(impl.start, impl.end).containsPoint(point)) return eQvInvalidInput;
  parameter = impl.start.distance(point);
  return eQvOk;
}

QvResultCode QvDbLine::distanceAtParameter(double parameter, double& distance) const {
  requireReadAccess();
  // Parameter and distance are the same number, so the method only checks the range. With length
  // 5, a parameter of 5 + 1e-11 is refused here although pointAtParameter takes it.
  if (parameter < 0.0 || parameter > lineImpl()->start.distance(lineImpl()->end)) return eQvInvalidInput;
  distance = parameter;
  return eQvOk;
}

QvResultCode QvDbLine::parameterAtDistance(double distance, double& parameter) const {
  requireReadAccess();
  // The inverse of distanceAtParameter, with the same strict range; on an error the output is not
  // written.
  if (distance < 0.0 || distance > lineImpl()->start.distance(lineImpl()->end)) return eQvInvalidInput;
  parameter = distance;
  return eQvOk;
}

QvResultCode QvDbLine::firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  derivative = lineImpl()->end - lineImpl()->start;
  if (parameter < 0.0 || parameter > lineImpl()->start.distance(lineImpl()->end)) return eQvInvalidInput;
  return eQvOk;
}

QvResultCode QvDbLine::secondDerivativeAtParameter(double, QvGeVector3d& derivative) const {
  requireReadAccess();
  // The direction does not change along a segment, so the result is the zero vector at whatever
  // parameter is given, without a range test.
  derivative = QvGeVector3d();
  return eQvOk;
}

QvResultCode QvDbLine::area(double& value) const {
  requireReadAccess();
  // A segment encloses nothing, and that is reported as success with 0 rather than as an error.
  value = 0.0;
  return eQvOk;
}

// ---- filing

QV_ROW_FILING(QvDbLine, QvDbEntity, lineImpl, kLineFiling)
QV_ROW_FILING_R12(QvDbLine, QvDbEntity, lineImpl, kLineFiling)

