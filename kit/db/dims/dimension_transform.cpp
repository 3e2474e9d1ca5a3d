// Transforming dimensions: the common points and the normal, then each kind's own points and
// the angles and distances it keeps in its plane. Only uniformly scaled orthogonal matrices
// are taken; a dimension in a database keeps its block placement (the block follows on the
// next recompute), one outside any database moves its block with it.
#include <cmath>

#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"

namespace {

// What a kind re-derives after its points moved.
enum class Rederive {
  Nothing,
  LineAngle,          // the rotated dimension's line angle (no sign change)
  LeaderDistance,     // radial and diametric: the leader length, then the horizontal direction
  HorizontalDirection,  // the common DXF 51 angle, stored with its sign changed
};

struct KindTransform {
  int typeCode;
  int ownPoints;  // own points 0 .. ownPoints-1 move as points (one held in the plane: as the plane)
  Rederive rederive;
};

constexpr KindTransform kKindTransforms[] = {
    {0, 2, Rederive::LineAngle},       {1, 2, Rederive::Nothing},
    {2, 3, Rederive::Nothing},         {3, 1, Rederive::LeaderDistance},
    {4, 1, Rederive::LeaderDistance},  {5, 3, Rederive::Nothing},
    {6, 2, Rederive::HorizontalDirection}, {9, 4, Rederive::HorizontalDirection},
};

const KindTransform* kindTransformOf(int typeCode) {
  for (const KindTransform& kind : kKindTransforms)
    if (kind.typeCode == typeCode) return &kind;
  return nullptr;
}

// The matrix taking points of the plane of before to the plane of after through matrix.
QvGeTransform3d planeToPlane(const QvGeVector3d& before, const QvGeVector3d& after, const QvGeTransform3d& matrix) {
  QvGeTransform3d result = QvGeTransform3d::worldToPlane(after);
  result.postMultiplyBy(matrix);
  result.postMultiplyBy(QvGeTransform3d::planeToWorld(before));
  return result;
}

// The angle of direction (cos, sin, 0) after planeMatrix.
double transformedAngle(double angle, const QvGeTransform3d& planeMatrix) {
  QvGeVector3d direction{std::cos(angle), std::sin(angle), 0.0};
  direction.applyTransform(planeMatrix);
  return std::atan2(direction.y, direction.x);
}

// The base step: the normal, the definition point, the text position and, outside a database,
// the block placement.
void transformCommon(QvDbDimensionImpl& impl, const QvGeTransform3d& matrix) {
  const QvGeVector3d before = impl.normal;
  QvGeVector3d normal = impl.normal;
  normal.applyTransform(matrix);
  impl.normal = normal.unitCopy();
  const QvGeTransform3d plane = planeToPlane(before, impl.normal, matrix);
  impl.definitionPoint.applyTransform(matrix);
  impl.textPosition.applyTransform(plane);
  if (impl.database() != nullptr) return;
  QvGePoint3d insertion{impl.blockInsertion.x, impl.blockInsertion.y, 0.0};
  insertion.applyTransform(plane);
  impl.blockInsertion = {insertion.x, insertion.y};
  impl.blockRotation = transformedAngle(impl.blockRotation, plane);
  impl.blockScale.sx *= matrix.axisX().length();
  impl.blockScale.sy *= matrix.axisY().length();
  impl.blockScale.sz *= matrix.axisZ().length();
}

void transformKind(QvDbDimensionImpl& impl, const KindTransform& kind, const QvGeTransform3d& matrix) {
  const QvGeVector3d before = impl.normal;
  QvGePoint3d leaderEnd;
  if (kind.rederive == Rederive::LeaderDistance) {
    const QvGeVector3d toDefinition = (impl.definitionPoint - impl.ownPoints[0]).unitCopy();
    leaderEnd = impl.ownPoints[0] + toDefinition * impl.ownValue;
  }
  transformCommon(impl, matrix);
  for (int i = 0; i < kind.ownPoints; ++i) impl.ownPoints[i].applyTransform(matrix);
  const QvGeTransform3d plane = planeToPlane(before, impl.normal, matrix);
  for (int i = kind.ownPoints; i < 4; ++i)
    if (impl.holdsOwnPointInPlane(i)) impl.ownPoints[i].applyTransform(plane);
  switch (kind.rederive) {
    case Rederive::LineAngle: impl.ownValue = transformedAngle(impl.ownValue, plane); break;
    case Rederive::LeaderDistance:
      leaderEnd.applyTransform(matrix);
      impl.ownValue = (leaderEnd - impl.ownPoints[0]).length() * (impl.ownValue >= 0.0 ? 1.0 : -1.0);
      [[fallthrough]];
    case Rederive::HorizontalDirection:
      impl.horizontalDirection = -transformedAngle(-impl.horizontalDirection, plane);
      break;
    case Rederive::Nothing: break;
  }
}

}  // namespace

void QvDbDimensionImpl::transformGeometry(const QvGeTransform3d& matrix) {
  if (const KindTransform* kind = kindTransformOf(dimensionTypeCode())) {
    transformKind(*this, *kind, matrix);
  } else {
    transformCommon(*this, matrix);
  }
}

void QvDbArcDimensionImpl::transformGeometry(const QvGeTransform3d& matrix) {
  QvDbDimensionImpl::transformGeometry(matrix);
  for (QvGePoint3d* point :
       {&arcPoint, &firstExtensionPoint, &secondExtensionPoint, &center, &firstLeaderPoint, &secondLeaderPoint})
    point->applyTransform(matrix);
}

QvResultCode QvDbDimension::applyTransform(const QvGeTransform3d& matrix) {
  if (!matrix.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  requireWriteAccess();
  dimensionImpl()->transformGeometry(matrix);
  transformXData(matrix);
  return eQvOk;
}
