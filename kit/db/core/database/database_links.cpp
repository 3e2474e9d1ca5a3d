/*
 * Answers questions about a database's reactors and undo state, treating a null database as one
 * with no reactors, no undo filer and no replay.
 */
#include "kit/db/core/database/database_links.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/rx/raise.h"

QvArray<QvDbDatabaseReactor*> qvDatabaseReactors(const QvDbDatabase* database) {
  return database != nullptr ? database->reactors() : QvArray<QvDbDatabaseReactor*>();
}

bool qvDatabaseHasUndoFiler(const QvDbDatabase* database) {
  return database != nullptr && database->undoFiler() != nullptr;
}

bool qvDatabaseIsUndoing(const QvDbDatabase* database) {
  return database != nullptr && (database->databaseImpl()->undoFlags & kQvUndoReplaying) != 0;
}

bool qvDatabaseIsReplaying(const QvDbDatabase* database) {
  // With only kQvUndoAborting set, this is true while qvDatabaseIsUndoing is false.
  return database != nullptr && (database->databaseImpl()->undoFlags & (kQvUndoReplaying | kQvUndoAborting)) != 0;
}
