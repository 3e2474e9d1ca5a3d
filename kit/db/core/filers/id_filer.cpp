/*
 * Answers a fixed version, and stores the owner directly in an id's stub, skipping an id without
 * one.
 */
#include "kit/db/core/filers/id_filer.h"

#include "kit/db/core/ids/stub.h"

int QvIdFiler::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = 1;
  return kQvDwgVersionNewest;
}

void QvOwnerIdUpdateFiler::adopt(QvDbObjectId id) {
  if (QvDbStub* stub = id.stub()) stub->setOwnerId(owner_);
}
