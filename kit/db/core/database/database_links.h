// What the object base asks of the database its object lives in: its reactors, its object
// paging list (none unless the host gives a page controller) and its undo state.
#pragma once

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/shared_array.h"

class QvDbDatabaseReactor;
class QvDbPager;

// The database's reactors (a copy the caller may walk while reactors come and go).
QvArray<QvDbDatabaseReactor*> qvDatabaseReactors(const QvDbDatabase* database);
// The database's object paging list, or null when it keeps none; inline, as every close of a
// resident object asks for it.
inline QvDbPager* qvDatabasePager(const QvDbDatabase* database) {
  return database != nullptr ? database->databaseImpl()->existingPager() : nullptr;
}
// True when the database keeps an undo filer (erasing then keeps the erased object attached).
bool qvDatabaseHasUndoFiler(const QvDbDatabase* database);
// True while the database replays undo records.
bool qvDatabaseIsUndoing(const QvDbDatabase* database);
// True while records are replayed, by an undo, a redo or an abort.
bool qvDatabaseIsReplaying(const QvDbDatabase* database);
