// The table, class, block-header and object passes of the load driver.
#include "toolkit/core/load_passes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/table_access.h"

namespace {

// Upper bound of records one table pass reads (a reader that never ends stops here).
constexpr int32_t kMaxRecordsPerTable = 1 << 24;

bool olderThanR13(const HctDrawing* drawing) { return drawing->versionIndex < 5; }
bool isDxf(const HctDrawing* drawing) { return drawing->sourceFormat != kHctSourceDwg; }
bool named(const char* name, const char* wanted) { return hctStrCmpNoCase(name, wanted) == 0; }

HctReaderOp slot(const HctDrawing* drawing, HctReaderSlot which) {
  return drawing->readerTable != nullptr ? drawing->readerTable->ops[which] : nullptr;
}

// Older files carry no handles, and DXF records may lack one: those get a new handle.
bool giveHandle(HctDrawing* drawing, HctHandle* handle) {
  if (!olderThanR13(drawing) && !hctHandleIsNull(*handle)) return true;
  return hctNewHandle(drawing, handle) == 1;
}

// Frees the blobs a table record read from a file may carry but was not stored.
template <typename Record>
void dropRecordBlobs(Record& record) {
  hctBlobFree(record.xdata);
  hctBlobFree(record.reactors);
  record.xdata = record.reactors = nullptr;
}

// The frame of every table pass: the begin slot, then the next slot until it reports the
// end, each record handed to store. A next slot that returns 0 with an error other than
// the step's fails the pass. An empty next slot reads nothing.
template <typename Record, typename Store>
bool readTable(HctDrawing* drawing, HctReaderSlot begin, HctReaderSlot next, Store store,
               int32_t limit = kMaxRecordsPerTable) {
  // A reader may store a whole table (or all of them) in its begin slot and leave the
  // next slot empty.
  const HctReaderOp beginOp = slot(drawing, begin);
  if (beginOp != nullptr && !beginOp(drawing, nullptr, nullptr, nullptr)) return false;
  const HctReaderOp nextOp = slot(drawing, next);
  if (nextOp == nullptr) return true;
  const int32_t stepError = hctGetLastError();
  for (int32_t i = 0;; ++i) {
    Record record{};
    int16_t hasXdata = 0;
    hctSetLastError(stepError);
    if (!nextOp(drawing, &record, &hasXdata, nullptr)) return hctGetLastError() == stepError;
    if (i >= limit) {
      dropRecordBlobs(record);
      return false;
    }
    // Text drawings leave the record's extended data with the reader: kept as items, the
    // names they give resolved after loading.
    if (isDxf(drawing) && hasXdata != 0 && record.xdata == nullptr && !hctRecordXdata(drawing, &record.xdata)) {
      dropRecordBlobs(record);
      return false;
    }
    if (!store(record)) {
      hctDropXdataReferences(drawing);
      if (hctGetLastError() == kHctErrNone) hctSetLastError(stepError);
      return false;
    }
    if (!hctCommitXdataReferences(drawing, hctXdataOwnerOf(&record), record.handle)) return false;
  }
}

// Stores a record with the access layer's add, freeing its blobs when it is refused.
template <typename Record>
bool addRecord(HctDrawing* drawing, Record& record, int (*add)(HctDrawing*, const Record*)) {
  if (giveHandle(drawing, &record.handle) && add(drawing, &record) == 1) return true;
  dropRecordBlobs(record);
  return false;
}

// DXF files repeat records: a name already stored keeps its handle and takes the new
// contents. True when the record was merged (stored is then set to the outcome).
template <typename Record>
bool mergeByName(HctDrawing* drawing, Record& record, int (*find)(HctDrawing*, const char*, HctHandle*),
                 int (*update)(HctDrawing*, const Record*), bool* stored) {
  if (!isDxf(drawing)) return false;
  HctHandle existing;
  if (!find(drawing, record.name, &existing)) return false;
  record.handle = existing;
  *stored = update(drawing, &record) == 1;
  if (!*stored) dropRecordBlobs(record);
  return true;
}

// The handle of the first record of a table, null when it is empty.
template <typename Record>
HctHandle firstHandle(HctDrawing* drawing, int (*rewind)(HctDrawing*), int (*next)(HctDrawing*, Record*)) {
  Record record;
  rewind(drawing);
  return next(drawing, &record) ? record.handle : kHctNullHandle;
}

bool hasLinetype(HctDrawing* drawing, const char* name) {
  HctHandle found;
  return hctFindLinetypeByName(drawing, name, &found) == 1;
}

// A layer named exactly "0".
bool hasLayerZero(HctDrawing* drawing) {
  HctLayerRecord layer;
  hctRewindLayers(drawing);
  while (hctNextLayer(drawing, &layer))
    if (std::strcmp(layer.name, "0") == 0) return true;
  return false;
}

// Adds "ByBlock" or "ByLayer" under the drawing's handle for it unless already stored.
bool ensureNamedLinetype(HctDrawing* drawing, const char* name, HctHandle* handle) {
  if (hasLinetype(drawing, name)) return true;
  if (hctHandleIsNull(*handle) && !hctNewHandle(drawing, handle)) return false;
  return hctAddNamedLinetype(drawing, name, *handle) == 1;
}

// DWG sources: one flag per class-list entry, 1 for an entity class.
bool buildClassEntityFlags(HctDrawing* drawing) {
  hctSysFree(drawing->classEntityFlags);
  drawing->classEntityFlags = nullptr;
  drawing->classEntityFlagCount = 0;
  const int32_t count = hctClassCount(drawing);
  if (count <= 0) return true;
  auto* flags = static_cast<uint8_t*>(hctSysMalloc(static_cast<size_t>(count)));
  if (flags == nullptr) {
    hctReportFatal(2);
    return false;
  }
  HctClassRecord record;
  int32_t i = 0;
  hctRewindClasses(drawing);
  while (i < count && hctNextClass(drawing, &record)) flags[i++] = record.itemClassId == kHctClassItemEntity ? 1 : 0;
  drawing->classEntityFlags = flags;
  drawing->classEntityFlagCount = i;
  return true;
}

uint16_t classNumberOf(HctDrawing* drawing, const char* dxfName) {
  HctClassRecord record;
  return hctFindClassByName(drawing, dxfName, &record) == 1 ? record.classNumber : 0;
}

// A name with its ASCII letters in upper case.
std::string foldedName(const char* name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// A block record gathered by the block-headers pass, with the names its extended data
// gives, which wait for the record's final handle.
struct GatheredBlock {
  HctBlockRecord record{};
  HctPendingXdata references;
};

// Frees the blobs a gathered record still owns and drops its references.
void releaseGathered(GatheredBlock* block) {
  hctFreeBlockRecordBlobs(&block->record);
  block->references.clear();
}

// A BLOCK_RECORD entry's preview and extended data (with its references) belong to its
// block: they replace the gathered block's own; an entry without them leaves the block's.
void takeEntryData(GatheredBlock* entry, GatheredBlock* block) {
  if (entry->record.preview != nullptr) {
    hctBlobFree(block->record.preview);
    block->record.preview = entry->record.preview;
    entry->record.preview = nullptr;
  }
  if (entry->record.xdata != nullptr) {
    hctBlobFree(block->record.xdata);
    block->record.xdata = entry->record.xdata;
    entry->record.xdata = nullptr;
    block->references = std::move(entry->references);
  }
}

// Reads the next BLOCK_RECORD entry with its extended data (text drawings leave it with
// the reader). 1 with an entry; 0 at the end of the table; -1 on failure (the entry's
// blobs are freed either way but on 1).
int nextBlockRecordEntry(HctDrawing* drawing, HctReaderOp entries, int32_t stepError, GatheredBlock* entry) {
  int16_t hasXdata = 0;
  hctSetLastError(stepError);
  const bool read = entries(drawing, &entry->record, &hasXdata, nullptr) != 0;
  if (read && (hasXdata == 0 || entry->record.xdata != nullptr || hctRecordXdata(drawing, &entry->record.xdata))) {
    hctTakeXdataReferences(drawing, &entry->references);
    hctBlobFree(entry->record.reactors);
    entry->record.reactors = nullptr;
    return 1;
  }
  releaseGathered(entry);
  return !read && hctGetLastError() == stepError ? 0 : -1;
}

// A block without a BLOCK_RECORD entry of its name keeps no handle (giveHandle gives it a
// new one): the handle its BLOCK entity brought is that entity's, which its list holds.
void dropUnmatchedHandles(std::vector<GatheredBlock>* blocks,
                          const std::unordered_set<const GatheredBlock*>& matched) {
  for (GatheredBlock& block : *blocks)
    if (matched.count(&block) == 0) block.record.handle = kHctNullHandle;
}

// R13 and later DXF sources: the BLOCK_RECORD entries (slot 4; a null record rewinds)
// give the handles of the blocks of the same name and of the two space blocks, and their
// layouts, extension dictionaries (which hold a block's draw order), previews and extended
// data. spaces receive those of the *MODEL_SPACE and *PAPER_SPACE entries, whose blocks
// are made after this pass.
bool takeBlockRecordEntries(HctDrawing* drawing, std::vector<GatheredBlock>* blocks, GatheredBlock spaces[2]) {
  const HctReaderOp entries = slot(drawing, kHctSlotBlockRecordEntry);
  if (!isDxf(drawing) || olderThanR13(drawing) || entries == nullptr) return true;
  if (!entries(drawing, nullptr, nullptr, nullptr)) return false;
  // Blocks by name (ASCII case folded), so that large tables match in linear time.
  std::unordered_map<std::string, GatheredBlock*> byName;
  for (GatheredBlock& block : *blocks) byName.emplace(foldedName(block.record.name), &block);
  const int32_t stepError = hctGetLastError();
  std::unordered_set<const GatheredBlock*> matched;
  for (int32_t i = 0; i < kMaxRecordsPerTable; ++i) {
    GatheredBlock entry;
    const int read = nextBlockRecordEntry(drawing, entries, stepError, &entry);
    if (read == 0) dropUnmatchedHandles(blocks, matched);
    if (read != 1) return read == 0;
    GatheredBlock* owner = nullptr;
    if (!hctHandleIsNull(entry.record.handle)) {
      const auto found = byName.find(foldedName(entry.record.name));
      if (named(entry.record.name, "*MODEL_SPACE")) {
        drawing->modelSpaceBlock = entry.record.handle;
        owner = &spaces[0];
      } else if (named(entry.record.name, "*PAPER_SPACE")) {
        drawing->paperSpaceBlock = entry.record.handle;
        owner = &spaces[1];
      } else if (found != byName.end()) {
        owner = found->second;
        owner->record.handle = entry.record.handle;
        matched.insert(owner);
      }
    }
    if (owner != nullptr) {
      owner->record.layout = entry.record.layout;
      owner->record.extensionDictionary = entry.record.extensionDictionary;
      takeEntryData(&entry, owner);
    }
    releaseGathered(&entry);
  }
  return false;
}

// The space blocks take the layouts, extension dictionaries, previews and extended data of
// their BLOCK_RECORD entries; what a block takes is cleared in spaces. False when a block
// cannot be updated or its references cannot be stored.
bool giveSpaceEntries(HctDrawing* drawing, GatheredBlock spaces[2]) {
  const HctHandle handles[2] = {drawing->modelSpaceBlock, drawing->paperSpaceBlock};
  for (int i = 0; i < 2; ++i) {
    HctBlockRecord& entry = spaces[i].record;
    const bool given = !hctHandleIsNull(entry.layout) || !hctHandleIsNull(entry.extensionDictionary) ||
                       entry.preview != nullptr || entry.xdata != nullptr;
    HctBlockRecord stored;
    if (!given || hctGetBlockByHandle(drawing, handles[i], &stored) != 1) continue;
    HctBlockRecord block = stored;
    if (!hctHandleIsNull(entry.layout)) block.layout = entry.layout;
    if (!hctHandleIsNull(entry.extensionDictionary)) block.extensionDictionary = entry.extensionDictionary;
    if (entry.preview != nullptr) block.preview = entry.preview;
    if (entry.xdata != nullptr) block.xdata = entry.xdata;
    // The stored record owns the entry's blobs now; the update frees those it replaces.
    if (hctUpdateBlock(drawing, &block) != 1) return false;
    entry.preview = entry.xdata = nullptr;
    if (!hctCommitTakenXdataReferences(drawing, HctXdataOwner::block, handles[i], &spaces[i].references))
      return false;
  }
  return true;
}

// Clears the bytes of the object record the last object used: its header and the type
// data of the type it was read as and of the type it was stored as. The object slots fill
// no more than the header and the data of the type they hand over, so the record is all
// zero again.
void clearUsedObject(const HctDrawing* drawing, HctObjectRecord* record, int readType) {
  const size_t data = std::max(hctObjectDataSize(drawing, readType), hctObjectDataSize(drawing, record->type));
  std::memset(record, 0, std::min(kHctObjectHeaderSize + data, sizeof *record));
}

// The context keeps the handle of the linetype named "CONTINUOUS" (any case) of the
// drawing whose linetypes were loaded last; null when it has none.
void rememberContinuous(HctDrawing* drawing) {
  HctHandle found{};
  if (hctFindLinetypeByName(drawing, "CONTINUOUS", &found) != 1) found = HctHandle{};
  hctContext()->continuousLinetype = found;
}

}  // namespace

int hctLoadLinetypes(HctDrawing* drawing) {
  hctContext()->continuousLinetype = HctHandle{};
  if (olderThanR13(drawing) && !hctAddByBlockByLayer(drawing)) return 0;
  bool continuous = false;
  const bool ok = readTable<HctLinetypeRecord>(
      drawing, kHctSlotBeginLinetypes, kHctSlotNextLinetype, [&](HctLinetypeRecord& record) {
        bool stored = false;
        if (mergeByName(drawing, record, hctFindLinetypeByName, hctUpdateLinetype, &stored)) return stored;
        const bool byLayer = named(record.name, "BYLAYER") ||
                             (!isDxf(drawing) && record.handle == drawing->byLayerLinetype &&
                              !hctHandleIsNull(record.handle));
        const bool byBlock = named(record.name, "BYBLOCK") ||
                             (!isDxf(drawing) && record.handle == drawing->byBlockLinetype &&
                              !hctHandleIsNull(record.handle));
        if (byLayer || byBlock) {
          HctHandle& target = byLayer ? drawing->byLayerLinetype : drawing->byBlockLinetype;
          if (!olderThanR13(drawing) && !hctHandleIsNull(record.handle)) target = record.handle;
          dropRecordBlobs(record);
          return true;
        }
        continuous = continuous || named(record.name, "CONTINUOUS");
        return addRecord(drawing, record, hctAddLinetype);
      });
  if (!ok) {
    hctFreeLinetypes(drawing);
    return 0;
  }
  if (!olderThanR13(drawing) && (!ensureNamedLinetype(drawing, "ByBlock", &drawing->byBlockLinetype) ||
                                 !ensureNamedLinetype(drawing, "ByLayer", &drawing->byLayerLinetype)))
    return 0;
  if (isDxf(drawing) && !continuous && !hasLinetype(drawing, "CONTINUOUS") && !hctAddDefaultContinuous(drawing))
    return 0;
  rememberContinuous(drawing);
  return 1;
}

int hctLoadLayers(HctDrawing* drawing) {
  const HctHandle firstLinetype = firstHandle<HctLinetypeRecord>(drawing, hctRewindLinetypes, hctNextLinetype);
  // The first linetype of each exact name, so that many layers and linetypes load in
  // linear time.
  std::unordered_map<std::string, HctHandle> linetypes;
  if (isDxf(drawing)) {
    HctLinetypeRecord linetype;
    hctRewindLinetypes(drawing);
    while (hctNextLinetype(drawing, &linetype)) linetypes.emplace(linetype.name, linetype.handle);
  }
  const bool ok = readTable<HctLayerRecord>(drawing, kHctSlotBeginLayers, kHctSlotNextLayer, [&](HctLayerRecord& record) {
    // DXF layers name their linetype (exactly; BYBLOCK and BYLAYER excepted); a layer
    // without a usable one takes the first linetype.
    const HctEntityNameSource source = hctReaderHooks().entityName;
    HctEntityNames names{};
    if (isDxf(drawing) && source != nullptr && source(drawing, &names) && names.layerLinetype != nullptr) {
      const bool external = std::strchr(record.name, '|') != nullptr && drawing->header != nullptr &&
                            drawing->header->visretain == 0;
      const char* wanted = external ? "Continuous" : names.layerLinetype;
      const auto found = linetypes.find(wanted);
      const bool byName = named(wanted, "BYBLOCK") || named(wanted, "BYLAYER");
      record.linetype = found != linetypes.end() && !byName ? found->second : firstLinetype;
    }
    if (hctHandleIsNull(record.linetype)) record.linetype = firstLinetype;
    bool stored = false;
    if (mergeByName(drawing, record, hctFindLayerByName, hctUpdateLayer, &stored)) return stored;
    return addRecord(drawing, record, hctAddLayer);
  });
  if (!ok) {
    hctFreeLayers(drawing);
    return 0;
  }
  return !isDxf(drawing) || hasLayerZero(drawing) || hctAddDefaultLayer(drawing);
}

int hctLoadClasses(HctDrawing* drawing) {
  drawing->zombieEntityClass = drawing->zombieObjectClass = 0;
  const HctReaderOp next = slot(drawing, kHctSlotNextClass);
  if (!olderThanR13(drawing) && next != nullptr) {
    const HctReaderOp begin = slot(drawing, kHctSlotBeginClasses);
    if (begin != nullptr && !begin(drawing, nullptr, nullptr, nullptr)) return 0;
    const int32_t stepError = hctGetLastError();
    int32_t dxfNumber = kHctFirstClassNumber;
    for (;;) {
      HctClassRecord record{};
      hctSetLastError(stepError);
      if (!next(drawing, &record, nullptr, nullptr)) {
        if (hctGetLastError() == stepError) break;
        hctFreeClasses(drawing);
        return 0;
      }
      if (isDxf(drawing)) {
        if (dxfNumber > UINT16_MAX) {  // more classes than class numbers
          hctFreeClasses(drawing);
          return 0;
        }
        record.classNumber = static_cast<uint16_t>(dxfNumber++);
      }
      if (std::strcmp(record.dxfName, "DxfZombieEntity") == 0) drawing->zombieEntityClass = record.classNumber;
      if (std::strcmp(record.dxfName, "DxfZombieObject") == 0) drawing->zombieObjectClass = record.classNumber;
      hctSetClassNumber(drawing, record.dxfName, record.classNumber);
      if (!hctAppendClass(drawing, &record)) {
        hctFreeClasses(drawing);
        return 0;
      }
    }
  }
  if (!hctAddDefaultClasses(drawing)) return 0;
  if (!isDxf(drawing) && !buildClassEntityFlags(drawing)) return 0;
  drawing->adpartClass = classNumberOf(drawing, "ADPART");
  drawing->proxyWrapperClass = classNumberOf(drawing, "ACAD_PROXY_OBJECT_WRAPPER");
  return 1;
}

int hctLoadVports(HctDrawing* drawing) {
  const int32_t stepError = hctGetLastError();
  if (drawing->vportCount > kHctMaxVportRecords) return 0;
  const bool ok = readTable<HctVportRecord>(
      drawing, kHctSlotBeginVports, kHctSlotNextVport,
      [&](HctVportRecord& record) { return addRecord(drawing, record, hctAddVport); }, kHctMaxVportRecords);
  if (!ok) {
    if (hctGetLastError() == kHctErrNone) hctSetLastError(stepError);
    hctFreeVports(drawing);
    return 0;
  }
  HctHandle active;
  return hctFindVportByName(drawing, "*ACTIVE", &active) || hctAddDefaultVport(drawing);
}

int hctLoadUcsTable(HctDrawing* drawing) {
  const bool ok = readTable<HctUcsRecord>(drawing, kHctSlotBeginUcs, kHctSlotNextUcs,
                                          [&](HctUcsRecord& record) { return addRecord(drawing, record, hctAddUcs); });
  if (!ok) hctFreeUcsTable(drawing);
  return ok ? 1 : 0;
}

int hctLoadViews(HctDrawing* drawing) {
  const bool ok = readTable<HctViewRecord>(drawing, kHctSlotBeginViews, kHctSlotNextView,
                                           [&](HctViewRecord& record) { return addRecord(drawing, record, hctAddView); });
  if (!ok) hctFreeViews(drawing);
  return ok ? 1 : 0;
}

int hctLoadAppIds(HctDrawing* drawing) {
  const bool ok = readTable<HctAppIdRecord>(drawing, kHctSlotBeginAppIds, kHctSlotNextAppId, [&](HctAppIdRecord& record) {
    bool stored = false;
    if (mergeByName(drawing, record, hctFindAppIdByName, hctUpdateAppId, &stored)) return stored;
    return addRecord(drawing, record, hctAddAppId);
  });
  if (!ok) {
    hctFreeAppIds(drawing);
    return 0;
  }
  HctHandle acad;
  if (hctAppIdCount(drawing) > 0 && (!isDxf(drawing) || hctFindAppIdByName(drawing, "ACAD", &acad))) return 1;
  return hctAddDefaultAppId(drawing);
}

int hctLoadTextStyles(HctDrawing* drawing) {
  const bool ok = readTable<HctTextStyleRecord>(
      drawing, kHctSlotBeginTextStyles, kHctSlotNextTextStyle, [&](HctTextStyleRecord& record) {
        // Unnamed records (the styles of shape files, which linetypes and shapes find by
        // handle) are each their own: only a name stored is merged into.
        bool stored = false;
        if (record.name[0] != '\0' &&
            mergeByName(drawing, record, hctFindTextStyleByName, hctUpdateTextStyle, &stored) && stored)
          return true;
        return addRecord(drawing, record, hctAddTextStyle);
      });
  if (!ok) {
    hctFreeTextStyles(drawing);
    return 0;
  }
  HctHandle standard;
  return !isDxf(drawing) || hctFindTextStyleByName(drawing, "STANDARD", &standard) || hctAddDefaultTextStyle(drawing);
}

int hctLoadBlockHeaders(HctDrawing* drawing) {
  // A reader that stores the whole block table itself (with the space blocks) is done.
  if (drawing->modelSpace != nullptr) return 1;
  // The records are gathered first: the two space blocks must exist before any other
  // block is added, and the file may name their handles anywhere in the table. The names
  // their extended data gives wait for their final handles.
  std::vector<GatheredBlock> blocks;
  const bool ok = readTable<HctBlockRecord>(drawing, kHctSlotBeginBlockHeaders, kHctSlotNextBlockHeader,
                                            [&](HctBlockRecord& record) {
                                              const bool model = named(record.name, "*MODEL_SPACE");
                                              const bool paper = named(record.name, "*PAPER_SPACE");
                                              if ((model || paper) && !olderThanR13(drawing) &&
                                                  !hctHandleIsNull(record.handle))
                                                (model ? drawing->modelSpaceBlock : drawing->paperSpaceBlock) =
                                                    record.handle;
                                              if (model || paper ||
                                                  (!isDxf(drawing) && record.handle == drawing->modelSpaceBlock)) {
                                                hctBlobFree(record.preview);
                                                dropRecordBlobs(record);
                                                hctDropXdataReferences(drawing);
                                                return true;
                                              }
                                              blocks.push_back({record, {}});
                                              hctTakeXdataReferences(drawing, &blocks.back().references);
                                              return true;
                                            });
  GatheredBlock spaces[2];
  bool added = ok && takeBlockRecordEntries(drawing, &blocks, spaces) &&
               (drawing->modelSpace != nullptr || hctAddSpaceBlocks(drawing)) && giveSpaceEntries(drawing, spaces);
  for (GatheredBlock& space : spaces) releaseGathered(&space);
  for (GatheredBlock& block : blocks) {
    HctBlockRecord& record = block.record;
    if (added) {
      record.entities = nullptr;
      added = giveHandle(drawing, &record.handle) && hctAddBlock(drawing, &record) == 1;
      if (added) {
        added = hctCommitTakenXdataReferences(drawing, HctXdataOwner::block, record.handle, &block.references) == 1;
        continue;
      }
    }
    releaseGathered(&block);
  }
  return added ? 1 : 0;
}

int hctLoadDimStyles(HctDrawing* drawing) {
  const HctHandle firstStyle = firstHandle<HctTextStyleRecord>(drawing, hctRewindTextStyles, hctNextTextStyle);
  bool stopped = false;
  const bool ok = readTable<HctDimStyleRecord>(
      drawing, kHctSlotBeginDimStyles, kHctSlotNextDimStyle, [&](HctDimStyleRecord& record) {
        if (stopped || (hctHandleIsNull(record.handle) && !olderThanR13(drawing))) {
          stopped = true;  // a record without a handle ends the table
          dropRecordBlobs(record);
          return true;
        }
        if (hctHandleIsNull(record.dimtxsty)) record.dimtxsty = firstStyle;
        return addRecord(drawing, record, hctAddDimStyle);
      });
  if (!ok) {
    hctFreeDimStyles(drawing);
    return 0;
  }
  return hctDimStyleCount(drawing) > 0 || hctAddDefaultDimStyle(drawing);
}

int hctLoadObjects(HctDrawing* drawing) {
  const HctReaderOp kind = slot(drawing, kHctSlotNextObjectType);
  if (olderThanR13(drawing) || kind == nullptr) return 1;
  const int32_t stepError = hctGetLastError();
  const HctReaderOp begin = slot(drawing, kHctSlotBeginObjects);
  // A file without an objects section has nothing to read.
  if (begin != nullptr && !begin(drawing, nullptr, nullptr, nullptr)) return hctGetLastError() == stepError;
  auto* record = static_cast<HctObjectRecord*>(hctSysMalloc(sizeof(HctObjectRecord)));
  if (record == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  // Cleared whole once; each object clears what it used.
  std::memset(record, 0, sizeof *record);
  bool ok = true;
  for (int32_t i = 0; ok && i < kMaxRecordsPerTable; ++i) {
    hctSetLastError(stepError);
    const int32_t type = kind(drawing, nullptr, nullptr, nullptr);
    if (type == 0) {
      ok = hctGetLastError() == stepError;
      break;
    }
    const HctReaderSlot which = type == kHctObjDictionary    ? kHctSlotReadDictionary
                                : type == kHctObjMlineStyle  ? kHctSlotReadMlineStyle
                                : type == kHctObjGroup       ? kHctSlotReadGroup
                                                             : kHctSlotReadObject;
    const HctReaderOp read = slot(drawing, which);
    int16_t hasXdata = 0;
    ok = read != nullptr && read(drawing, record, &hasXdata, nullptr);
    if (!ok) break;
    const int readType = record->type;
    if (drawing->versionIndex == 5 && !isDxf(drawing) && drawing->zombieObjectClass != 0 &&
        record->type == drawing->zombieObjectClass)
      record->type = kHctObjProxy;
    ok = hctAddObject(drawing, record) == 1;
    if (!ok) hctFreeObjectData(drawing, record);
    clearUsedObject(drawing, record, readType);
  }
  hctSysFree(record);
  if (ok) return 1;
  if (hctGetLastError() == kHctErrNone) hctSetLastError(stepError);
  hctFreeObjects(drawing);
  return 0;
}

void hctReportProgress(HctDrawing* drawing, int16_t percent) {
  HctContext* context = hctContext();
  if (drawing != nullptr) drawing->progress = percent;
  if (context != nullptr && context->hostProcs.progress != nullptr) context->hostProcs.progress(percent);
}
