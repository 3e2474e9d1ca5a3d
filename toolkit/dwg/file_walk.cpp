/*
 * Loads the file-level facts of a DWG file in a fixed order: header variables, measurement,
 * preview, object map, then the control objects. The header step fills walk->handles, which the
 * last step turns into entry counts. A return of 0 stops at the step that failed and leaves
 * earlier results in header and walk.
 */
#include "toolkit/dwg/detail/file_walk.h"

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"

namespace {

constexpr int16_t kAC1014 = 6;
constexpr int16_t kAC1015 = 7;

// Reads the ten control objects and counts their entries.
int readControls(HctDwgFile* dwg, HctDwgWalk* walk) {
  for (int kind = 0; kind < kHctControlCount; ++kind) {
    const bool extraByte = kind == kHctControlDimStyles && dwg->versionIndex >= kAC1015;
    uint32_t count = 0;
    // A failed seek is no error here: the position stays 0 and the read below decides.
    if (hctDwgSeekObject(dwg, walk->handles.controls[kind]) == 1 && kind == 0) {
      const int64_t at = hctSysFtell(dwg->file);
      walk->firstControlPosition = at < 0 ? 0 : static_cast<uint32_t>(at);
    }
    if (hctReadControlObject(dwg, walk->handles.controls[kind], extraByte ? 1 : 0, &count) != 1 ||
        hctCountControlEntries(&count, nullptr) != 1) {
      hctSetLastError(kHctErrDxfVersion);
      return 0;
    }
    walk->tableCounts[kind] = count;
  }
  walk->tableCounts[kHctControlLinetypes] += 2;
  return 1;
}

}  // namespace

int hctWalkDwgFile(HctDwgFile* dwg, HctHeader* header, HctDwgWalk* walk) {
  // Freed before the reset, which would otherwise drop what an earlier walk left here.
  hctFreePreview(&walk->preview);
  *walk = HctDwgWalk{};
  header->acadmaintver = dwg->header.maintenanceRelease;
  header->dwgcodepage = dwg->header.codePage;
  if (hctDwgReadHeaderSection(dwg, header, &walk->handles) != 1) return 0;
  uint8_t measurement = 0;
  // Optional: on failure header->measurement keeps the value it had.
  if (dwg->versionIndex >= kAC1014 && hctReadMeasurement(dwg->file, dwg->header, &measurement) == 1)
    header->measurement = measurement;
  if (hctReadPreview(dwg->file, dwg->header.previewPosition, dwg->header.fileSize, &walk->preview) != 1) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  if (hctDwgReadObjectMap(dwg) != 1) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  return readControls(dwg, walk);
}
