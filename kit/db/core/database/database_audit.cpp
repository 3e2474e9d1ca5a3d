// The audit of a whole database: each object's own audit, in handle order.
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {


// The live objects of the database other than its own record, in handle order.
std::vector<QvDbObjectId> liveObjects(QvDbDatabase& database) {
  std::vector<QvDbObjectId> ids;
  for (QvStubBTreeIterator it(database.databaseImpl()->idTable()); !it.isDone(); it.advance()) {
    QvDbStub* stub = it.currentStub();
    if (!stub->hasFlags(kQvStubErasedBits | kQvStubOwnDatabaseMark)) ids.push_back(QvDbObjectId(stub));
  }
  return ids;
}

// One object's audit; an error it throws is reported against it and, when fixing, the object
// is erased. A check not built yet leaves the object as it is.
void auditObject(QvDbObject& object, QvAuditInfo& info, QvDbHostAppServices* services) {
  try {
    object.audit(&info);
  } catch (const QvError& error) {
    if (error.code() == eQvNotImplementedYet) {
      info.countAuditedObject();
      return;
    }
    info.countErrorsFound(1);
    info.printObjectError(&object, qvAuditMessage(services, eQvAuditFailedText),
                          qvAuditMessage(services, eQvInvalidText),
                          qvAuditMessage(services, eQvRemovedText));
    if (info.shouldFixErrors() && object.erase() == eQvOk) info.countErrorsFixed(1);
  }
  info.countAuditedObject();
}

}  // namespace

void QvDbDatabase::audit(QvAuditInfo* info) {
  if (info == nullptr) qvRaise(eQvNullObjectPointer);
  closeFileController();
  QV_NOT_BUILT_NOOP("the header audit, the ownership walk, the named-object dictionary's class checks "
                    "and the block-reference cycle check");
  QvDbHostAppServices* services = appServices();
  const QvDbOpenMode mode = info->shouldFixErrors() ? kQvDbForWrite : kQvDbForRead;
  for (QvDbObjectId id : liveObjects(*this)) {
    if (id.isErased()) continue;  // erased by an audit before it
    if (QvDbObjectPtr object = id.openObject(mode)) auditObject(*object, *info, services);
  }
  info->printInfo(qvAuditMessage(services, eQvObjectsAuditedText, info->auditedObjectCount()));
  info->printInfo(qvAuditMessage(services, eQvTotalErrorsText, info->errorsFoundCount(), info->errorsFixedCount()));
}
