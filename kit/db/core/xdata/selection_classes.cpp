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
