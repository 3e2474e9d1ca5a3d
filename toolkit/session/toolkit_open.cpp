#include "toolkit/session/toolkit_open.h"

#include <cstdio>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/init_search.h"
#include "toolkit/dwg/check_file.h"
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
  hctSetCodePage(hctCodePageFromWindows(hctSystemWindowsCodePage()));
  return 1;
}

std::string hctDamageText(const char* path) {
  if (hctCheckFile(path) <= 0) return {};
  const int32_t code = hctGetLastError();
  if (code == kHctErrOpenFile) return {};
  return "the drawing is damaged: " + hctErrorText(code) + " (" + std::to_string(code) + ")";
}

namespace {

void warn(const char* program, const char* path, const std::string& damage) {
  if (!damage.empty()) std::fprintf(stderr, "%s: %s: warning: %s\n", program, path, damage.c_str());
}

}  // namespace

void hctWarnIfDamaged(const char* program, const char* path) { warn(program, path, hctDamageText(path)); }

std::string hctReadDamageText() {
  const uint32_t cut = hctDwgLastCutLists();
  if (cut == 0) return {};
  return "the drawing is damaged: " + std::to_string(cut) + " entity list(s) end at a record that cannot be read";
}

void hctWarnIfReadDamaged(const char* program, const char* path) { warn(program, path, hctReadDamageText()); }
