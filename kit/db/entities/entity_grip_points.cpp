/*
 * Forwards an entity's grip, stretch and snap operations to the QvDbGripPointsPE extension that
 * its class answers. Each method asks qvQueryGripPointsPE afresh, holds the extension by smart
 * pointer for the length of the call and hands it the entity first, then its own arguments
 * unchanged. Without an extension the queries return eQvNotImplementedYet and leave the output
 * arrays as they were, while the two moves shift the whole entity through moveWhole. No state is
 * kept between calls.
 */
#include "kit/db/entities/entity_grip_points.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbGripPointsPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbEntityIntersectionPE, QvRxObject, nullptr)

QvDbGripPointsPEPtr qvQueryGripPointsPE(const QvDbEntity* entity) {
  // Both tests come before queryProtocol: the first keeps a null entity from being dereferenced,
  // the second keeps it from being asked for a null class.
  if (entity == nullptr || QvDbGripPointsPE::staticClass() == nullptr) return QvDbGripPointsPEPtr();
  // The static_cast relies on queryProtocol answering with an object of the class it was asked
  // for. The pointer adopts the reference it is given, as it does for a newly made object.
  return QvDbGripPointsPEPtr::adopt(
      static_cast<QvDbGripPointsPE*>(entity->queryProtocol(QvDbGripPointsPE::staticClass())));
}

namespace {

// Without an extension a move by offset moves the whole entity (5 for no indices).
QvResultCode moveWhole(QvDbEntity& entity, const QvArray<std::int32_t>& indices, const QvGeVector3d& offset) {
  if (indices.isEmpty()) return eQvInvalidInput;
  // The move goes through the transform overrules, so one set on the class sees a grip move as it
  // sees any other transform.
  return entity.transformWithOverrules(QvGeTransform3d::translation(offset));
}

}  // namespace

// The digit in these method names is the count of their parameters, and a b or 2 tells apart two
// of the same count. It is not the number of the extension's operation: gripPeOperation6b calls
// operation 1, gripPeOperation1b operation 5.
QvResultCode QvDbEntity::gripPeOperation7(std::int32_t mode, std::int32_t marker, const QvGePoint3d& pick,
                                          const QvGePoint3d& last, const QvGeTransform3d& view,
                                          QvArray<QvGePoint3d>& points, QvArray<std::int32_t>& ids) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->osnapPointsWithIds(*this, mode, marker, pick, last, view, points, ids)
                   : eQvNotImplementedYet;
}

QvResultCode QvDbEntity::gripPeOperation6(std::int32_t mode, std::int32_t marker, const QvGePoint3d& pick,
                                          const QvGePoint3d& last, const QvGeTransform3d& view,
                                          QvArray<QvGePoint3d>& points) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->osnapPoints(*this, mode, marker, pick, last, view, points) : eQvNotImplementedYet;
}

QvResultCode QvDbEntity::gripPeOperation7b(std::int32_t mode, std::int32_t marker, const QvGePoint3d& pick,
                                           const QvGePoint3d& last, const QvGeTransform3d& insertion,
                                           const QvGeTransform3d& view, QvArray<QvGePoint3d>& points) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->osnapPointsInserted(*this, mode, marker, pick, last, insertion, view, points)
                   : eQvNotImplementedYet;
}

QvResultCode QvDbEntity::gripPeOperation6b(QvArray<QvDbGripData>& grips, double viewUnitSize, std::int32_t gripSize,
                                           const QvGeVector3d& viewDirection, const QvGeTransform3d& view,
                                           std::int32_t flags) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->gripPointsWithData(*this, grips, viewUnitSize, gripSize, viewDirection, view, flags)
                   : eQvNotImplementedYet;
}

QvResultCode QvDbEntity::gripPeOperation1(QvArray<QvGePoint3d>& grips) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->gripPoints(*this, grips) : eQvNotImplementedYet;
}

QvResultCode QvDbEntity::gripPeOperation3(QvArray<QvGePoint3d>& grips, QvArray<std::int32_t>& modes,
                                          QvArray<std::int32_t>& ids) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->gripPointsAndModes(*this, grips, modes, ids) : eQvNotImplementedYet;
}

QvResultCode QvDbEntity::gripPeOperation4(const QvDbFullSubentPath& path, QvArray<QvDbGripData>& grips,
                                          double viewUnitSize, std::int32_t flags) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->subentityGripPoints(*this, path, grips, viewUnitSize, flags) : eQvNotImplementedYet;
}

QvResultCode QvDbEntity::gripPeOperation1b(QvArray<QvGePoint3d>& points) const {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->stretchPoints(*this, points) : eQvNotImplementedYet;
}

// Without an extension the indices only have to be present, and their values are not looked at:
// indices {2} with offset (5, 0, 0) shift the whole entity by 5 along x, as {0, 1} would.
QvResultCode QvDbEntity::gripPeMoveByOffset(const QvArray<std::int32_t>& indices, const QvGeVector3d& offset) {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->moveGripPointsAt(*this, indices, offset) : moveWhole(*this, indices, offset);
}

// Differs from gripPeMoveByOffset only when an extension answers, since indices then count the
// points of stretchPoints and not those of gripPoints.
QvResultCode QvDbEntity::gripPeMoveByOffset2(const QvArray<std::int32_t>& indices, const QvGeVector3d& offset) {
  const QvDbGripPointsPEPtr extension = qvQueryGripPointsPE(this);
  return extension ? extension->moveStretchPointsAt(*this, indices, offset) : moveWhole(*this, indices, offset);
}
