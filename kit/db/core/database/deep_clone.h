// Deep clone (copies within a database) and wblock clone (copies into another database): every
// source-to-copy pair goes into the id mapping, each copy into its new owner, and then every
// reference inside the copies is translated through the mapping. The whole run is one
// transaction of the destination: a failure aborts it, so the destination is as before.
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
// database. Code 188 for a null owner, 40 for an owner or a mapping of another database.
void qvDeepCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                        QvDbIdMapping& mapping);
// Copies the objects of ids (of database) with all they own and the records they need into
// owner, an object of another database. Code 188 for a null owner, 40 for a mapping whose
// destination is another database, 5 for a duplicate-record policy of 6 or more.
void qvWblockCloneObjects(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner,
                          QvDbIdMapping& mapping, int duplicatePolicy);
