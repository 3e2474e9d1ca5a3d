/*
 * Routes entity operations through chains of overrules. An entity's entry method asks
 * qvRxFirstOverrule for the first overrule of the family and calls it, or runs the entity's own
 * operation when there is none. Each default here hands the call to next_, and the last one to the
 * entity's direct operation. With a chain of A then B that both keep the defaults,
 * transformWithOverrules calls A, A calls B and B calls applyTransform. An overrule that does not
 * call its base method ends the chain there and replaces the operation.
 */
#include "kit/db/entities/entity_overrules.h"

#include "kit/gi/drawable.h"

QV_RX_DEFINE_MEMBERS(QvDbTransformOverrule, QvRxOverrule, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbGeometryOverrule, QvRxOverrule, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSubentityOverrule, QvRxOverrule, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbGripOverrule, QvRxOverrule, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbOsnapOverrule, QvRxOverrule, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbHighlightOverrule, QvRxOverrule, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbPropertiesOverrule, QvRxOverrule, nullptr)

QvResultCode QvDbTransformOverrule::transformBy(QvDbEntity& entity, const QvGeTransform3d& matrix) {
  // The end of the chain must call applyTransform, not transformWithOverrules, which would start
  // again at the first overrule and never end.
  return next_ != nullptr ? next_->transformBy(entity, matrix) : entity.applyTransform(matrix);
}

QvResultCode QvDbTransformOverrule::transformedCopy(const QvDbEntity& entity, const QvGeTransform3d& matrix,
                                                    QvSmartPtr<QvDbEntity>& copy) {
  // On both sides of the choice the entity's result code and copy are passed back unchanged.
  return next_ != nullptr ? next_->transformedCopy(entity, matrix, copy) : entity.transformedCopy(matrix, copy);
}

QvResultCode QvDbTransformOverrule::explode(const QvDbEntity& entity, QvArray<QvRxObjectPtr>& pieces) {
  return next_ != nullptr ? next_->explode(entity, pieces) : entity.explode(pieces);
}

QvResultCode QvDbGeometryOverrule::geometricExtents(const QvDbEntity& entity, QvGeExtents3d& extents) {
  // computeExtents is the direct operation here, because QvDbEntity::geometricExtents is the entry
  // that looks for overrules and would lead back into this chain.
  return next_ != nullptr ? next_->geometricExtents(entity, extents) : entity.computeExtents(extents);
}

QvResultCode QvDbSubentityOverrule::subentityPaths(const QvDbEntity& entity, std::int32_t type, std::int32_t marker,
                                                   const QvGePoint3d& pick, const QvGeTransform3d& view,
                                                   std::vector<QvDbFullSubentPath>& paths,
                                                   const std::vector<QvDbObjectId>& insertStack) {
  // Paths and selection markers belong to one family, so an overrule registered for either stands
  // in the chain of both and passes on the one it leaves alone.
  return next_ != nullptr ? next_->subentityPaths(entity, type, marker, pick, view, paths, insertStack)
                          : entity.subentityPaths(type, marker, pick, view, paths, insertStack);
}

QvResultCode QvDbSubentityOverrule::selectionMarkers(const QvDbEntity& entity, const QvDbFullSubentPath& path,
                                                     std::vector<std::int32_t>& markers) {
  return next_ != nullptr ? next_->selectionMarkers(entity, path, markers) : entity.selectionMarkers(path, markers);
}

QvResultCode QvDbEntity::transformWithOverrules(const QvGeTransform3d& matrix) {
  // Only the first overrule is called from here; the rest are reached through its next_ link, if
  // it passes the call on.
  auto* overrule = qvRxFirstOverrule<QvDbTransformOverrule>(*this, QvRxOverruleFamily::kTransform);
  return overrule != nullptr ? overrule->transformBy(*this, matrix) : applyTransform(matrix);
}

QvResultCode QvDbEntity::transformedCopyWithOverrules(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const {
  // Copying and exploding ask the same family as the transform in place, so one overrule object
  // can keep the three consistent.
  auto* overrule = qvRxFirstOverrule<QvDbTransformOverrule>(*this, QvRxOverruleFamily::kTransform);
  return overrule != nullptr ? overrule->transformedCopy(*this, matrix, copy) : transformedCopy(matrix, copy);
}

QvResultCode QvDbEntity::explodeWithOverrules(QvArray<QvRxObjectPtr>& pieces) const {
  auto* overrule = qvRxFirstOverrule<QvDbTransformOverrule>(*this, QvRxOverruleFamily::kTransform);
  return overrule != nullptr ? overrule->explode(*this, pieces) : explode(pieces);
}

// Unlike its neighbours, the plain name is the overruled entry here. Code already inside a
// geometry overrule should use computeExtents to get the entity's own extents.
QvResultCode QvDbEntity::geometricExtents(QvGeExtents3d& extents) const {
  auto* overrule = qvRxFirstOverrule<QvDbGeometryOverrule>(*this, QvRxOverruleFamily::kGeometry);
  return overrule != nullptr ? overrule->geometricExtents(*this, extents) : computeExtents(extents);
}

QvResultCode QvDbEntity::subentityPathsWithOverrules(std::int32_t type, std::int32_t marker, const QvGePoint3d& pick,
                                                     const QvGeTransform3d& view,
                                                     std::vector<QvDbFullSubentPath>& paths,
                                                     const std::vector<QvDbObjectId>& insertStack) const {
  auto* overrule = qvRxFirstOverrule<QvDbSubentityOverrule>(*this, QvRxOverruleFamily::kSubentity);
  return overrule != nullptr ? overrule->subentityPaths(*this, type, marker, pick, view, paths, insertStack)
                             : subentityPaths(type, marker, pick, view, paths, insertStack);
}

QvResultCode QvDbEntity::selectionMarkersWithOverrules(const QvDbFullSubentPath& path,
                                                       std::vector<std::int32_t>& markers) const {
  auto* overrule = qvRxFirstOverrule<QvDbSubentityOverrule>(*this, QvRxOverruleFamily::kSubentity);
  return overrule != nullptr ? overrule->selectionMarkers(*this, path, markers) : selectionMarkers(path, markers);
}

// Drawing asks none of the families above and is left to the drawable's own dispatcher.
bool QvDbEntity::drawThroughOverrules(QvGiWorldDraw* draw) const { return QvGiDrawable::dispatchDrawWorld(*this, draw); }
