// The audit of a whole database: each object's own audit, in handle order.
#include <vector>

#include "kit/db/core/audit_info.h"
#include "kit/db/core/audit_texts.h"
#include "kit/db/core/database.h"
#include "kit/db/core/database_impl.h"
#include "kit/db/core/stub.h"
#include "kit/db/core/stub_btree.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

constexpr QvResultCode kObjectsAuditedText = 453;  // "%d objects audited"
constexpr QvResultCode kTotalErrorsText = 454;     // "Total errors found during audit %d, fixed %d"
constexpr QvResultCode kAuditFailedText = 790;     // "Audit Failed"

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
    info.printObjectError(&object, qvAuditMessage(services, kAuditFailedText),
                          qvAuditMessage(services, kQvAuditInvalidText),
                          qvAuditMessage(services, kQvAuditRemovedText));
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
  info->printInfo(qvAuditMessage(services, kObjectsAuditedText, info->auditedObjectCount()));
  info->printInfo(qvAuditMessage(services, kTotalErrorsText, info->errorsFoundCount(), info->errorsFixedCount()));
}
