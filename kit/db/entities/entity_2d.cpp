/*
 * Keeps a flat entity's unit normal and its thickness consistent under transforms, and uses that
 * normal to move points between plane and world coordinates. R12 coordinates arrive one group at a
 * time: take() hands each code to a table of field rows, which store the value in the struct. The
 * caller asks for the assembled points, elevation and normal once the groups are in.
 */
#include "kit/db/entities/entity_2d.h"

#include <cmath>

#include "kit/db/entities/entity.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kZeroLength = 1e-10;
constexpr int kNormalPrecision = 16;
constexpr int kPointsRead = 5;
constexpr int kAxes = 3;
constexpr int kAxisStep = 10;  // a coordinate's group: its x group, then 10 on per axis
const QvGeVector3d kUnitZ{0.0, 0.0, 1.0};

// Uses just the 3x3 part of the matrix, because a direction must not pick up the translation.
QvGeVector3d turned(const QvGeTransform3d& m, const QvGeVector3d& v) {
  return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
          m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

}  // namespace

QvResultCode QvDb2dEntityImpl::transformGeometry(const QvGeTransform3d& matrix) {
  const QvGeVector3d moved = turned(matrix, normal);
  const double length = moved.length();
  // Scaled by the length before normalising, which would lose it: a uniform scale by 2 turns (0,
  // 0, 1) into (0, 0, 2), so thickness 3 becomes 6 and the normal returns to unit length.
  thicknessValue *= length;
  if (length > kZeroLength) normal = moved / length;
  return eQvOk;
}

bool QvDb2dEntityImpl::hasWorldPlane() const { return normal.equalsWithin(kUnitZ); }

QvGePoint3d QvDb2dEntityImpl::planeToWorld(const QvGePoint3d& point) const {
  if (hasWorldPlane()) return point;
  QvGePoint3d moved = point;
  moved.applyTransform(QvGeTransform3d::planeToWorld(normal));
  return moved;
}

QvGePoint3d QvDb2dEntityImpl::worldToPlane(const QvGePoint3d& point) const {
  if (hasWorldPlane()) return point;
  QvGePoint3d moved = point;
  moved.applyTransform(QvGeTransform3d::worldToPlane(normal));
  return moved;
}

// Both checks come before the assignment, so a refused vector leaves the stored normal as it was.
void QvDb2dEntityImpl::assignNormal(const QvGeVector3d& vector) {
  if (!std::isfinite(vector.x) || !std::isfinite(vector.y) || !std::isfinite(vector.z)) qvRaise(eQvInvalidInput);
  const double length = vector.length();
  if (!(length > kZeroLength)) qvRaise(eQvInvalidInput);
  normal = vector / length;
}

void qvRequireFiniteValue(double value) {
  if (!std::isfinite(value)) qvRaise(eQvInvalidInput);
}

void qvRequireFinitePoint(const QvGePoint3d& point) {
  qvRequireFiniteValue(point.x);
  qvRequireFiniteValue(point.y);
  qvRequireFiniteValue(point.z);
}

namespace {

using CoordinatesContext = QvFieldContext<QvDxfR12Coordinates>;

// The axis of a coordinate group of the x group `group` (-1: none of its axes).
int axisOf(int group, int code) {
  const int axis = (code - group) / kAxisStep;
  // For group 10, code 30 gives axis 2; 25 fails on the remainder and 40 on the axis limit.
  return code >= group && (code - group) % kAxisStep == 0 && axis < kAxes ? axis : -1;
}

bool readNormalAxis(CoordinatesContext& context, QvDbDxfFiler* filer, int group, int code) {
  const int axis = axisOf(group, code);
  if (axis < 0) return false;
  // The value is read after the code has matched, so a refused code consumes nothing.
  const double value = filer->readDouble();
  (axis == 0 ? context.impl.normal.x : axis == 1 ? context.impl.normal.y : context.impl.normal.z) = value;
  return true;
}

// The points 0 to 4 take the groups after the first point's, one apart.
bool readPointAxis(CoordinatesContext& context, QvDbDxfFiler* filer, int group, int code) {
  for (int which = 0; which < kPointsRead; ++which) {
    // Code 21 fails for point 0 (11 is no multiple of 10) and matches point 1 as its y.
    const int axis = axisOf(group + which, code);
    if (axis < 0) continue;
    context.impl.points[which][axis] = filer->readDouble();
    // Tells a z given as 0 from one that never came.
    if (axis == 2) context.impl.zRead[which] = true;
    return true;
  }
  return false;
}

QV_FIELD_ROWS_BEGIN(QvDxfR12Coordinates)
    {QV_MEMBER(elevation), .type = QvFieldType::kReal, .dxf = 38},
    {.member = "normal", .dxf = 210, .hand = {.readDxf = readNormalAxis}},
    {.member = "points", .dxf = 10, .hand = {.readDxf = readPointAxis}},
QV_FIELD_ROWS_END(kR12CoordinateFields)

}  // namespace

bool QvDxfR12Coordinates::take(QvDbDxfFiler* filer, int code) {
  CoordinatesContext context{*this, nullptr, false};
  return kR12CoordinateFields.readDxf(context, filer, code);
}

bool QvDxfR12Coordinates::hasElevation() const { return std::abs(elevation) > kZeroLength; }

QvGeVector3d QvDxfR12Coordinates::normalOr(const QvGeVector3d& current, QvAuditInfo* info, QvDbObjectId id) const {
  // A zero normal means none was read, so current is returned without an audit.
  if (normal.isZeroWithin()) return current;
  return qvAuditNormalVector(normal, info, id);
}

void qvDxfR12WritePoint(QvDbDxfFiler* filer, int group, const QvGePoint3d& point) {
  qvWriteDxfPoint(filer, group, point, true);
}

void qvDxfWriteNormal(QvDbDxfFiler* filer, int group, const QvGeVector3d& normal) {
  if (!filer->writesDefaultValues() && normal.equalsWithin(kUnitZ)) return;
  filer->writeVector3d(group, normal, kNormalPrecision);
}
