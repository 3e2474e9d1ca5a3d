#include "frontend/convert/toolkit_bridge.h"

#include "frontend/fonts/file_search.h"
#include "frontend/fonts/glyph_device.h"
#include "frontend/fonts/load_progress.h"
#include "toolkit/session/drawing_session.h"

namespace {

// The front end's font services, which the toolkit asks outside a draw too (a text style's
// fonts are loaded with the drawing).
void RegisterHostProcs() {
  HctSession::SetFontServices({FindFontFile, FindTrueTypeFont, FindFallbackFont});
}

}  // namespace

bool ToolkitStarted() { return HctSession::Started(); }

bool InitToolkit(std::string& reason, bool* initDataMissing) {
  if (HctSession::Started()) return true;
  HctStartFailure failure;
  if (!HctSession::Start(ShowLoadProgress, &failure)) {
    if (initDataMissing) *initDataMissing = failure.initData;
    if (!failure.initData) {
      reason = failure.text;
      return false;
    }
    reason = "Lost cvt.dat\n\nThe program's data file cvt.dat (or mirevalcvt.dat), which holds "
             "its code pages and stroke fonts, was not found or not accepted (" + failure.codeText +
             "), so no drawing can be converted.\n\nPut it into one of these folders: "
             "$MIREVAL_DATA_DIR, the program's folder (" + ProgramFolder() +
             ") or <prefix>/share/mireval.";
    return false;
  }
  RegisterHostProcs();
  InitGlyphDevice();  // without FreeType, TrueType text draws nothing; the rest still works
  return true;
}

void TermToolkit() { HctSession::Stop(); }
