/*
 * Runs start-up as one fixed sequence: initialise, register both readers, then install them; if
 * initialising fails, nothing is registered.
 */
#include "toolkit/tools/open/toolkit_open.h"

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/init_search.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/load_hooks.h"

int16_t hctStartWithReaders(int16_t* error) {
  if (!hctInitFromSearch(error, nullptr)) return 0;
  hctRegisterDwgReaders();
  hctRegisterDxfReaders();
  hctRegisterDxfLoadHooks();
  hctInstallDwgReaders();
  hctInstallDxfReaders();
  hctAllowAC1013();
  // The system's Windows code page number is translated into the toolkit's own numbering first.
  hctSetCodePage(hctCodePageFromWindows(hctSystemWindowsCodePage()));
  return 1;
}
