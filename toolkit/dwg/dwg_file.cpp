/*
 * Manages the working state of one DWG file: its two buffers, header, object map and current
 * object. Beginning clears the old state and reads the header, which the object map needs for its
 * position; seeking then goes through that map. The file itself is never closed here.
 */
#include "toolkit/dwg/detail/dwg_file.h"

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"

namespace {
}

// dwg must already be initialised, since its old buffers are freed first. After a failure the new
// ones stay in dwg until hctDwgFileEnd.
int hctDwgFileBegin(HctDwgFile* dwg, HctFile* file, int16_t versionIndex) {
  hctDwgFileEnd(dwg);
  dwg->file = file;
  dwg->versionIndex = versionIndex;
  dwg->readBuffer = static_cast<uint8_t*>(hctSysMalloc(kHctReadBufferSize));
  dwg->xdata = static_cast<uint8_t*>(hctSysMalloc(kHctObjectXdataSize));
  if (dwg->readBuffer == nullptr || dwg->xdata == nullptr) {
    hctSetLastError(kHctErrRecordBuffer);
    hctReportFatal(2);
    return 0;
  }
  dwg->readBufferSize = kHctReadBufferSize;
  return hctReadDwgFileHeader(file, &dwg->header);
}

void hctDwgFileEnd(HctDwgFile* dwg) {
  if (hctCurrentBitReader() == &dwg->reader) hctSetCurrentBitReader(nullptr);
  hctFreeObjectMap(&dwg->map);
  hctSysFree(dwg->readBuffer);
  hctSysFree(dwg->xdata);
  *dwg = HctDwgFile{};
}

// The old contents are not carried over; on failure the old buffer stays.
int hctDwgFileReserve(HctDwgFile* dwg, uint32_t size) {
  if (size <= dwg->readBufferSize) return 1;
  auto* bigger = static_cast<uint8_t*>(hctSysMalloc(size));
  if (bigger == nullptr) return 0;
  // The reader may still point into the buffer freed next.
  if (hctCurrentBitReader() == &dwg->reader) hctSetCurrentBitReader(nullptr);
  hctSysFree(dwg->readBuffer);
  dwg->readBuffer = bigger;
  dwg->readBufferSize = size;
  return 1;
}

int hctDwgReadObjectMap(HctDwgFile* dwg) {
  return hctReadObjectMap(dwg->file, dwg->header.records[kHctSectionObjectMap].position,
                          dwg->header.fileSize, &dwg->map);
}

int hctDwgSeekObject(HctDwgFile* dwg, const HctHandle& handle) {
  // A failed seek leaves the previous object's handles in place.
  if (hctSeekObject(dwg->file, &dwg->map, handle) != 1) return 0;
  dwg->currentObject = handle;
  dwg->soughtObject = handle;
  dwg->sought = 1;
  return 1;
}
