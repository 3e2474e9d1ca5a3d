// The kit's start and stop for a host: the run time, then the database module "TL_Db.dll".
#pragma once

#include "kit/rx/runtime.h"

// Starts the run time with services (qvRuntimeInitialize) and loads the database module
// through its entry function; returns that module. A failed module load stops the run time
// started here again, so nothing is left behind.
QvRxModule* qvStartDrawingKit(QvRxSystemServices* services);
