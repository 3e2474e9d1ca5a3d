// Transient reactors: run-time objects that hear the notices of the database objects they are
// attached to (never filed), and the reactors of a whole database. Every notice is empty in
// the bases. Notices are sent in the order of the close sequence (see QvDbObject).
#pragma once

#include "kit/db/core/header/header_var_rows.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbObjectReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectReactor)

  // Slot 11 is not sent by the object base.
  virtual void auxiliaryNotice(const QvDbObject*) {}
  // The object was copied into copy.
  virtual void copyNotice(const QvDbObject* /*source*/, const QvDbObject* /*copy*/) {}
  // The object was erased (erasing true) or unerased.
  virtual void eraseNotice(const QvDbObject*, bool /*erasing*/) {}
  // The object goes out of memory.
  virtual void deleteNotice(const QvDbObject*) {}
  // The first change in an open, or the first close of a new object.
  virtual void openForChangeNotice(const QvDbObject*) {}
  virtual void modifyNotice(const QvDbObject*) {}
  virtual void graphicsNotice(const QvDbObject*) {}
  // Slot 18 is not sent by the object base.
  virtual void auxiliaryPairNotice(const QvDbObject*, const QvDbObject*) {}
  virtual void undoNotice(const QvDbObject*) {}
  virtual void xdataNotice(const QvDbObject*) {}
  // Undo removed the object from its database, or restored it.
  virtual void unaddNotice(const QvDbObject*) {}
  virtual void readdNotice(const QvDbObject*) {}
  // Every close that sends notices ends with this one.
  virtual void closeNotice(QvDbObjectId) {}
};

using QvDbObjectReactorPtr = QvSmartPtr<QvDbObjectReactor>;

// Reactors of a whole database: they hear about every object of the database (the database
// first, then the object). Kept by the database without references.
class QvDbDatabaseReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDatabaseReactor)
  virtual void addNotice(const QvDbDatabase*, const QvDbObject*) {}
  virtual void unaddNotice(const QvDbDatabase*, const QvDbObject*) {}
  virtual void readdNotice(const QvDbDatabase*, const QvDbObject*) {}
  virtual void openForChangeNotice(const QvDbDatabase*, const QvDbObject*) {}
  virtual void modifyNotice(const QvDbDatabase*, const QvDbObject*) {}
  virtual void eraseNotice(const QvDbDatabase*, const QvDbObject*, bool /*erasing*/) {}
  // A header variable is about to change, and has changed (success false: the store failed).
  virtual void headerSysVarWillChange(const QvDbDatabase*, const QvString& /*name*/) {}
  virtual void headerSysVarChanged(const QvDbDatabase*, const QvString& /*name*/,
                                   bool /*success*/) {}
  // The last notice: the database's last outside reference went.
  virtual void databaseDestroying(QvDbDatabase*) {}

#include "kit/db/core/header/database_reactor_header_notices.inc"
};

// Reactors of a database's transactions: told of every start, end and abort (each with the
// database), and of the end of the outermost transaction before its enlisted objects close.
// Kept by the database without references.
class QvDbTransactionReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbTransactionReactor)
  virtual void startingNotice(QvDbDatabase*) {}
  virtual void startedNotice(QvDbDatabase*) {}
  virtual void endingNotice(QvDbDatabase*) {}
  virtual void endedNotice(QvDbDatabase*) {}
  virtual void abortingNotice(QvDbDatabase*) {}
  virtual void abortedNotice(QvDbDatabase*) {}
  virtual void outermostEndingNotice(QvDbDatabase*) {}
};
