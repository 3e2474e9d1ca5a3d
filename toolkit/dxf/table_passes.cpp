// DXF table passes.
#include "toolkit/dxf/detail/table_passes.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/table_record_reader.h"

namespace {

constexpr int32_t kMaxVports = 5000;
constexpr int32_t kStepVports = 48;

using NextOp = int32_t (*)(HctDrawing*, void*, void*, void*);
using BeginOp = int32_t (*)(HctDrawing*, void*, void*, void*);

bool olderThanR13(const HctDrawing* drawing) { return drawing->versionIndex < 5; }

// Files without handles, and records without one, get a new handle.
bool giveHandle(HctDrawing* drawing, HctHandle* handle) {
  if (!olderThanR13(drawing) && !hctHandleIsNull(*handle)) return true;
  return hctNewHandle(drawing, handle) == 1;
}

// What a pass's store did with a record read: the table keeps it (with its reactors), the
// pass goes on without it, or the pass fails.
enum class Stored { kept, passed, failed };

// kept when a store succeeded, else failed.
Stored keptIf(bool stored) { return stored ? Stored::kept : Stored::failed; }

// The frame of a pass: begin, then up to the table's count of records, each handed to
// store; the reactors of a record the table does not keep are freed. A next operation that
// fails with an error fails the pass; one that finds no more records ends it early.
template <typename Record, typename Store>
bool readTable(HctDrawing* drawing, HctDxfTable table, BeginOp begin, NextOp next, Store store) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr || !begin(drawing, nullptr, nullptr, nullptr)) return false;
  const int32_t stepError = hctGetLastError();
  for (int32_t i = 0; i < state->tables[table].count; ++i) {
    Record record;
    int16_t hasXdata = 0;
    hctSetLastError(stepError);
    if (!next(drawing, &record, &hasXdata, nullptr)) return hctGetLastError() == stepError;
    const Stored stored = store(record);
    if (stored != Stored::kept) hctBlobFree(record.reactors);
    if (stored == Stored::failed) return false;
  }
  return true;
}

bool named(const char* name, const char* wanted) { return hctStrCmpNoCase(name, wanted) == 0; }

// A name in the form the merge index keys it: ASCII letters in upper case.
std::string nameKey(const char* name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Handles of the stored linetypes by exact name (the first of each), built once per pass so
// that a file with many layers finds their linetypes in linear time. (Merging repeated
// records goes through the table store's case-blind name index instead.)
using NameIndex = std::unordered_map<std::string, HctHandle>;

NameIndex indexLinetypeNames(HctDrawing* drawing, HctHandle* first) {
  NameIndex index;
  HctLinetypeRecord record;
  hctRewindLinetypes(drawing);
  for (bool isFirst = true; hctNextLinetype(drawing, &record); isFirst = false) {
    if (isFirst) *first = record.handle;
    index.emplace(record.name, record.handle);
  }
  return index;
}

// The handle of the linetype named name exactly (not BYBLOCK or BYLAYER), else the first.
HctHandle layerLinetype(const NameIndex& linetypes, const HctHandle& first, const char* name) {
  if (named(name, "BYBLOCK") || named(name, "BYLAYER")) return first;
  const auto found = linetypes.find(name);
  return found != linetypes.end() ? found->second : first;
}

// A space block's handle from the drawing, or a new one.
bool spaceHandle(HctDrawing* drawing, HctHandle* handle) {
  return !hctHandleIsNull(*handle) || hctNewHandle(drawing, handle) == 1;
}

// The BLOCK_RECORD entries by name: their handles, and their preview images until a block
// takes them (the images no block took are freed with the index).
class BlockRecordEntries {
 public:
  BlockRecordEntries() = default;
  BlockRecordEntries(const BlockRecordEntries&) = delete;
  BlockRecordEntries& operator=(const BlockRecordEntries&) = delete;
  ~BlockRecordEntries() {
    for (auto& entry : entries_) hctBlobFree(entry.second.preview);
  }

  // Keeps the entry's handle and preview; the first entry of a name is kept (a later
  // one's preview is freed).
  void keep(HctBlockRecord& entry) {
    if (!entries_.emplace(nameKey(entry.name), Entry{entry.handle, entry.preview}).second) hctBlobFree(entry.preview);
    entry.preview = nullptr;
  }
  // *handle becomes the handle of the entry of that name, when there is one.
  void giveHandle(const char* name, HctHandle* handle) const {
    const auto found = entries_.find(nameKey(name));
    if (found != entries_.end()) *handle = found->second.handle;
  }
  // The preview of the entry of that name, now the caller's; null when none.
  HctBlob* takePreview(const char* name) {
    const auto found = entries_.find(nameKey(name));
    if (found == entries_.end()) return nullptr;
    HctBlob* preview = found->second.preview;
    found->second.preview = nullptr;
    return preview;
  }
  // The stored block takes the preview of the entry of that name. False when it cannot be
  // updated (the preview stays here).
  bool givePreview(HctDrawing* drawing, const char* name, const HctHandle& block) {
    const auto found = entries_.find(nameKey(name));
    HctBlockRecord record;
    if (found == entries_.end() || found->second.preview == nullptr || !hctGetBlockByHandle(drawing, block, &record))
      return true;
    record.preview = found->second.preview;
    // The update frees the preview the block held before.
    if (hctUpdateBlock(drawing, &record) != 1) return false;
    found->second.preview = nullptr;
    return true;
  }

 private:
  struct Entry {
    HctHandle handle{};
    HctBlob* preview = nullptr;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace

int hctDxfLoadLinetypes(HctDrawing* drawing) {
  if (olderThanR13(drawing) && !hctAddByBlockByLayer(drawing)) return 0;
  bool continuous = false;
  const bool ok = readTable<HctLinetypeRecord>(
      drawing, kHctDxfLtypeTable, hctDxfBeginLinetypes, hctDxfNextLinetype, [&](HctLinetypeRecord& record) {
        HctHandle same;
        if (hctFindLinetypeByName(drawing, record.name, &same)) {
          record.handle = same;
          return keptIf(hctUpdateLinetype(drawing, &record) == 1);
        }
        if (named(record.name, "BYLAYER") || named(record.name, "BYBLOCK")) {
          HctHandle& target = named(record.name, "BYLAYER") ? drawing->byLayerLinetype : drawing->byBlockLinetype;
          if (!hctHandleIsNull(record.handle) && !olderThanR13(drawing)) target = record.handle;
          return Stored::passed;
        }
        if (!giveHandle(drawing, &record.handle) || hctAddLinetype(drawing, &record) != 1) return Stored::failed;
        continuous = continuous || named(record.name, "CONTINUOUS");
        return Stored::kept;
      });
  if (!ok) {
    hctFreeLinetypes(drawing);
    return 0;
  }
  if (!olderThanR13(drawing)) {
    HctHandle stored;
    if (!hctFindLinetypeByName(drawing, "ByBlock", &stored) &&
        (!spaceHandle(drawing, &drawing->byBlockLinetype) ||
         !hctAddNamedLinetype(drawing, "ByBlock", drawing->byBlockLinetype))) {
      return 0;
    }
    if (!hctFindLinetypeByName(drawing, "ByLayer", &stored) &&
        (!spaceHandle(drawing, &drawing->byLayerLinetype) ||
         !hctAddNamedLinetype(drawing, "ByLayer", drawing->byLayerLinetype))) {
      return 0;
    }
  }
  return continuous || hctAddDefaultContinuous(drawing);
}

int hctDxfLoadLayers(HctDrawing* drawing) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  const bool visretain = drawing->header == nullptr || drawing->header->visretain != 0;
  HctHandle firstLinetype = kHctNullHandle;
  const NameIndex linetypes = indexLinetypeNames(drawing, &firstLinetype);
  const bool ok = readTable<HctLayerRecord>(
      drawing, kHctDxfLayerTable, hctDxfBeginLayers, hctDxfNextLayer, [&](HctLayerRecord& record) {
        if (!visretain && std::strchr(record.name, '|') != nullptr) {
          std::strcpy(state->layerLinetypeName, "Continuous");
        }
        record.linetype = layerLinetype(linetypes, firstLinetype, state->layerLinetypeName);
        HctHandle stored;
        if (hctFindLayerByName(drawing, record.name, &stored)) {
          record.handle = stored;
          return keptIf(hctUpdateLayer(drawing, &record) == 1);
        }
        return keptIf(giveHandle(drawing, &record.handle) && hctAddLayer(drawing, &record) == 1);
      });
  if (!ok) {
    hctFreeLayers(drawing);
    return 0;
  }
  HctLayerRecord layer;
  hctRewindLayers(drawing);
  while (hctNextLayer(drawing, &layer)) {
    if (std::strcmp(layer.name, "0") == 0) return 1;
  }
  return hctAddDefaultLayer(drawing);
}

int hctDxfLoadClasses(HctDrawing* drawing) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  if (!olderThanR13(drawing) && state->classesStart > 0) {
    hctDxfBeginClasses(drawing, nullptr, nullptr, nullptr);
    HctClassRecord record;
    for (uint16_t number = kHctFirstClassNumber; number != 0 && hctDxfNextClass(drawing, &record, nullptr, nullptr);
         ++number) {
      record.classNumber = number;
      if (std::strcmp(record.dxfName, "DxfZombieEntity") == 0) drawing->zombieEntityClass = number;
      if (std::strcmp(record.dxfName, "DxfZombieObject") == 0) drawing->zombieObjectClass = number;
      hctSetClassNumber(drawing, record.dxfName, number);
      if (!hctAppendClass(drawing, &record)) {
        hctFreeClasses(drawing);
        return 0;
      }
    }
  }
  return hctAddDefaultClasses(drawing);
}

int hctDxfLoadVports(HctDrawing* drawing) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  if (state->tables[kHctDxfVportTable].count > kMaxVports) {
    hctSetLastError(kStepVports);
    return 0;
  }
  bool active = false;
  const bool ok = readTable<HctVportRecord>(drawing, kHctDxfVportTable, hctDxfBeginVports, hctDxfNextVport,
                                            [&](HctVportRecord& record) {
                                              active = active || named(record.name, "*ACTIVE");
                                              return keptIf(giveHandle(drawing, &record.handle) &&
                                                            hctAddVport(drawing, &record) == 1);
                                            });
  if (!ok) {
    hctFreeVports(drawing);
    return 0;
  }
  return active || hctAddDefaultVport(drawing);
}

int hctDxfLoadUcsTable(HctDrawing* drawing) {
  const bool ok = readTable<HctUcsRecord>(drawing, kHctDxfUcsTable, hctDxfBeginUcs, hctDxfNextUcs,
                                          [&](HctUcsRecord& record) {
                                            return keptIf(giveHandle(drawing, &record.handle) &&
                                                          hctAddUcs(drawing, &record) == 1);
                                          });
  if (!ok) hctFreeUcsTable(drawing);
  return ok ? 1 : 0;
}

int hctDxfLoadViews(HctDrawing* drawing) {
  const bool ok = readTable<HctViewRecord>(drawing, kHctDxfViewTable, hctDxfBeginViews, hctDxfNextView,
                                           [&](HctViewRecord& record) {
                                             return keptIf(giveHandle(drawing, &record.handle) &&
                                                           hctAddView(drawing, &record) == 1);
                                           });
  if (!ok) hctFreeViews(drawing);
  return ok ? 1 : 0;
}

int hctDxfLoadAppIds(HctDrawing* drawing) {
  bool acad = false;
  const bool ok = readTable<HctAppIdRecord>(drawing, kHctDxfAppIdTable, hctDxfBeginAppIds, hctDxfNextAppId,
                                            [&](HctAppIdRecord& record) {
                                              acad = acad || named(record.name, "ACAD");
                                              return keptIf(giveHandle(drawing, &record.handle) &&
                                                            hctAddAppId(drawing, &record) == 1);
                                            });
  if (!ok) {
    hctFreeAppIds(drawing);
    return 0;
  }
  return acad || hctAddDefaultAppId(drawing);
}

int hctDxfLoadTextStyles(HctDrawing* drawing) {
  bool standard = false;
  const bool ok = readTable<HctTextStyleRecord>(
      drawing, kHctDxfStyleTable, hctDxfBeginTextStyles, hctDxfNextTextStyle, [&](HctTextStyleRecord& record) {
        standard = standard || named(record.name, "STANDARD");
        // A record of a name stored replaces it; unnamed records (the styles of shape files,
        // which linetypes and shapes find by handle) are each their own.
        HctHandle stored;
        if (record.name[0] != '\0' && hctFindTextStyleByName(drawing, record.name, &stored)) {
          record.handle = stored;
          if (hctUpdateTextStyle(drawing, &record) == 1) return Stored::kept;
        }
        return keptIf(giveHandle(drawing, &record.handle) && hctAddTextStyle(drawing, &record) == 1);
      });
  if (!ok) {
    hctFreeTextStyles(drawing);
    return 0;
  }
  return standard || hctAddDefaultTextStyle(drawing);
}

int hctDxfLoadBlocks(HctDrawing* drawing) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  // Handles and previews of the BLOCK_RECORD entries by name (R13 and later).
  BlockRecordEntries entries;
  if (!olderThanR13(drawing)) {
    const bool ok = readTable<HctBlockRecord>(drawing, kHctDxfBlockRecordTable, hctDxfBeginBlockRecords,
                                              hctDxfNextBlockRecordEntry, [&](HctBlockRecord& entry) {
                                                entries.keep(entry);
                                                return Stored::passed;
                                              });
    if (!ok) return 0;
  }
  entries.giveHandle("*MODEL_SPACE", &drawing->modelSpaceBlock);
  entries.giveHandle("*PAPER_SPACE", &drawing->paperSpaceBlock);
  // The space blocks come first: every other block is added before them.
  const int32_t stepError = hctGetLastError();
  if (!hctAddSpaceBlocks(drawing) || !entries.givePreview(drawing, "*MODEL_SPACE", drawing->modelSpaceBlock) ||
      !entries.givePreview(drawing, "*PAPER_SPACE", drawing->paperSpaceBlock))
    return 0;
  hctDxfBeginBlocks(drawing, nullptr, nullptr, nullptr);
  for (int32_t i = 0; i < state->blockCount; ++i) {
    HctBlockRecord block;
    hctSetLastError(stepError);
    if (!hctDxfNextBlock(drawing, &block, nullptr, nullptr)) {
      if (hctGetLastError() == stepError) break;
      return 0;
    }
    if (named(block.name, "*MODEL_SPACE") || named(block.name, "*PAPER_SPACE")) {
      hctBlobFree(block.reactors);
      continue;
    }
    if (!olderThanR13(drawing)) {
      entries.giveHandle(block.name, &block.handle);
      block.preview = entries.takePreview(block.name);
    }
    const bool added = giveHandle(drawing, &block.handle) && hctAddBlock(drawing, &block) == 1;
    if (!added) {
      hctBlobFree(block.reactors);
      hctBlobFree(block.preview);
      return 0;
    }
  }
  return 1;
}

int hctDxfLoadDimStyles(HctDrawing* drawing) {
  HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr) return 0;
  if (state->tables[kHctDxfDimStyleTable].count == 0) return hctAddDefaultDimStyle(drawing);
  HctTextStyleRecord firstStyle{};
  hctRewindTextStyles(drawing);
  hctNextTextStyle(drawing, &firstStyle);
  bool stopped = false;
  const bool ok = readTable<HctDimStyleRecord>(
      drawing, kHctDxfDimStyleTable, hctDxfBeginDimStyles, hctDxfNextDimStyle, [&](HctDimStyleRecord& record) {
        if (stopped) return Stored::passed;
        if (olderThanR13(drawing) && !hctNewHandle(drawing, &record.handle)) return Stored::failed;
        if (hctHandleIsNull(record.dimtxsty)) record.dimtxsty = firstStyle.handle;
        if (hctHandleIsNull(record.handle)) {
          stopped = true;
          return Stored::passed;
        }
        return keptIf(hctAddDimStyle(drawing, &record) == 1);
      });
  if (!ok) hctFreeDimStyles(drawing);
  return ok ? 1 : 0;
}

int hctDxfLoadTables(HctDrawing* drawing) {
  struct Step {
    int32_t error;
    int (*pass)(HctDrawing*);
  };
  static constexpr Step kSteps[] = {
      {45, hctDxfLoadLinetypes}, {46, hctDxfLoadLayers},     {47, hctDxfLoadClasses},
      {48, hctDxfLoadVports},    {49, hctDxfLoadUcsTable},   {50, hctDxfLoadAppIds},
      {51, hctDxfLoadViews},     {52, hctDxfLoadTextStyles}, {54, hctDxfLoadBlocks},
      {53, hctDxfLoadDimStyles},
  };
  for (const Step& step : kSteps) {
    hctSetLastError(step.error);
    if (!step.pass(drawing)) return 0;
  }
  hctSetLastError(kHctErrNone);
  return 1;
}
