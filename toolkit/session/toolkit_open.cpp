/*
 * Brings the toolkit up with its drawing readers, opens drawings through them and puts damage into
 * words. hctStartWithReaders has to succeed before any open. Damage is asked for at two moments:
 * by path from the file itself, or after an open from the count the DWG reader kept of its last
 * read, so that count belongs to the latest read only.
 */
#include "toolkit/session/toolkit_open.h"

#include <cstdio>

#include "toolkit/core/codepage.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/init_search.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/dwg/check_file.h"
#include "toolkit/dwg/dwg_readers.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/load_hooks.h"
#include "toolkit/solids/sat/drawing_sat_texts.h"
#include "toolkit/text/shape_search.h"

namespace {

// The judge of stored solids and the DXF pass's end at the solid it accepts, while an open
// ending at a newer solid runs.
class NewerSolidStop {
 public:
  explicit NewerSolidStop(bool passEnds) {
    hctSetSolidLoadStop(hctSolidDataOfNewerFormat);
    hctDxfSetOpeningPassEndsAtSolid(passEnds);
  }
  // Resets to null and false rather than to the earlier values, so an inner guard's end would also
  // switch off an outer one.
  ~NewerSolidStop() {
    hctSetSolidLoadStop(nullptr);
    hctDxfSetOpeningPassEndsAtSolid(false);
  }
  // A copy's destructor would clear both settings while the original still needed them.
  NewerSolidStop(const NewerSolidStop&) = delete;
  NewerSolidStop& operator=(const NewerSolidStop&) = delete;
};

}  // namespace

int16_t hctStartWithReaders(int16_t* error) {
  if (!hctInitFromSearch(error, nullptr)) return 0;
  hctRegisterDwgReaders();
  hctRegisterDxfReaders();
  hctRegisterDxfLoadHooks();
  if (HctContext* context = hctContext()) context->readerHooks.shapeByName = hctFindShapeOfEntity;
  hctInstallDwgReaders();
  hctInstallDxfReaders();
  hctAllowAC1013();
  hctSetCodePage(hctCodePageFromWindows(hctSystemWindowsCodePage()));
  return 1;
}

HctDrawing* hctOpenDrawingEndingAtNewerSolid(const char* path, int16_t loadMode, int16_t upgrade) {
  {
    // A drawing, a load ended at a solid and a failure after a whole pass are final; only a
    // failure after a shortened pass reaches the second open.
    const NewerSolidStop stop(true);
    HctDrawing* drawing = hctOpenDrawing(path, loadMode, upgrade);
    if (drawing != nullptr || hctLoadEndedAtSolid() || !hctDxfOpeningPassEndedAtSolid()) return drawing;
  }
  // The judge stays set, so this load can still end at a newer solid.
  const NewerSolidStop stop(false);
  return hctOpenDrawing(path, loadMode, upgrade);
}

// Only a positive check result counts as damage; its code is then taken from the last error.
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
