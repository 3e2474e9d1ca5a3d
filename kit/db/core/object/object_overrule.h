// Object overrules: overrules (kit/rx/overrule.h) of a database class that take over the
// object's veto on opening and erasing, its close step and its deep and wblock clones. Each
// operation's default passes the call on to the next overrule of the chain, and the last one
// to the object's own operation.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/rx/overrule.h"
#include "kit/rx/rx_members.h"

class QvDbObjectOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbObjectOverrule)

  virtual QvResultCode checkOpen(const QvDbObject& object, QvDbOpenMode mode);
  virtual void onClose(QvDbObject& object);
  virtual QvResultCode checkErase(const QvDbObject& object, bool erasing);
  virtual void deepClone(const QvDbObject& object, QvDbObject* owner, QvDbObjectPtr& clone,
                         QvDbIdMapping& mapping, bool isPrimary);
  virtual void wblockClone(const QvDbObject& object, QvRxObject* owner, QvDbObjectPtr& clone,
                           QvDbIdMapping& mapping, bool isPrimary);

  // The chain link, set when the chain is read.
  void linkNext(QvDbObjectOverrule* next) { next_ = next; }

 private:
  QvDbObjectOverrule* next_ = nullptr;
};

// The first object overrule to ask for object; null while overruling is off (the object's
// class is then not looked up) or the object's class has none.
inline QvDbObjectOverrule* qvDbFirstObjectOverrule(const QvDbObject& object) {
  if (!qvRxIsOverruling()) return nullptr;
  return qvRxFirstOverrule<QvDbObjectOverrule>(object, QvRxOverruleFamily::kObject);
}

// Each of the object's overruled operations: the first overrule when there is one, else the
// object itself. The open veto and the close step are asked at every open and close, so they
// are inline.
inline QvResultCode qvDbCheckOpen(const QvDbObject& object, QvDbOpenMode mode) {
  QvDbObjectOverrule* overrule = qvDbFirstObjectOverrule(object);
  return overrule != nullptr ? overrule->checkOpen(object, mode) : object.checkOpen(mode);
}
inline void qvDbOnClose(QvDbObject& object) {
  if (QvDbObjectOverrule* overrule = qvDbFirstObjectOverrule(object))
    overrule->onClose(object);
  else
    object.onClose();
}
QvResultCode qvDbCheckErase(const QvDbObject& object, bool erasing);
