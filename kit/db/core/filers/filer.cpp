/*
 * Holds the default behaviour of filers and controllers. Questions about the file go from a filer
 * through controller() to its owner, and without an owner the answer is null or the newest
 * version. Operations that only some derived classes support raise eQvNotApplicable.
 */
#include "kit/db/core/filers/filer.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/object.h"

QV_RX_DEFINE_MEMBERS(QvDbFiler, QvRxObject, nullptr)

QvResultCode QvDbFiler::status() const { qvRaise(eQvNotApplicable); }

void QvDbFiler::resetStatus() { qvRaise(eQvNotApplicable); }

QvDbDatabase* QvDbFiler::database() const {
  QvDbFilerController* owner = controller();
  return owner != nullptr ? owner->database() : nullptr;
}

// Overriding controller() is enough to redirect this, database and auditRecord, since each asks it
// anew on every call.
int QvDbFiler::dwgVersion(int* maintenanceRelease) const {
  if (QvDbFilerController* owner = controller()) return owner->dwgVersion(maintenanceRelease);
  if (maintenanceRelease != nullptr) *maintenanceRelease = kQvDwgMaintenanceNewest;
  return kQvDwgVersionNewest;
}

void QvDbFiler::setController(QvDbFilerController*) { qvRaise(eQvNotApplicable); }

QvDbFilerController* QvDbFiler::controller() const { return nullptr; }

QvAuditInfo* QvDbFiler::auditRecord() const {
  QvDbFilerController* owner = controller();
  return owner != nullptr ? owner->auditRecord() : nullptr;
}

QvDbObjectPtr QvDbFilerController::loadObject(QvDbDxfFiler*) { qvRaise(eQvNotApplicable); }

QvDbObjectId QvDbFilerController::paperSpaceId() {
  QvDbDatabase* served = database();
  return served != nullptr ? served->paperSpaceId() : QvDbObjectId();
}

// A count of 0 returns before the buffer matters, so it may be null then.
void QvDbFilerController::readMacroProjectData(std::uint32_t count, std::uint8_t*) {
  if (count != 0) qvRaise(eQvNotApplicable);
}

void QvDbFilerController::addResolver(QvDbDxfLoadResolver*) { qvRaise(eQvNotApplicable); }
