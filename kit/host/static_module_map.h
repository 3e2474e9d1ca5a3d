// The modules this build links into the program, for the dynamic linker to find by name:
// "WinBitmap.gs" (the graphics-system module of bitmap devices, kit/gs/bitmap) and
// "RasterProcessor.tlx" (the raster image conversion, kit/gs/raster), "RxRasterServices.tlx" (image
// files read, kit/gi/raster_files) and the root module "TL_DbRoot.dll"
// (db_root_module.h), which the database module loads by name. The database module itself is
// not listed: it comes through its entry function.
#pragma once

#include "kit/rx/rx_module.h"
#include "kit/rx/system_services.h"

// The map, ended by a pair with a null name.
const QvRxStaticModuleEntry* qvKitStaticModuleMap();
