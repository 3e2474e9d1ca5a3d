/*
 * Walks an operation down a chain of overrules joined by next_, ending at the object. An override
 * that calls its base method hands on to the next link; one that does not ends the walk, so
 * neither later overrules nor the object are asked. The links must be set before a walk starts.
 */
#include "kit/db/core/object/object_overrule.h"

QV_RX_DEFINE_MEMBERS(QvDbObjectOverrule, QvRxOverrule, nullptr)

QvResultCode QvDbObjectOverrule::checkOpen(const QvDbObject& object, QvDbOpenMode mode) {
  return next_ != nullptr ? next_->checkOpen(object, mode) : object.checkOpen(mode);
}

void QvDbObjectOverrule::onClose(QvDbObject& object) {
  // With overrules A then B, both calling the base, the object's own close step still runs once,
  // after B hands on.
  if (next_ != nullptr)
    next_->onClose(object);
  else
    object.onClose();
}

QvResultCode QvDbObjectOverrule::checkErase(const QvDbObject& object, bool erasing) {
  return next_ != nullptr ? next_->checkErase(object, erasing) : object.checkErase(erasing);
}

void QvDbObjectOverrule::deepClone(const QvDbObject& object, QvDbObject* owner, QvDbObjectPtr& clone,
                                   QvDbIdMapping& mapping, bool isPrimary) {
  if (next_ != nullptr)
    next_->deepClone(object, owner, clone, mapping, isPrimary);
  else
    object.cloneDeep(owner, clone, mapping, isPrimary);
}

void QvDbObjectOverrule::wblockClone(const QvDbObject& object, QvRxObject* owner, QvDbObjectPtr& clone,
                                     QvDbIdMapping& mapping, bool isPrimary) {
  if (next_ != nullptr)
    next_->wblockClone(object, owner, clone, mapping, isPrimary);
  else
    object.cloneForWblock(owner, clone, mapping, isPrimary);
}

QvResultCode qvDbCheckErase(const QvDbObject& object, bool erasing) {
  // Null here also covers overruling being switched off.
  QvDbObjectOverrule* overrule = qvDbFirstObjectOverrule(object);
  return overrule != nullptr ? overrule->checkErase(object, erasing) : object.checkErase(erasing);
}
