/*
 * Passes a deviation query along attached objects, moving the point into the next object's space
 * on the way, and falls back on a table where nothing is attached. Each override reads its own
 * table first, so a bad kind raises even where an attached object would answer. Attach after
 * setTable, which clears the link.
 */
#include "kit/gi/conveyor/deviation.h"

#include <cmath>

#include "kit/rx/raise.h"

QvGiDeviationImpl::QvGiDeviationImpl() { table_.resize(5, 0.0); }

void QvGiDeviationImpl::setTable(const QvGiDeviationTable& table) {
  table_ = table;
  attached_ = nullptr;
}

double QvGiDeviationImpl::tableEntry(std::uint32_t kind) const {
  if (kind >= table_.length()) qvRaiseInvalidIndex();
  return table_[kind];
}

double QvGiDeviationImpl::deviation(std::uint32_t kind, const QvGePoint3d& point) const {
  const double own = tableEntry(kind);
  return attached_ != nullptr ? attached_->deviation(kind, point) : own;
}

double QvGiModelDeviationImpl::deviation(std::uint32_t kind, const QvGePoint3d& point) const {
  const double own = tableEntry(kind);
  const QvGeTransform3d* m = modelTransform_ != nullptr ? *modelTransform_ : nullptr;
  if (m == nullptr) return attached() != nullptr ? attached()->deviation(kind, point) : own;
  const double scale = m->largestAxisScale();
  if (attached() == nullptr) return scale * own;
  QvGePoint3d mapped = point;
  // The copy is moved because point is const; with a largest axis scale of 2, an attached answer
  // of 0.1 returns 0.2.
  return attached()->deviation(kind, mapped.applyTransform(*m)) * scale;
}

double QvGiEyeDeviationImpl::deviation(std::uint32_t kind, const QvGePoint3d& point) const {
  const double own = tableEntry(kind);
  if (attached() == nullptr) return own;
  if (owner_ == nullptr) return attached()->deviation(kind, point);
  QvGePoint3d mapped = point;
  return attached()->deviation(kind, mapped.applyTransform(owner_->eyeToWorld()));
}
