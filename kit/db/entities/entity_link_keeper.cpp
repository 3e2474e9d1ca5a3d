/*
 * Reads the common part of an entity record to learn its previous and next links, then files them
 * in the database under the record's stub. The database must be adopted before the base class
 * reads, and the links are taken only after that read succeeds.
 */
#include "kit/db/entities/entity_link_keeper.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/ids/stub.h"

QvDbEntityLinkKeeper::QvDbEntityLinkKeeper(QvDbStub* stub) : QvDbEntity(new QvDbEntityImpl), stub_(stub) {}

QvResultCode QvDbEntityLinkKeeper::readDwgFields(QvDbDwgFiler* filer) {
  QvDbDatabase* database = filer->database();
  // The references read belong to the file's database, which the keeper never joins.
  impl()->adoptDatabase(database);
  if (QvResultCode result = QvDbEntity::readDwgFields(filer)) return result;
  const QvDbNeighbourLinks* links = entityImpl()->neighbourLinks();
  if (database != nullptr && links != nullptr)
    database->databaseImpl()->keptEntityLinks[stub_] = {links->previous, links->next};
  return eQvOk;
}

bool QvDbEntityLinkKeeper::linkHandleOutsideDatabase(QvDbHandle& handle) const {
  // Gives links a base to count from: for a record with handle 2F, the handles beside it are 2E
  // and 30.
  handle = stub_->handle();
  return true;
}

QvDbObjectPtr qvNewEntityLinkKeeper(QvDbStub* stub) {
  return QvDbObjectPtr::adopt(new QvDbEntityLinkKeeper(stub));
}
