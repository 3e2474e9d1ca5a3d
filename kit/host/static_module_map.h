// The modules this build links into the program, for the dynamic linker to find by name:
// "WinBitmap.gs" (a graphics-system module whose device creation is not built yet) and
// "RasterProcessor.tlx" (registers nothing yet) and the root module "TL_DbRoot.dll"
// (db_root_module.h), which the database module loads by name. The database module itself is
// not listed: it comes through its entry function.
#pragma once

#include "kit/rx/rx_module.h"
#include "kit/rx/system_services.h"

// The map, ended by a pair with a null name.
const QvRxStaticModuleEntry* qvKitStaticModuleMap();

// The bitmap device module: a graphics-system module without devices yet.
class BitmapModule : public QvRxModule {
 public:
  QvRxClass* runtimeClass() const override;
  // Code 3: the bitmap device is not built.
  QvRxObjectPtr createDevice();
};
