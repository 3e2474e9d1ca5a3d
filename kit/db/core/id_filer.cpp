/*
 * Reports the newest drawing version, with maintenance release 1 when asked.
 */
#include "kit/db/core/id_filer.h"

int QvIdFiler::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = 1;
  return kQvDwgVersionNewest;
}
