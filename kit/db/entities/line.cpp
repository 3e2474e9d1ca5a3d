#include "kit/db/entities/line.h"

#include <cmath>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/field_rows.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_fields.h"
#include "kit/ge/line3d.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/result_codes.h"

QV_RX_DEFINE_MEMBERS(QvDbLine, QvDbCurve, QvDbLine::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLine, QvDbLineImpl)

namespace {

using Impl = QvDbLineImpl;
using Context = QvFieldContext<Impl>;

constexpr double kZeroLength = 1e-10;
constexpr int kNormalPrecision = 16;
constexpr int kElevationGroup = 38;
constexpr int kR12TwoDimensionalVersion = 11;
const char16_t kLineMarker[] = u"AcDbLine";
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};
const QvFieldHand<Impl> kNoHand{};

// The R12 form writes 2D points up to AC1004.
bool writesFlatPoints(const QvDbDxfFiler* filer) { return filer->dwgVersion() <= kR12TwoDimensionalVersion; }

void writePoint(QvDbDxfFiler* filer, int group, const QvGePoint3d& point, bool r12) {
  if (r12 && writesFlatPoints(filer)) {
    filer->writePoint2d(group, QvGePoint2d(point.x, point.y));
  } else {
    filer->writePoint3d(group, point);
  }
}

void writeStart(const Context& context, QvDbDxfFiler* filer, int group) {
  writePoint(filer, group, context.impl.start, context.r12);
}
void writeEnd(const Context& context, QvDbDxfFiler* filer, int group) {
  writePoint(filer, group, context.impl.end, context.r12);
}
bool readStart(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.start = filer->readPoint3d();
  return true;
}
bool readEnd(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.end = filer->readPoint3d();
  return true;
}

void writeNormal(const Context& context, QvDbDxfFiler* filer, int group) {
  if (context.r12 && writesFlatPoints(filer)) return;
  if (!filer->writesDefaultValues() && context.impl.normal.equalsWithin(kUnitZ)) return;
  filer->writeVector3d(group, context.impl.normal, kNormalPrecision);
}
bool readNormal(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.normal = qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), context.record->objectId());
  return true;
}

const QvFieldHand<Impl> kStartHand{nullptr, nullptr, writeStart, readStart};
const QvFieldHand<Impl> kEndHand{nullptr, nullptr, writeEnd, readEnd};
const QvFieldHand<Impl> kNormalHand{nullptr, nullptr, writeNormal, readNormal};

QV_FIELD_ROWS_BEGIN(QvDbLineImpl)
#define QV_FIELD QV_FIELD_ROW
#define QV_FIELD_HAND QV_FIELD_HAND_ROW
#include "kit/db/entities/line_fields.def"
QV_FIELD_ROWS_END(kLineFields)

}  // namespace

// ---- geometry

QvResultCode QvDbLineImpl::transformGeometry(const QvGeTransform3d& matrix) {
  start.applyTransform(matrix);
  end.applyTransform(matrix);
  QvGeVector3d moved = normal;
  moved = QvGeVector3d(matrix(0, 0) * normal.x + matrix(0, 1) * normal.y + matrix(0, 2) * normal.z,
                       matrix(1, 0) * normal.x + matrix(1, 1) * normal.y + matrix(1, 2) * normal.z,
                       matrix(2, 0) * normal.x + matrix(2, 1) * normal.y + matrix(2, 2) * normal.z);
  const double length = moved.length();
  thicknessValue *= length;
  if (std::abs(length) > kZeroLength) normal = moved / length;
  return eQvOk;
}

QvGePoint3d QvDbLine::startPoint() const {
  requireReadAccess();
  return lineImpl()->start;
}
QvGePoint3d QvDbLine::endPoint() const {
  requireReadAccess();
  return lineImpl()->end;
}
void QvDbLine::assignStartPoint(const QvGePoint3d& point) {
  requireWriteAccess();
  lineImpl()->start = point;
}
void QvDbLine::assignEndPoint(const QvGePoint3d& point) {
  requireWriteAccess();
  lineImpl()->end = point;
}
QvGeVector3d QvDbLine::normal() const {
  requireReadAccess();
  return lineImpl()->normal;
}
void QvDbLine::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  lineImpl()->normal = normal;
}
double QvDbLine::thickness() const {
  requireReadAccess();
  return lineImpl()->thicknessValue;
}
void QvDbLine::assignThickness(double thickness) {
  requireWriteAccess();
  lineImpl()->storeThickness(thickness);
}

QvResultCode QvDbLine::applyTransform(const QvGeTransform3d& matrix) {
  requireWriteAccess();
  const QvResultCode code = lineImpl()->transformGeometry(matrix);
  if (code == eQvOk) transformXData(matrix);
  return code;
}

QvResultCode QvDbLine::computeExtents(QvGeExtents3d& extents) const {
  requireReadAccess();
  const QvDbLineImpl& impl = *lineImpl();
  extents = QvGeExtents3d(QvGePoint3d(1e20, 1e20, 1e20), QvGePoint3d(-1e20, -1e20, -1e20));
  extents.addPoint(impl.start);
  extents.addPoint(impl.end);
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
  point = impl.start + (impl.end - impl.start).unitCopy() * parameter;
  if (parameter < -kZeroLength || parameter - length > kZeroLength) return eQvInvalidInput;
  return eQvOk;
}

QvResultCode QvDbLine::parameterAtPoint(const QvGePoint3d& point, double& parameter) const {
  requireReadAccess();
  const QvDbLineImpl& impl = *lineImpl();
  if (!QvGeLineSeg3d(impl.start, impl.end).containsPoint(point)) return eQvInvalidInput;
  parameter = impl.start.distance(point);
  return eQvOk;
}

QvResultCode QvDbLine::distanceAtParameter(double parameter, double& distance) const {
  requireReadAccess();
  if (parameter < 0.0 || parameter > lineImpl()->start.distance(lineImpl()->end)) return eQvInvalidInput;
  distance = parameter;
  return eQvOk;
}

QvResultCode QvDbLine::parameterAtDistance(double distance, double& parameter) const {
  requireReadAccess();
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
  derivative = QvGeVector3d();
  return eQvOk;
}

QvResultCode QvDbLine::area(double& value) const {
  requireReadAccess();
  value = 0.0;
  return eQvOk;
}

// ---- filing

QvResultCode QvDbLine::writeDwgFields(QvDbDwgFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDwgFields(filer); code != eQvOk) return code;
  const QvDbLineImpl& impl = *lineImpl();
  if (filer->dwgVersion() > kQvDwgVersionR14 && filer->filerKind() == kQvFileFiler && filer->compactLinePoints()) {
    filer->writeLinePoints(impl.start, impl.end);
  } else {
    filer->writePoint3d(impl.start);
    filer->writePoint3d(impl.end);
  }
  qvDwgWriteThickness(filer, impl.thicknessValue);
  qvDwgWriteExtrusion(filer, impl.normal);
  return eQvOk;
}

QvResultCode QvDbLine::readDwgFields(QvDbDwgFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDwgFields(filer); code != eQvOk) return code;
  QvDbLineImpl& impl = *lineImpl();
  QvGePoint3d start, end;
  if (filer->dwgVersion() > kQvDwgVersionR14 && filer->filerKind() == kQvFileFiler && filer->compactLinePoints()) {
    filer->readLinePoints(start, end);
  } else {
    start = filer->readPoint3d();
    end = filer->readPoint3d();
  }
  impl.storeThickness(qvDwgReadThickness(filer));
  impl.normal = qvAuditNormalVector(qvDwgReadExtrusion(filer), filer->auditRecord(), objectId());
  impl.start = start;
  impl.end = end;
  return eQvOk;
}

QvResultCode QvDbLine::writeDxfFields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  filer->writeSubclassMarker(kLineMarker);
  const Context context{*lineImpl(), const_cast<QvDbLine*>(this), false};
  kLineFields.writeDxf(context, filer);
  return eQvOk;
}

QvResultCode QvDbLine::readDxfFields(QvDbDxfFiler* filer) {
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (!filer->atSubclassMarker(kLineMarker)) return eQvOk;
  QvDbLineImpl& impl = *lineImpl();
  impl.start = impl.end = QvGePoint3d();
  Context context{impl, this, false};
  QvFieldContext<QvDbEntityImpl> common{impl, this, false};
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (!kLineFields.readDxf(context, filer, code) && !qvEntityFields().readDxf(common, filer, code))
      qvSkipDxfGroup(filer);
  }
  return eQvOk;
}

QvResultCode QvDbLine::writeDxfR12Fields(QvDbDxfFiler* filer) const {
  if (const QvResultCode code = QvDbEntity::writeDxfR12Fields(filer); code != eQvOk) return code;
  const Context context{*lineImpl(), const_cast<QvDbLine*>(this), true};
  kLineFields.writeDxf(context, filer);
  return eQvOk;
}

// The R12 form gives coordinates one group at a time: 10, 20, 30 and 11, 21, 31, the normal by
// 210, 220, 230 and an elevation by 38 for points read without z.
QvResultCode QvDbLine::readDxfR12Fields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  QvDbLineImpl& impl = *lineImpl();
  double values[3][3] = {};
  bool zRead = false;
  double elevation = 0.0;
  QvFieldContext<QvDbEntityImpl> common{impl, this, true};
  Context own{impl, this, true};
  while (!filer->atObjectEnd() && !filer->atExtendedData()) {
    const int code = filer->nextGroupCode();
    const int axis = code / 10 - 1;
    const int which = code % 10;
    if ((code >= 10 && code <= 31 && which <= 1) || (code >= 210 && code <= 230 && which == 0)) {
      const int point = code >= 210 ? 2 : which;
      const int coordinate = code >= 210 ? (code - 210) / 10 : axis;
      values[point][coordinate] = filer->readDouble();
      if (code == 30 || code == 31) zRead = true;
    } else if (code == kElevationGroup) {
      elevation = filer->readDouble();
    } else if (!qvEntityFields().readDxf(common, filer, code) && !kLineFields.readDxf(own, filer, code)) {
      qvSkipDxfGroup(filer);
    }
  }
  const QvGeVector3d normal(values[2][0], values[2][1], values[2][2]);
  if (!normal.isZeroWithin()) impl.normal = qvAuditNormalVector(normal, filer->auditRecord(), objectId());
  if (std::abs(elevation) > kZeroLength && !zRead) values[0][2] = values[1][2] = elevation;
  impl.start = QvGePoint3d(values[0][0], values[0][1], values[0][2]);
  impl.end = QvGePoint3d(values[1][0], values[1][1], values[1][2]);
  return eQvOk;
}
