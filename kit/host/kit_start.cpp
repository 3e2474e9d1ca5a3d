/*
 * Starts the run time, then the database module, undoing the first if the second fails.
 */
#include "kit/host/kit_start.h"

#include "kit/db/module/dwg_module.h"

QvRxModule* qvStartDrawingKit(QvRxSystemServices* services) {
  qvRuntimeInitialize(services);
  try {
    return qvLoadModuleOrStatic(kQvDwgModuleName, qvDwgModuleEntry);
  } catch (...) {
    qvStopDrawingKit();
    throw;
  }
}
