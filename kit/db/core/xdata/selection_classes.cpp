/*
 * Defines the runtime-class members of the selection interfaces, each with its parent class, and
 * two helpers that raise an error instead of returning a fallback.
 */
#include "kit/db/core/xdata/selection_classes.h"

#include "kit/rx/class_registration.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbSelectionSetIterator, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSelectionSet, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSelectionFilter, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbSelectionMethod, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbVisualSelection, QvDbSelectionMethod, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbParametrizedSFilter, QvDbSelectionFilter, nullptr)

QvRxClass* qvGsViewImplClass() {
  QvRxClass* found = qvFindRegisteredClass(u"QvGsViewImpl");
  if (found == nullptr) qvRaise(eQvNotInitializedYet);
  return found;
}

std::int32_t qvRoundToInt32(double value) {
  // The cast below drops the fraction, so a half is added away from zero first: 2.5 becomes 3.0
  // and gives 3, -2.5 becomes -3.0 and gives -3.
  const double shifted = value >= 0 ? value + 0.5 : value - 0.5;
  // NaN fails both comparisons and overflows too.
  if (!(shifted <= 2147483647.0 && shifted >= -2147483648.0)) qvRaise(eQvArithmeticOverflow);
  return std::int32_t(shifted);
}
