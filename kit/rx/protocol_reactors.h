// Protocol reactors: for any class descriptor a manager (attached to the descriptor as a
// protocol extension) keeps one list of reactors per reactor class. The run time enters the
// factory that finds or makes managers in its service dictionary under
// "ProtocolReactorManager". Lists do not keep their reactors alive; iterators do not keep their
// list or manager alive.
#pragma once

#include "kit/rx/rx_class.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvRxProtocolReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxProtocolReactor)
};

class QvRxProtocolReactorIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxProtocolReactorIterator)
  virtual QvRxClass* watchedClass() const = 0;
  virtual void rewind() = 0;
  // Moves on; true while a reactor remains.
  virtual bool advance() = 0;
  virtual bool atEnd() const = 0;
  // The reactor at the position, null past the end (no reference handed over).
  virtual QvRxProtocolReactor* current() const = 0;
};

class QvRxProtocolReactorList : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxProtocolReactorList)
  // The reactor class the list accepts.
  virtual QvRxClass* watchedClass() const = 0;
  // Appends the reactor when it answers the watched class; false (nothing changed) otherwise.
  virtual bool appendReactor(QvRxProtocolReactor* reactor) = 0;
  // Removes the first occurrence; nothing when absent.
  virtual void dropReactor(QvRxProtocolReactor* reactor) = 0;
  virtual QvSmartPtr<QvRxProtocolReactorIterator> iterateReactors() = 0;
};

class QvRxProtocolReactorListIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxProtocolReactorListIterator)
  virtual void rewind() = 0;
  virtual bool advance() = 0;
  virtual bool atEnd() const = 0;
  // The current list, null at the end (no reference handed over).
  virtual QvRxProtocolReactorList* current() const = 0;
};

class QvRxProtocolReactorManager : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxProtocolReactorManager)
  // The list for the reactor class, made empty when there is none; the manager keeps it.
  virtual QvRxProtocolReactorList* listFor(QvRxClass* reactorClass) = 0;
  // The lists in the order of their reactor classes' addresses.
  virtual QvSmartPtr<QvRxProtocolReactorListIterator> iterateLists() = 0;
};

class QvRxProtocolReactorManagerFactory : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxProtocolReactorManagerFactory)
  // The manager attached to the class descriptor, attached now when there is none; the
  // descriptor keeps it. QvError_NotThatKindOfClass when the attached extension is no manager.
  virtual QvRxProtocolReactorManager* managerFor(QvRxClass* cls);
};
