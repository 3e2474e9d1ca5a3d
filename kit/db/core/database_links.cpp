/*
 * Answers for a database's reactors, pager and undo state with fixed neutral values: an empty
 * list, null or false, whichever database is passed, null included.
 */
#include "kit/db/core/database_links.h"

#include "kit/rx/raise.h"

QvArray<QvDbDatabaseReactor*> qvDatabaseReactors(const QvDbDatabase*) {
  QV_NOT_BUILT_NOOP("the database object's reactor list");
  return {};
}

QvDbPager* qvDatabasePager(const QvDbDatabase*) {
  QV_NOT_BUILT_NOOP("the database implementation's pager (made from the host's page controller)");
  return nullptr;
}

bool qvDatabaseHasUndoFiler(const QvDbDatabase*) {
  QV_NOT_BUILT_NOOP("undo recording of the database");
  return false;
}

bool qvDatabaseIsUndoing(const QvDbDatabase*) {
  QV_NOT_BUILT_NOOP("undo replay of the database");
  return false;
}
