#include "kit/db/entities/entity_overrules.h"

QV_RX_DEFINE_MEMBERS(QvDbTransformOverrule, QvRxOverrule, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbGeometryOverrule, QvRxOverrule, nullptr)

QvResultCode QvDbTransformOverrule::transformBy(QvDbEntity& entity, const QvGeTransform3d& matrix) {
  return next_ != nullptr ? next_->transformBy(entity, matrix) : entity.applyTransform(matrix);
}

QvResultCode QvDbGeometryOverrule::geometricExtents(const QvDbEntity& entity, QvGeExtents3d& extents) {
  return next_ != nullptr ? next_->geometricExtents(entity, extents) : entity.computeExtents(extents);
}

QvResultCode QvDbEntity::transformWithOverrules(const QvGeTransform3d& matrix) {
  auto* overrule = qvRxFirstOverrule<QvDbTransformOverrule>(*this, QvRxOverruleFamily::kTransform);
  return overrule != nullptr ? overrule->transformBy(*this, matrix) : applyTransform(matrix);
}

QvResultCode QvDbEntity::geometricExtents(QvGeExtents3d& extents) const {
  auto* overrule = qvRxFirstOverrule<QvDbGeometryOverrule>(*this, QvRxOverruleFamily::kGeometry);
  return overrule != nullptr ? overrule->geometricExtents(*this, extents) : computeExtents(extents);
}
