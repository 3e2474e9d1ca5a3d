// The process-wide event service: an editor the database module makes at start and enters in
// the system registry under "QvEditor" and "QvRxEvent". Parties register event reactors with
// it; where an event happens, the fan-out tells each registered reactor (see qvFireEvent).
#pragma once

#include <utility>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbIdMapping;

// Whole-database events; each does nothing unless overridden.
class QvRxEventReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxEventReactor)
  virtual void dwgReadStarting(QvDbDatabase*, const QvString& /*fileName*/) {}
  virtual void dwgReadEnded(QvDbDatabase*) {}
  virtual void databaseCreated(QvDbDatabase*) {}
  virtual void databaseDestroying(QvDbDatabase*) {}
  virtual void saveStarting(QvDbDatabase*, const QvString& /*fileName*/) {}
  virtual void saveEnded(QvDbDatabase*, const QvString& /*fileName*/) {}
  virtual void saveAborted(QvDbDatabase*) {}
  virtual void dxfReadStarting(QvDbDatabase*) {}
  virtual void dxfReadAborted(QvDbDatabase*) {}
  virtual void dxfReadEnded(QvDbDatabase*) {}
  virtual void dxfWriteStarting(QvDbDatabase*) {}
  virtual void dxfWriteAborted(QvDbDatabase*) {}
  virtual void dxfWriteEnded(QvDbDatabase*) {}
  virtual void wblockObjectsStarting(QvDbDatabase*, QvDbIdMapping&) {}
  virtual void cloneStarting(QvDbDatabase*, QvDbIdMapping&) {}
  virtual void cloneTranslationStarting(QvDbIdMapping&) {}
  virtual void cloneAborted(QvDbIdMapping&) {}
  virtual void cloneEnded(QvDbIdMapping&) {}
  virtual void partialLoadStarting(QvDbDatabase*) {}
};

// Editor reactors hear, besides the events, about header variable changes.
class QvEditorReactor : public QvRxEventReactor {
  QV_RX_DECLARE_MEMBERS(QvEditorReactor)
  virtual void sysVarWillChange(QvDbDatabase*, const QvString& /*name*/) {}
  virtual void sysVarChanged(QvDbDatabase*, const QvString& /*name*/) {}
  // The resolution of an external reference: the drawing of path read into external is about
  // to be merged into host; the merge's copies are about to be translated; the merge was given
  // up (host as before) or has ended.
  virtual void xrefAttaching(QvDbDatabase* /*host*/, const QvString& /*path*/, QvDbDatabase* /*external*/) {}
  virtual void xrefAttachedOther(QvDbDatabase* /*host*/, QvDbDatabase* /*external*/) {}
  virtual void xrefAttachAborted(QvDbDatabase* /*host*/) {}
  virtual void xrefAttachEnded(QvDbDatabase* /*host*/) {}
};

using QvRxEventReactorPtr = QvSmartPtr<QvRxEventReactor>;

// The service interface.
class QvRxEvent : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxEvent)
  // Appends reactor (held) unless it is listed already.
  virtual void addReactor(QvRxEventReactor* reactor) = 0;
  // Removes the first entry equal to reactor; nothing when absent.
  virtual void removeReactor(QvRxEventReactor* reactor) = 0;
};

class QvEditor : public QvRxEvent {
  QV_RX_DECLARE_MEMBERS(QvEditor)
};

// The service over its reactor list.
class QvRxEventImpl : public QvEditor {
  QV_RX_DECLARE_MEMBERS(QvRxEventImpl)
  void addReactor(QvRxEventReactor* reactor) override;
  void removeReactor(QvRxEventReactor* reactor) override;
  const QvArray<QvRxEventReactorPtr>& reactors() const { return reactors_; }

 private:
  QvArray<QvRxEventReactorPtr> reactors_;
};

// The concrete editor its descriptor creates.
class QvEditorImpl : public QvRxEventImpl {
  QV_RX_DECLARE_MEMBERS(QvEditorImpl)
  static QvRxObject* constructInstance();
};

// The registered service ("QvRxEvent" in the system registry) with a reference, or null when
// there is none or it is not an event service. Never throws.
QvSmartPtr<QvRxEvent> qvRxEventService();

// The events' classes in registration order, and their removal in the reverse order.
void qvRegisterEventClasses();
void qvUnregisterEventClasses();

// The reactor list of the registered service, or an empty list when there is none; a service
// of another class than QvRxEventImpl throws QvError_NotThatKindOfClass.
QvArray<QvRxEventReactorPtr> qvEventReactors(const QvSmartPtr<QvRxEvent>& service);

// True when reactor is in the service's live list.
bool qvIsEventReactorListed(const QvSmartPtr<QvRxEvent>& service, const QvRxEventReactor* reactor);

// Tells each registered reactor still listed at its turn (a snapshot is walked; reactors
// removed meanwhile are skipped, added ones not told). A reactor's exception propagates.
template <class Notice>
void qvFireEvent(Notice notice) {
  QvSmartPtr<QvRxEvent> service = qvRxEventService();
  if (!service) return;
  const QvArray<QvRxEventReactorPtr> snapshot = qvEventReactors(service);
  for (const QvRxEventReactorPtr& reactor : snapshot) {
    if (qvIsEventReactorListed(service, reactor.get())) notice(*reactor);
  }
}

// The header-variable notices to editor reactors (other event reactors are skipped).
void qvFireEditorSysVarWillChange(QvDbDatabase* database, const QvString& name);
void qvFireEditorSysVarChanged(QvDbDatabase* database, const QvString& name);
