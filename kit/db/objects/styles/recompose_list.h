// The database's recompose list: the xrecord "ACDB_RECOMPOSE_DATA" of the named objects
// dictionary, a group 90 of 1 and then one group 330 per listed object, compared by handle. It
// names the table styles and tables whose round-trip copies a load may take, and the block
// references that stand for annotative objects saved as their copies at each scale. Items of
// other codes are kept in their places; the list stays in the drawing when its last id goes.
#pragma once

#include "kit/db/core/ids/object_id.h"

class QvDbDatabase;

inline constexpr char16_t kQvRecomposeRecord[] = u"ACDB_RECOMPOSE_DATA";

// Lists id once, making the list when it is missing.
void qvAddUniqueIdToResBufChain(QvDbDatabase* database, QvDbObjectId id);
// Drops the first listing of id.
void qvRecomposeListRemove(QvDbDatabase* database, QvDbObjectId id);
// The list a look-up read is kept for its database until the list's xrecord or the named
// objects dictionary changes, is erased or leaves memory.
bool qvRecomposeListContains(QvDbDatabase* database, QvDbObjectId id);
