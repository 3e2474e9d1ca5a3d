// The load driver: hctOpenDrawing / hctLoadDrawing step by step, and external references.
#include "toolkit/core/load_driver.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/datetime.h"
#include "toolkit/core/detail/default_objects.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/core/header.h"
#include "toolkit/core/detail/layout_upgrade.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/detail/mview_xdata.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/text_cuts.h"
#include "toolkit/core/viewport_resolution.h"

namespace {

constexpr const char* kVersionTexts[] = {"AC1002", "AC1003", "AC1004", "AC1006",
                                         "AC1009", "AC1012", "AC1014", "AC1015"};

// True when text (length len) starts at bytes[at].
bool textAt(const uint8_t* bytes, size_t n, size_t at, const char* text, size_t len) {
  return at + len <= n && std::memcmp(bytes + at, text, len) == 0;
}

// The first n bytes as characters.
std::string_view charsOf(const uint8_t* bytes, size_t n) {
  return n == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(bytes), n);
}

// True when text occurs at a start position 0 .. n - len - 2.
bool textWithin(const uint8_t* bytes, size_t n, const char* text) {
  return n >= 2 && charsOf(bytes, n - 2).find(text) != std::string_view::npos;
}

bool textAnywhere(const uint8_t* bytes, size_t n, const char* text) {
  return charsOf(bytes, n).find(text) != std::string_view::npos;
}

// One table or section step of the driver.
struct LoadStep {
  int32_t error;
  int16_t progress;  // -1: the step reports its own
  int (*pass)(HctDrawing*);
};

int loadSpaceEntities(HctDrawing* drawing) {
  const HctReaderOp begin = drawing->readerTable->ops[kHctSlotBeginEntities];
  if (begin != nullptr && !begin(drawing, nullptr, nullptr, nullptr)) return 0;
  return hctLoadEntityList(drawing, nullptr);
}

// R13 and later files only.
int loadObjects(HctDrawing* drawing) { return drawing->versionIndex < 5 ? 1 : hctLoadObjects(drawing); }

constexpr LoadStep kSteps[] = {
    {kHctErrLoadLinetypes, 4, hctLoadLinetypes},
    {kHctErrLoadLayers, 8, hctLoadLayers},
    {kHctErrLoadClasses, 12, hctLoadClasses},
    {kHctErrLoadVports, 16, hctLoadVports},
    {kHctErrLoadUcses, 20, hctLoadUcsTable},
    {kHctErrLoadRegapps, 24, hctLoadAppIds},
    {kHctErrLoadViews, 28, hctLoadViews},
    {kHctErrLoadShapeFiles, 32, hctLoadTextStyles},
    {kHctErrLoadBlockHeaders, 36, hctLoadBlockHeaders},
    {kHctErrLoadDimstyles, 40, hctLoadDimStyles},
    {kHctErrLoadEntities, 46, loadSpaceEntities},
    {kHctErrLoadBlockEntities, -1, hctLoadBlockEntities},
    {kHctErrLoadObjects, -1, loadObjects},
    {kHctErrResolvingViewportEntities, 96, hctResolveViewportEntities},
    {kHctErrResolvingHeader, -1, hctResolveHeaderReferences},
};

// Whether the space entities and the block entities get new handles: those of pre-R13 files
// do unless the file carries handles (version index 3 or 4; a version-3 DXF file's block
// entities always do), and those of a file without handles always do.
void decideAssignHandles(HctDrawing* drawing) {
  const int16_t v = drawing->versionIndex;
  const bool dxf = drawing->sourceFormat != kHctSourceDwg;
  bool space = v < 5, block = v < 5;
  if (v == 4 && drawing->handlesOn) space = block = false;
  if (v == 3 && !dxf && drawing->handlesOn) space = block = false;
  if (v == 3 && dxf) {
    block = true;
    space = !drawing->handlesOn;
  }
  if (drawing->noHandles) space = block = true;
  drawing->assignSpaceHandles = space;
  drawing->assignBlockHandles = block;
}

// Opens the file and sniffs it (DWG or DXF, version, AC1013). 1; 0 with the failing
// check's code.
int openAndSniff(HctDrawing* drawing, const char* path, HctContext* context) {
  hctSetLastError(kHctErrOpenFile);
  drawing->file = hctSysFopen(path);
  if (drawing->file == nullptr) return 0;
  hctSetLastError(kHctErrReadingHeader);
  drawing->isDxf = 0;
  drawing->sourceFormat = kHctSourceDwg;
  context->ac1013Seen = 0;
  drawing->readerTable = &context->dwgReaders;
  auto* buffer = static_cast<uint8_t*>(hctSysMalloc(kHctSniffSize));
  if (buffer == nullptr) {
    hctSetLastError(kHctErrRecordBuffer);
    hctReportFatal(2);
    return 0;
  }
  const int64_t size = hctSysFileSize(drawing->file);
  const size_t want = size < 0 ? 0 : size < kHctSniffSize ? static_cast<size_t>(size) : size_t{kHctSniffSize};
  const size_t n = hctSysFread(buffer, 1, want, drawing->file);
  const HctSniffResult sniff = hctSniffDrawing(buffer, n);
  hctSysFree(buffer);
  drawing->isDxf = sniff.isDxf;
  drawing->sourceFormat = sniff.sourceFormat;
  if (sniff.isDxf)
    drawing->readerTable = &context->dxfReaders;
  else
    hctSysReadWhole(drawing->file);  // a DWG's objects are read back and forth
  drawing->versionIndex = sniff.versionIndex;
  context->ac1013Seen = sniff.ac1013Seen;
  if (sniff.ac1013Seen && context->allowAC1013 == 0) {
    hctSetLastError(kHctErrR14Beta);
    return 0;
  }
  drawing->loading = 1;
  hctSetLastError(kHctErrFileType);
  return !sniff.isDxf || sniff.sectionFound;
}

// Reads the version and header through slot 9, then decides which handles are made and
// seeds the next handle.
int readHeader(HctDrawing* drawing) {
  if (hctSysFseek(drawing->file, 0, 0) != 0) return 0;
  hctSetLastError(kHctErrDxfVersion);
  const HctReaderOp op = drawing->readerTable->ops[kHctSlotReadHeader];
  if (op == nullptr || !op(drawing, nullptr, nullptr, nullptr)) {
    if (hctGetLastError() == kHctErrNone) hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  if (drawing->versionIndex < 0 || drawing->versionIndex > 7) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  decideAssignHandles(drawing);
  hctReportProgress(drawing, 0);
  const bool seeded = drawing->handlesOn && !hctHandleIsNull(drawing->header->handseed);
  drawing->nextHandle = seeded ? drawing->header->handseed : hctHandleFromU32(1);
  if (drawing->versionIndex < 5 && drawing->sourceFormat == kHctSourceDwg) {
    for (HctHandle& control : drawing->tableControls)
      if (!hctNewHandle(drawing, &control)) return 0;
    if (!hctNewHandle(drawing, &drawing->modelSpaceBlock) || !hctNewHandle(drawing, &drawing->paperSpaceBlock) ||
        !hctNewHandle(drawing, &drawing->specialHandle))
      return 0;
  }
  return 1;
}

int runSteps(HctDrawing* drawing) {
  for (const LoadStep& step : kSteps) {
    hctSetLastError(step.error);
    if (step.progress >= 0) hctReportProgress(drawing, step.progress);
    if (!step.pass(drawing)) {
      if (hctGetLastError() == kHctErrNone) hctSetLastError(step.error);
      return 0;
    }
  }
  return 1;
}

// While the reader still holds the file's names: the default objects, the
// R2000 layout objects when upgrading (a failure there leaves the drawing without them) and
// the multiline-style fix-up of DXF sources. 1; 0 with 133.
int completeObjects(HctDrawing* drawing, int16_t upgrade) {
  if (!hctCompleteDefaultObjects(drawing)) return 0;
  if (upgrade != 0) hctUpgradeLayoutObjects(drawing);
  hctSetLastError(kHctErrAddDefaultObjects);
  return hctResolveMlineStyle(drawing);
}

// "AC1014" files: a block record whose extension dictionary holds "ACAD_UNLOAD"
// is an unloaded external reference (its xref flag byte, HctBlockRecord::loaded, set to 1
// as R2000 files store it).
void markUnloadedXrefs(HctDrawing* drawing) {
  if (drawing->versionIndex != 6) return;
  std::vector<HctHandle> unloaded;
  HctBlockRecord block;
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, &block)) {
    if (hctHandleIsNull(block.extensionDictionary)) continue;
    HctObjectRecord dictionary;
    if (hctGetObjectByHandle(drawing, block.extensionDictionary, &dictionary) &&
        dictionary.type == kHctObjDictionary &&
        hctDictionaryFind(drawing, &dictionary.data.dictionary, "ACAD_UNLOAD", nullptr))
      unloaded.push_back(block.handle);
  }
  for (const HctHandle& handle : unloaded) {
    if (!hctGetBlockByHandle(drawing, handle, &block)) continue;
    block.loaded = 1;
    hctUpdateBlock(drawing, &block);
  }
  hctSetLastError(kHctErrNone);
}

// After the file is read: deferred extended data resolved, viewport data converted,
// dimension styles finished, dates and handles completed.
void finishLoad(HctDrawing* drawing, HctContext* context) {
  drawing->textCuts = context->loadTextCuts;
  hctSysFclose(drawing->file);
  drawing->file = nullptr;
  hctSetLastError(kHctErrNone);
  if (drawing->deferredCount > 0) hctResolveDeferredXdata(drawing);
  // Every older drawing: the R12 DWG reader resolves its references itself, so viewports
  // carry "MVIEW" data without deferred references. A failure leaves the drawing as it is.
  hctConvertMviewXdata(drawing);
  hctSetLastError(kHctErrNone);
  hctFinishDimStyles(drawing);
  HctHeader* header = drawing->header;
  if (header->tducreate.day == 0 && header->tducreate.milliseconds == 0)
    hctLocalToUniversalDate(&header->tdcreate, &header->tducreate);
  hctReportProgress(drawing, 100);
  if (drawing->nextHandle < context->largestHandle) {
    drawing->nextHandle = context->largestHandle;
    hctHandleIncrement(&drawing->nextHandle);
  }
  header->handseed = drawing->nextHandle;
  drawing->loading = 0;
  if (drawing->sourceFormat != kHctSourceDwg) hctNewHandle(drawing, &drawing->specialHandle);
  hctSetLastError(kHctErrNone);
}

// Slot 28: the reader releases what it keeps for the file being read (its cursors and
// per-file state); called once at the end of every load, successful or not. After a
// failed load it says where it stopped.
void endReading(HctDrawing* drawing, bool failed) {
  const HctReaderOp op = drawing->readerTable != nullptr ? drawing->readerTable->ops[kHctSlotEndReading] : nullptr;
  if (op == nullptr) return;
  const int32_t error = hctGetLastError();
  HctContext* context = hctContext();
  op(drawing, failed && context != nullptr ? &context->lastLoadStop : nullptr, nullptr, nullptr);
  hctSetLastError(error);
}

bool onChain(const HctDrawing* drawing, const char* path, int* depth) {
  *depth = 0;
  for (const HctDrawing* d = drawing; d != nullptr; d = d->xrefParent, ++*depth)
    if (std::strncmp(d->path, path, kHctDrawingPathSize) == 0) return true;
  return false;
}

}  // namespace

void hctSetSolidLoadStop(HctSolidLoadStop stop) {
  if (HctContext* context = hctContext()) context->solidLoadStop = stop;
}

bool hctLoadEndedAtSolid() {
  const HctContext* context = hctContext();
  return context != nullptr && context->loadEndedAtSolid != 0;
}

HctLoadStop hctLastLoadStop() {
  const HctContext* context = hctContext();
  return context != nullptr ? context->lastLoadStop : HctLoadStop{};
}

HctSniffResult hctSniffDrawing(const uint8_t* bytes, size_t n) {
  HctSniffResult result{};
  result.versionIndex = -1;
  if (bytes == nullptr) n = 0;
  if (n > static_cast<size_t>(kHctSniffSize)) n = kHctSniffSize;
  if (!textAt(bytes, n, 0, "AC", 2)) {
    result.isDxf = 1;
    result.sourceFormat = textAt(bytes, n, 0, "AutoCAD Binary DXF", 18) ? kHctSourceBinaryDxf : kHctSourceDxf;
  }
  result.sectionFound = textAnywhere(bytes, n, "SECTION") || textAt(bytes, n, 0, "999", 3);
  for (int16_t i = 0; i < 8; ++i) {
    if (textWithin(bytes, n, kVersionTexts[i])) {
      result.versionIndex = i;
      return result;
    }
  }
  const size_t head = n < 6 ? n : 6;
  if (textAt(bytes, head, 0, "AC1013", 6)) {
    result.ac1013Seen = 1;
    result.versionIndex = 6;
  } else if (textAt(bytes, head, 0, "AC1500", 6)) {
    result.versionIndex = 7;
  }
  return result;
}

int hctLoadDrawing(const char* path, int16_t loadMode, HctDrawing** out, int16_t upgrade, void* userValue) {
  HctContext* context = hctContext();
  if (context != nullptr) {
    context->lastLoadStop = HctLoadStop{};
    context->loadEndedAtSolid = 0;
  }
  hctResetLoadTextCuts();
  if (out != nullptr) *out = nullptr;
  if (context == nullptr || path == nullptr || out == nullptr || std::strlen(path) >= kHctDrawingPathSize) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  HctDrawing* drawing = hctNewDrawing();
  if (drawing == nullptr) return 0;
  drawing->userValue = userValue;
  *out = drawing;
  std::memcpy(drawing->path, path, std::strlen(path) + 1);
  drawing->xrefCount = 0;
  hctSetLastError(kHctErrReadingHeader);
  bool ok = hctCreateHeader(drawing) == 1;
  if (ok) ok = openAndSniff(drawing, path, context);
  if (ok) ok = readHeader(drawing);
  if (ok) {
    drawing->loadMode = static_cast<uint8_t>(loadMode == 2 ? 2 : 1);
    context->largestHandle = kHctNullHandle;
    ok = runSteps(drawing) && completeObjects(drawing, upgrade);
  }
  // A load ended at a solid did not fail where it stopped: no place is looked for.
  endReading(drawing, !ok && context->loadEndedAtSolid == 0);
  if (ok) {
    finishLoad(drawing, context);
    markUnloadedXrefs(drawing);
    return 1;
  }
  // Clean-up: the drawing frees everything the steps made and closes the file; the
  // failing step's code stays.
  const int32_t error = hctGetLastError();
  *out = nullptr;
  hctFreeDrawing(drawing);
  hctSetLastError(error != 0 ? error : kHctErrReadingHeader);
  return 0;
}

HctDrawing* hctOpenDrawing(const char* path, int16_t loadMode, int16_t upgrade) {
  HctDrawing* drawing = nullptr;
  return hctLoadDrawing(path, loadMode, &drawing, upgrade, nullptr) ? drawing : nullptr;
}

HctDrawing* hctOpenXrefDrawing(HctDrawing* parent, const char* path) {
  if (parent == nullptr || path == nullptr) {
    hctSetLastError(kHctErrGeneral);
    return nullptr;
  }
  for (int16_t i = 0; i < parent->xrefCount && i < kHctMaxXrefDrawings; ++i)
    if (std::strncmp(parent->xrefDrawings[i]->path, path, kHctDrawingPathSize) == 0) return parent->xrefDrawings[i];
  int depth = 0;
  if (parent->xrefCount >= kHctMaxXrefDrawings || onChain(parent, path, &depth) || depth >= kHctMaxXrefDepth) {
    hctSetLastError(kHctErrGeneral);
    return nullptr;
  }
  HctDrawing* child = hctOpenDrawing(path, 1, 1);
  if (child == nullptr) return nullptr;
  child->xrefParent = parent;
  parent->xrefDrawings[parent->xrefCount++] = child;
  hctJoinXrefTextCuts(child);
  return child;
}
