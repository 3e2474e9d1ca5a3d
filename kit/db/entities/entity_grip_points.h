// The grip-points protocol extension a client attaches to entity classes: the grip, stretch
// and snap operations of the entity's grip operations, each given the entity first (the kit
// attaches none, so the entity answers without one). And the entity intersection extension,
// registered for clients in the same way.
#pragma once

#include "kit/db/entities/entity.h"
#include "kit/rx/rx_members.h"

class QvDbGripPointsPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbGripPointsPE)

  // 1: grips with their data for a view.
  virtual QvResultCode gripPointsWithData(const QvDbEntity& entity, QvArray<QvDbGripData>& grips,
                                          double viewUnitSize, std::int32_t gripSize,
                                          const QvGeVector3d& viewDirection, const QvGeTransform3d& view,
                                          std::int32_t flags) = 0;
  // 2: the plain grip points.
  virtual QvResultCode gripPoints(const QvDbEntity& entity, QvArray<QvGePoint3d>& grips) = 0;
  // 3: the grip points with the snap modes and geometry ids of each.
  virtual QvResultCode gripPointsAndModes(const QvDbEntity& entity, QvArray<QvGePoint3d>& grips,
                                          QvArray<std::int32_t>& osnapModes,
                                          QvArray<std::int32_t>& geometryIds) = 0;
  // 4: moves the grips of indices.
  virtual QvResultCode moveGripPointsAt(QvDbEntity& entity, const QvArray<std::int32_t>& indices,
                                        const QvGeVector3d& offset) = 0;
  // 5: the stretch points.
  virtual QvResultCode stretchPoints(const QvDbEntity& entity, QvArray<QvGePoint3d>& points) = 0;
  // 6: moves the stretch points of indices.
  virtual QvResultCode moveStretchPointsAt(QvDbEntity& entity, const QvArray<std::int32_t>& indices,
                                           const QvGeVector3d& offset) = 0;
  // 7: snap points with the geometry ids they lie on.
  virtual QvResultCode osnapPointsWithIds(const QvDbEntity& entity, std::int32_t osnapMode, std::int32_t marker,
                                          const QvGePoint3d& pick, const QvGePoint3d& last,
                                          const QvGeTransform3d& view, QvArray<QvGePoint3d>& snapPoints,
                                          QvArray<std::int32_t>& geometryIds) = 0;
  // 8: snap points.
  virtual QvResultCode osnapPoints(const QvDbEntity& entity, std::int32_t osnapMode, std::int32_t marker,
                                   const QvGePoint3d& pick, const QvGePoint3d& last, const QvGeTransform3d& view,
                                   QvArray<QvGePoint3d>& snapPoints) = 0;
  // 9: snap points of the entity seen through an insertion matrix.
  virtual QvResultCode osnapPointsInserted(const QvDbEntity& entity, std::int32_t osnapMode, std::int32_t marker,
                                           const QvGePoint3d& pick, const QvGePoint3d& last,
                                           const QvGeTransform3d& insertion, const QvGeTransform3d& view,
                                           QvArray<QvGePoint3d>& snapPoints) = 0;
  // 10: the grips of a sub-entity.
  virtual QvResultCode subentityGripPoints(const QvDbEntity& entity, const QvDbFullSubentPath& path,
                                           QvArray<QvDbGripData>& grips, double viewUnitSize,
                                           std::int32_t flags) = 0;
};
using QvDbGripPointsPEPtr = QvSmartPtr<QvDbGripPointsPE>;

// The grip-points extension entity's class answers (its own or an ancestor's); null for none
// or a null entity.
QvDbGripPointsPEPtr qvQueryGripPointsPE(const QvDbEntity* entity);

class QvDbEntityIntersectionPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbEntityIntersectionPE)

  // The points where entity meets other (kind: the caller's extension rule).
  virtual QvResultCode intersectWith(const QvDbEntity& entity, const QvDbEntity& other, std::int32_t kind,
                                     QvArray<QvGePoint3d>& points) = 0;
};
