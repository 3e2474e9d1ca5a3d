// Deep clone (copies within a database) and wblock clone (copies into another database): every
// source-to-copy pair goes into the id mapping, each copy into its new owner, and then every
// reference inside the copies is translated through the mapping. The whole run is one
// transaction of the destination, started by the first call on a fresh mapping and ended by
// the first call that does not defer the translation: a failure aborts it, so the destination
// is as before. The event reactors hear the clone start, its translation start, and its end or
// abort.
#pragma once

#include <vector>

#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/object_id.h"

class QvDbDatabase;
class QvDbObject;

// One object's copy through its clone slot (deep or wblock), or null when it was cloned
// already or is not copied.
QvDbObjectPtr qvDeepCloneObject(const QvDbObject& object, QvDbIdMapping& mapping);
QvDbObjectPtr qvWblockCloneObject(const QvDbObject& object, QvDbIdMapping& mapping);

// Copies the objects of ids (of database) with all they own into owner, an object of the same
// database. Code 188 for a null owner, 40 for an owner or a mapping of another database. With
// defer the copies wait, untranslated, for a later call (or qvFinishClone).
void qvDeepCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                        QvDbIdMapping& mapping, bool defer = false);
// Copies the objects of ids (of database) with all they own and the records they need into
// owner, an object of another database. Code 188 for a null owner, 40 for a mapping whose
// destination is another database, 122 for an owner in no database, 5 for a duplicate-record
// policy of 6 or more.
void qvWblockCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                          QvDbIdMapping& mapping, int duplicatePolicy, bool defer = false);
// Finishes a clone whose translation was deferred: the owner step, the translation, the end
// of the transaction. Nothing when the mapping's clone is not open.
void qvFinishClone(QvDbIdMapping& mapping);

// Aborts the clone's open transaction (its copies undone) after the reactors heard it;
// nothing when the mapping's clone is not open.
void qvAbortClone(QvDbIdMapping& mapping);

// Puts each copy not yet in its owner into its new owner (the copy of its source's owner, or
// that owner itself when it lives in the destination; 187 when there is none); a copy the
// owner did not keep goes to discarded when it is given.
void qvAttachClonesToOwners(QvDbIdMapping& mapping, std::vector<QvDbObjectPtr>* discarded);

// The owner step and the translation of every copy of the mapping (the reactors told first);
// copies their owners did not keep (a record of the name held before) are translated too and
// leave the database for good.
void qvTranslateClones(QvDbIdMapping& mapping);

// The pairs of the standard objects of the mapping's origin (tables, standard records and
// dictionaries) onto the destination's, made in the destination when it lacks a dictionary
// or the "Defpoints" layer the origin has. Nothing for a mapping within one database; 122
// when it has no origin.
void qvMapStandardIds(QvDbIdMapping& mapping);
