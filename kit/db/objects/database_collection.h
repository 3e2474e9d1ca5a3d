// The list of the drawing databases that exist in the process, kept by listening to the run
// time's database events: a database joins when it is created and leaves when it is about to
// be deleted. A host that needs to visit every open drawing makes a collection through its
// class and walks it with an iterator; the list is guarded by one re-entrant lock, which an
// iterator holds for its whole life. Databases made before the collection are not listed.
#pragma once

#include <cstdint>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;

// Walks the listed databases in order of creation.
class QvDbDatabaseIterator : public QvRxObject {
 public:
  virtual bool isDone() const = 0;
  // False when done; else moves on and answers true.
  virtual bool advance() = 0;
  // The current database with a reference; null when done.
  virtual QvSmartPtr<QvDbDatabase> database() const = 0;
};
using QvDbDatabaseIteratorPtr = QvSmartPtr<QvDbDatabaseIterator>;

class QvDbDatabaseCollection : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDatabaseCollection)

  // A new iterator on the first database; it holds the collection's lock until it goes, so
  // other threads creating or deleting databases wait for it.
  virtual QvDbDatabaseIteratorPtr newIterator() = 0;
  virtual std::int32_t databaseCount() const = 0;

  // The class's creation function: a new collection listening to the event service (code 254
  // when the database module has not made the service).
  static QvRxObject* create();
};
using QvDbDatabaseCollectionPtr = QvSmartPtr<QvDbDatabaseCollection>;
