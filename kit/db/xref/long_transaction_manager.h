// Reference editing: entities of one block are checked out as clones into a block of the
// database being edited, edited there, and either checked in (the edited clones copied back
// over their sources, which keep their ids and handles) or thrown away (abort). Each edit is
// recorded in a long transaction; the database module makes one manager at its start and keeps
// it in the run time's registry under "QvApLongTransactionManager".
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbLongTransaction;
class QvRxClass;

// Follows check-outs and check-ins; setting cancelRequested during onCheckOutStart cancels the
// check-out (the manager clears it).
class QvApLongTransactionObserver {
 public:
  virtual ~QvApLongTransactionObserver() = default;
  virtual void onCheckOutStart(QvDbLongTransaction& /*transaction*/, const std::vector<QvDbObjectId>& /*ids*/) {}
  virtual void onCheckOutEnd(QvDbLongTransaction& /*transaction*/) {}
  virtual void onCheckInStart(QvDbLongTransaction& /*transaction*/) {}
  virtual void onCheckInEnd(QvDbLongTransaction& /*transaction*/) {}
  virtual void onAbort(QvDbLongTransaction& /*transaction*/) {}
  bool cancelRequested = false;
};

class QvApLongTransactionManager : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvApLongTransactionManager)

  // Clones the ids before the first null id into the destination block (the ids after it join
  // the work set uncloned). The entities may live in another database than the destination:
  // they are then wblock-cloned, the records they need coming in as the destination's
  // BINDTYPE says: 0 under numbered names ("$0$"), any other value taking the destination's
  // records of their names. A drawing merged into a third database as an external reference
  // has that merge let go while the edit lasts and made again at its end. 5 for an empty list,
  // a destination that holds no object or a cancelled check-out; 40 for entities of the
  // drawing of one of the destination's resolved external references; 101 for an id that
  // does not open; 187 for entities of different blocks; 198 when an entity is of an excluded
  // class (the caller's error mapping then pairs it with the null id); an object that is no
  // entity throws 63. The new long transaction's id goes to transaction. The sources are
  // hidden and the lock reference (none for a null id) moved onto a locked layer while the
  // edit lasts. In a
  // drawing other than the destination's the check-out's changes are an undo step of their
  // own there, which an undo of the check-out in the destination's drawing takes back too.
  virtual QvResultCode checkOutObjects(QvDbObjectId& transaction, const std::vector<QvDbObjectId>& ids,
                                       QvDbObjectId destinationBlock, QvDbIdMapping& errorMapping,
                                       QvDbObjectId lockReference) = 0;
  // Copies the edited work set back over the sources, which keep their ids and handles, and
  // ends the transaction; unless keepWorkSet the work set is erased. The whole check-in is
  // one transaction of the database: a failure aborts it and both blocks are as before. In a
  // drawing other than the destination's the check-in's changes are an undo step of their own
  // there, which an undo of the check-in in the destination's drawing takes back too (the
  // edit is in progress again).
  virtual QvResultCode checkInObjects(QvDbObjectId transaction, bool keepWorkSet) = 0;
  // Ends the transaction without copying back: the sources are shown again and, unless
  // keepWorkSet, the work set is erased. For the drawing of a resolved external reference the
  // abort's changes there are an undo step of their own, which an undo of the abort in the
  // host takes back too.
  virtual QvResultCode abortTransaction(QvDbObjectId transaction, bool keepWorkSet) = 0;
  // The database's current long transaction (undone and redone with the database); null when
  // none.
  virtual QvDbObjectId currentTransactionOf(const QvDbDatabase* database) const = 0;
  virtual void addObserver(QvApLongTransactionObserver* observer) = 0;
  virtual void removeObserver(QvApLongTransactionObserver* observer) = 0;
  // 20 for none, 39 for the object and entity classes themselves; 0 otherwise (listed once).
  virtual QvResultCode excludeClass(const QvRxClass* cls) = 0;
  virtual bool isClassExcluded(const QvRxClass* cls) const = 0;
};
using QvApLongTransactionManagerPtr = QvSmartPtr<QvApLongTransactionManager>;

// The manager the database module keeps in the registry, with an added reference; null while
// the module is not started.
QvApLongTransactionManagerPtr qvLongTransactionManager();
// The module's start and stop: the manager made and put in the registry, and taken out.
void qvPublishLongTransactionManager();
void qvWithdrawLongTransactionManager();
