/*
 * Fills a drawing's symbol tables from a file by one of two routes. In the newer layout a control
 * object lists the entry handles, and each entry is then read as an object of its own; in the
 * older layout a table is an array of equal-sized records, read by file position and given new
 * handles. Both routes set a record's defaults, read it and hand it to the drawing's add
 * functions. The first failure ends the load, and records added before it are not taken back here.
 */
#include "toolkit/dwg/detail/table_loading.h"

#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/list.h"
#include "toolkit/core/names.h"
#include "toolkit/core/table_access.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/block_walk.h"
#include "toolkit/dwg/detail/control_objects.h"
#include "toolkit/dwg/detail/table_readers.h"
#include "toolkit/dwg/detail/vport_entity_headers.h"
#include "toolkit/dwg/detail/object_start.h"

namespace {

constexpr int16_t kAC1015 = 7;
constexpr uint32_t kMaxOldRecordSize = 32767;

// The non-null entry handles of a control object, in a block of the run-time allocator.
struct EntryList {
  // Owned by the list and freed by its destructor, so the functions below can return at any point
  // without freeing it.
  HctHandle* handles = nullptr;
  uint32_t count = 0;
  ~EntryList() { hctSysFree(handles); }
};

// Copies the handles out before an entry is read, because reading an entry moves the same bit
// reader to another object. An empty control object gives 1 and leaves handles null.
int readEntries(HctDwgFile* dwg, const HctHandle& control, int extraByte, EntryList* list) {
  uint32_t listed = 0;
  if (hctReadControlObject(dwg, control, extraByte, &listed) != 1) return 0;
  if (listed == 0) return 1;
  // The count was checked against the object's bits, so the block is bounded by the file.
  list->handles = static_cast<HctHandle*>(hctSysMalloc(listed * sizeof(HctHandle)));
  if (list->handles == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  for (uint32_t i = 0; i < listed; ++i) {
    HctHandle entry;
    hctReadHandle(&entry);
    // Tested after each handle, so one read from a damaged object never enters the list.
    if (hctBitReaderDamaged()) return 0;
    // Null handles are dropped and the rest move up: 5 listed with 2 null give a count of 3, while
    // the block keeps room for 5.
    if (!hctHandleIsNull(entry)) list->handles[list->count++] = entry;
  }
  return 1;
}

template <class Record>
void freeRecordBlobs(Record* record) {
  // The pointers are cleared after the free, so a second call on the same record does nothing.
  if (record->reactors != nullptr) hctBlobFree(record->reactors);
  record->reactors = nullptr;
  // Chosen at compile time, so the template also takes record types that have no xdata member.
  if constexpr (requires { record->xdata; }) {
    if (record->xdata != nullptr) hctBlobFree(record->xdata);
    record->xdata = nullptr;
  }
}

// One R13-and-later table: every entry is read with read(entry, record) after init(record)
// and stored with store(record) (which returns 1, 0 on failure, or 2 for "not stored").
template <class Record, class Init, class Read, class Store>
int loadTable(HctDwgFile* dwg, const HctHandle& control, int extraByte, int32_t* count, Init init, Read read,
              Store store) {
  // The error is set before the work and cleared after the last entry, so an early return leaves
  // an error behind without setting one itself.
  hctSetLastError(kHctErrDxfVersion);
  EntryList entries;
  if (readEntries(dwg, control, extraByte, &entries) != 1) return 0;
  *count = static_cast<int32_t>(entries.count);
  // The count passed to the caller is already set here and is the number of listed entries,
  // including those that store later answers with 2.
  for (uint32_t i = 0; i < entries.count; ++i) {
    Record record;
    init(&record);
    // Set again for each entry, because calls made for the one before may have changed it.
    hctSetLastError(kHctErrDxfVersion);
    if (read(entries.handles[i], &record) != 1) return 0;
    if constexpr (requires { record.xdata; }) {
      // The extended data belong to the object just read, so they are taken before the next entry
      // replaces it; a blob the read function already attached is kept.
      if (record.xdata == nullptr && hctObjectXdataBlob(dwg, &record.xdata) != 1) {
        freeRecordBlobs(&record);
        return 0;
      }
    }
    // After a 1 the blobs are left with the drawing and must not be freed here; after 0 or 2 the
    // record still owns them.
    const int stored = store(&record);
    if (stored == 0) {
      freeRecordBlobs(&record);
      return 0;
    }
    if (stored == 2) freeRecordBlobs(&record);
  }
  hctSetLastError(kHctErrNone);
  return 1;
}

// Narrows an add function's result to 1 or 0, so that no other value of it can be taken for the 2
// that means "not stored".
int storeResult(int added) { return added == 1 ? 1 : 0; }

int loadLinetypes(HctDwgFile* dwg, const HctDwgWalk& walk, HctDrawing* d) {
  const HctHandle byLayer = walk.handles.byLayerLinetype;
  const HctHandle byBlock = walk.handles.byBlockLinetype;
  // The two special linetypes are recognised by name as well as by handle, so an entry with such a
  // name under a different handle is left out too. Entries left out still count in linetypeCount.
  const int read = loadTable<HctLinetypeRecord>(
      dwg, walk.handles.controls[kHctControlLinetypes], 0, &d->linetypeCount,
      [](HctLinetypeRecord* r) { hctInitLinetypeRecord(r); },
      [dwg](const HctHandle& e, HctLinetypeRecord* r) { return hctDwgReadLinetype(dwg, e, r, nullptr); },
      [&](HctLinetypeRecord* r) {
        // BYLAYER and BYBLOCK are stored once, after the pass, under the header's handles.
        if (hctNameEqualsNoCase(r->name, "BYLAYER") || hctNameEqualsNoCase(r->name, "BYBLOCK") || r->handle == byLayer ||
            r->handle == byBlock)
          return 2;
        return storeResult(hctAddLinetype(d, r));
      });
  if (read != 1) return 0;
  d->byBlockLinetype = byBlock;
  d->byLayerLinetype = byLayer;
  return hctAddNamedLinetype(d, "ByBlock", byBlock) == 1 && hctAddNamedLinetype(d, "ByLayer", byLayer) == 1
             ? 1
             : 0;
}

// A space block record (by its header handle), appended with the drawing's space list
// (made here when the drawing has none yet).
int loadSpaceBlock(HctDwgFile* dwg, const HctHandle& handle, HctList** entities, HctDrawing* d) {
  HctDwgBlockWalk walk;
  HctBlockRecord record;
  hctSetLastError(kHctErrDxfVersion);
  if (hctReadBlockRecord(dwg, &walk, handle, &record, nullptr) != 1) return 0;
  if (record.xdata == nullptr && hctObjectXdataBlob(dwg, &record.xdata) != 1) {
    hctFreeBlockRecordBlobs(&record);
    return 0;
  }
  // Remembers who made the list: after a failure only a list made here is freed, and one that the
  // drawing already had is left alone.
  const bool made = *entities == nullptr;
  if (made) *entities = hctListNew();
  // The record points to the drawing's own space list, so the block and the drawing reach the same
  // entities. That is also why the failure path resets the drawing's pointer after freeing a new
  // list.
  record.entities = *entities;
  if (record.entities == nullptr || hctAppendBlock(d, &record) != 1) {
    if (made) {
      hctListFree(*entities);
      *entities = nullptr;
    }
    hctFreeBlockRecordBlobs(&record);
    return 0;
  }
  return 1;
}

int loadBlocks(HctDwgFile* dwg, const HctDwgWalk& walk, HctDrawing* d) {
  // Both handles are set before the loop below, which compares against them to pass over the space
  // blocks.
  d->modelSpaceBlock = walk.handles.modelSpaceBlock;
  d->paperSpaceBlock = walk.handles.paperSpaceBlock;
  // The space blocks go first: later records are added before them.
  if (loadSpaceBlock(dwg, walk.handles.modelSpaceBlock, &d->modelSpace, d) != 1 ||
      loadSpaceBlock(dwg, walk.handles.paperSpaceBlock, &d->paperSpace, d) != 1)
    return 0;
  HctDwgBlockWalk blocks;
  hctResetBlockWalk(&blocks, walk.handles.controls[kHctControlBlocks], walk.tableCounts[kHctControlBlocks]);
  // The two space blocks are counted on top of the walk's blocks: a walk of 10 gives 12.
  d->blockCount = static_cast<int32_t>(blocks.blockCount) + 2;
  for (uint32_t i = 0; i < blocks.blockCount; ++i) {
    HctBlockRecord record;
    hctSetLastError(kHctErrDxfVersion);
    if (hctDwgNextBlock(dwg, &blocks, &record, nullptr) != 1) return 0;
    // These two were appended above; adding them again would give the drawing two records with one
    // handle. Their blobs are freed because this second copy is not stored.
    if (record.handle == d->modelSpaceBlock || record.handle == d->paperSpaceBlock) {
      hctFreeBlockRecordBlobs(&record);
      continue;
    }
    // The add is tried only once the extended data are in place. Whichever of the two fails, the
    // record was not taken over, so its blobs are freed here.
    if ((record.xdata == nullptr && hctObjectXdataBlob(dwg, &record.xdata) != 1) || hctAddBlock(d, &record) != 1) {
      hctFreeBlockRecordBlobs(&record);
      return 0;
    }
  }
  hctSetLastError(kHctErrNone);
  return 1;
}

// The viewport entity headers in the control object's order, each with its chain
// position, kept in headers (when given) for the viewport-entity resolution.
int loadVpEntHdrs(HctDwgFile* dwg, const HctDwgWalk& walk, HctDrawing* d, HctVpEntHdrStore* headers) {
  hctSetLastError(kHctErrDxfVersion);
  EntryList entries;
  if (readEntries(dwg, walk.handles.controls[kHctControlVpEntHeaders], 0, &entries) != 1) return 0;
  d->vpEntHeaderCount = static_cast<int32_t>(entries.count);
  // Room for all the headers is made before the first is read, where a failure can still be
  // returned.
  if (headers != nullptr && hctReserveVpEntHdrs(headers, entries.count) != 1) return 0;
  if (entries.count == 0) return 1;
  HctVpEntHdrChain chain;
  // Built completely before the loop, since each header takes its chain position from it while the
  // loop itself follows the control object's order.
  if (hctDwgBuildVpEntHdrChain(dwg, walk.handles.currentVportEntityHeader, &chain) != 1) return 0;
  for (uint32_t i = 0; i < entries.count; ++i) {
    HctVpEntHdrRecord record;
    if (hctDwgNextVpEntHdr(dwg, &chain, entries.handles[i], &record) != 1) return 0;
    if (headers != nullptr) hctKeepVpEntHdr(headers, record);
  }
  hctSetLastError(kHctErrNone);
  return 1;
}

}  // namespace

// Loads one table after another, as they share the file's current object and bit reader, and
// returns 0 at the first that fails. The headers store may be null: the viewport entity headers
// are then read and counted but not kept.
int hctDwgReadTables(HctDwgFile* dwg, const HctDwgWalk& walk, HctDrawing* d, HctVpEntHdrStore* headers) {
  const HctDwgHeaderHandles& h = walk.handles;
  if (loadLinetypes(dwg, walk, d) != 1) return 0;
  if (loadTable<HctLayerRecord>(
          dwg, h.controls[kHctControlLayers], 0, &d->layerCount,
          [d](HctLayerRecord* r) { hctInitLayerRecord(d, r); },
          [dwg](const HctHandle& e, HctLayerRecord* r) { return hctDwgReadLayer(dwg, e, r, nullptr); },
          [d](HctLayerRecord* r) { return storeResult(hctAddLayer(d, r)); }) != 1)
    return 0;
  if (loadTable<HctTextStyleRecord>(
          dwg, h.controls[kHctControlTextStyles], 0, &d->textStyleCount,
          [](HctTextStyleRecord* r) { hctInitRecordDefaults(r); },
          [dwg](const HctHandle& e, HctTextStyleRecord* r) { return hctDwgReadTextStyle(dwg, e, r, nullptr); },
          [d](HctTextStyleRecord* r) { return storeResult(hctAddTextStyle(d, r)); }) != 1)
    return 0;
  if (loadBlocks(dwg, walk, d) != 1) return 0;
  // From version index 7 on, the dimension style control object is read with one extra byte; the
  // other controls here are read without it.
  if (loadTable<HctDimStyleRecord>(
          dwg, h.controls[kHctControlDimStyles], dwg->versionIndex >= kAC1015 ? 1 : 0, &d->dimStyleCount,
          [d](HctDimStyleRecord* r) { hctInitDimStyleRecord(d, r); },
          [dwg, d](const HctHandle& e, HctDimStyleRecord* r) { return hctDwgReadDimStyle(dwg, d, e, r, nullptr); },
          [d](HctDimStyleRecord* r) { return storeResult(hctAddDimStyle(d, r)); }) != 1)
    return 0;
  // Application ids may be stored as generic records of a class; the class list may not
  // be in the drawing yet, so the file's classes section answers.
  HctClassRecord plain;
  // Settled once before the table is loaded, because the search in the classes section moves the
  // reader away from the current object. When neither search finds the class, the number is 0 and
  // entries must have the ordinary application id type.
  const uint16_t plainClass = hctFindClassByName(d, "SYMBOL_TABLE_RECORD", &plain) == 1
                                  ? plain.classNumber
                                  : hctDwgFindClassNumber(dwg, "SYMBOL_TABLE_RECORD");
  if (loadTable<HctAppIdRecord>(
          dwg, h.controls[kHctControlAppIds], 0, &d->appIdCount, [](HctAppIdRecord* r) { hctInitAppIdRecord(r); },
          [dwg, plainClass](const HctHandle& e, HctAppIdRecord* r) {
            return hctDwgReadAppIdOfClass(dwg, plainClass, e, r, nullptr);
          },
          [d](HctAppIdRecord* r) { return storeResult(hctAddAppId(d, r)); }) != 1)
    return 0;
  if (loadTable<HctVportRecord>(
          dwg, h.controls[kHctControlVports], 0, &d->vportCount, [](HctVportRecord* r) { hctInitVportRecord(r); },
          [dwg](const HctHandle& e, HctVportRecord* r) { return hctDwgReadVport(dwg, e, r, nullptr); },
          [d](HctVportRecord* r) { return storeResult(hctAddVport(d, r)); }) != 1)
    return 0;
  if (loadTable<HctViewRecord>(
          dwg, h.controls[kHctControlViews], 0, &d->viewCount, [](HctViewRecord* r) { hctInitViewRecord(r); },
          [dwg](const HctHandle& e, HctViewRecord* r) { return hctDwgReadView(dwg, e, r, nullptr); },
          [d](HctViewRecord* r) { return storeResult(hctAddView(d, r)); }) != 1)
    return 0;
  if (loadTable<HctUcsRecord>(
          dwg, h.controls[kHctControlUcs], 0, &d->ucsCount, [](HctUcsRecord* r) { hctInitUcsRecord(r); },
          [dwg](const HctHandle& e, HctUcsRecord* r) { return hctDwgReadUcs(dwg, e, r, nullptr); },
          [d](HctUcsRecord* r) { return storeResult(hctAddUcs(d, r)); }) != 1)
    return 0;
  return loadVpEntHdrs(dwg, walk, d, headers);
}

// --- Older layout ----------------------------------------------------------------------------

namespace {

// Reads the older-layout tables one record at a time.
struct OldTables {
  HctFile* file;
  int16_t versionIndex;
  // The limit that checkTable holds a table's end against.
  uint32_t fileSize;
  // Holds one record at a time: the next readOldRecord overwrites it, so a decoder must copy out
  // what it needs.
  uint8_t record[kMaxOldRecordSize + 1];
};

// Checks that the table lies inside the file and its records hold at least the flags and
// the name. 1 (also for an empty table); 0 with lastError 22.
int checkTable(const OldTables& t, const HctR12TableDescriptor& table) {
  // A negative count is taken as an empty table, and its start and record size are then not looked
  // at.
  if (table.count <= 0) return 1;
  // Worked out in 64 bits so that large values cannot wrap. With start 1,000 and 10 records of 40
  // bytes the end is 1,400: a file of 1,400 bytes passes, one of 1,399 does not.
  const int64_t end = int64_t{table.start} + int64_t{table.count} * table.recordSize;
  if (table.recordSize < 33 || table.start < 0 || end > int64_t{t.fileSize}) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  return 1;
}

// Reads record index of the table into t.record.
int readOldRecord(OldTables& t, const HctR12TableDescriptor& table, int32_t index) {
  // Relies on checkTable having passed and on index being below table.count. With start 1,000 and
  // 40-byte records, index 2 is read at 1,080.
  const int64_t position = int64_t{table.start} + int64_t{index} * table.recordSize;
  const size_t size = static_cast<size_t>(table.recordSize);
  // A short read fails like a failed seek, so a decoder never sees bytes left over from the record
  // before.
  if (hctSysFseek(t.file, position, 0) != 0 || hctSysFread(t.record, 1, size, t.file) != size) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  return 1;
}

// One older-layout table: decode(bytes, size, record) after init(record); absent records
// are passed over; the others get a new handle and are stored with store(record). The
// number of records stored goes to *count.
template <class Record, class Init, class Decode, class Store>
int loadOldTable(OldTables& t, HctDrawing* d, const HctR12TableDescriptor& table, int32_t* count, Init init,
                 Decode decode, Store store) {
  *count = 0;
  // Must come before the loop, since readOldRecord does no range check of its own.
  if (checkTable(t, table) != 1) return 0;
  for (int32_t i = 0; i < table.count; ++i) {
    Record record;
    // Defaults go in before the decode, so fields that the decoder does not set keep them.
    init(&record);
    if (readOldRecord(t, table, i) != 1) return 0;
    if (decode(t.record, static_cast<uint32_t>(table.recordSize), &record) != 1) {
      hctSetLastError(kHctErrDxfVersion);
      return 0;
    }
    // Passed over before a handle is taken, so a deleted record uses up none and *count can end
    // below table.count.
    if (record.deleted != 0) continue;
    if (hctNewHandle(d, &record.handle) != 1 || store(&record) != 1) return 0;
    ++*count;
  }
  return 1;
}

int loadOldBlocks(OldTables& t, HctDrawing* d, const HctR12TableDescriptor& table) {
  d->blockCount = 0;
  // A bad table is refused before the space blocks are made, so that failure adds nothing to the
  // drawing.
  if (checkTable(t, table) != 1) return 0;
  // The older layout has no space block records: the drawing gets its two.
  if (d->modelSpace == nullptr && hctAddSpaceBlocks(d) != 1) return 0;
  for (int32_t i = 0; i < table.count; ++i) {
    HctBlockRecord record;
    hctInitBlockRecord(&record);
    int32_t offset = 0;
    if (readOldRecord(t, table, i) != 1) return 0;
    if (hctR12DecodeBlock(t.record, static_cast<uint32_t>(table.recordSize), t.versionIndex, &record, &offset) != 1) {
      hctSetLastError(kHctErrDxfVersion);
      return 0;
    }
    // A placeholder takes no handle and is not counted.
    if (record.placeholder != 0) continue;
    if (hctNewHandle(d, &record.handle) != 1 || hctAddBlock(d, &record) != 1) return 0;
    ++d->blockCount;
  }
  return 1;
}

// The handle of the linetype at index among the file's linetypes (handles), the
// drawing's BYLAYER / BYBLOCK handles for the codes 32,767 / 32,766, else the first.
HctHandle linetypeAt(const HctDrawing* d, const HctHandle* handles, int32_t count, int16_t index) {
  if (index == 32767) return d->byLayerLinetype;
  if (index == 32766) return d->byBlockLinetype;
  if (index >= 0 && index < count) return handles[index];
  // With 3 linetypes, indexes 0 to 2 select their own, while 3 or -1 gives the first. With none in
  // the file the layer falls back to BYLAYER.
  return count > 0 ? handles[0] : d->byLayerLinetype;
}

// Needs the linetypes already in the drawing, because an old layer names its linetype by position
// in the file's table and the drawing wants a handle.
int loadOldLayers(OldTables& t, HctDrawing* d, const HctR12TableDescriptor& table,
                  const HctR12TableDescriptor& linetypeTable) {
  // The file's linetypes in table order, for the layers' linetype indexes.
  const int32_t linetypeCount = linetypeTable.count > 0 ? linetypeTable.count : 0;
  // The extra element keeps the request above zero bytes when the file has no linetypes.
  HctHandle* handles = static_cast<HctHandle*>(hctSysMalloc((linetypeCount + 1) * sizeof(HctHandle)));
  if (handles == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  int32_t stored = 0;
  // The walk must give the linetypes in the order they were stored, or the layers' indexes would
  // select the wrong handles.
  hctRewindLinetypes(d);
  HctLinetypeRecord linetype;
  // Bounded by the table's count, so the array cannot overflow even if the drawing holds more
  // linetypes. BYLAYER and BYBLOCK are left out because they have no place in the file's table and
  // would shift the positions.
  while (stored < linetypeCount && hctNextLinetype(d, &linetype) == 1)
    if (!(linetype.handle == d->byLayerLinetype) && !(linetype.handle == d->byBlockLinetype))
      handles[stored++] = linetype.handle;
  // Carries the linetype index from the decode step to the store step. This works because
  // loadOldTable stores a record before it decodes the next.
  int16_t index = 0;
  const int result = loadOldTable<HctLayerRecord>(
      t, d, table, &d->layerCount, [d](HctLayerRecord* r) { hctInitLayerRecord(d, r); },
      [&](const uint8_t* b, uint32_t n, HctLayerRecord* r) { return hctR12DecodeLayer(b, n, t.versionIndex, r, &index); },
      [&](HctLayerRecord* r) {
        r->linetype = linetypeAt(d, handles, stored, index);
        return hctAddLayer(d, r);
      });
  // Freed only after the load, as the store step reads the handles for each layer.
  hctSysFree(handles);
  return result;
}

}  // namespace

int hctR12ReadTables(HctFile* file, int16_t versionIndex, const HctR12FileHeader& header, int16_t viewportIndex,
                     HctDrawing* d) {
  // The record buffer makes this struct larger than 32 KB, so it is put on the heap and not on the
  // stack. It has plain members only, and those other than the buffer are filled in below.
  OldTables* t = static_cast<OldTables*>(hctSysMalloc(sizeof(OldTables)));
  if (t == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  t->file = file;
  t->versionIndex = versionIndex;
  t->fileSize = static_cast<uint32_t>(hctSysFileSize(file));
  const HctR12TableDescriptor* tables = header.tables;
  const int16_t v = versionIndex;
  // Filled by the last step below and dropped on return; what counts here is whether it can be
  // built.
  HctVpEntHdrChain chain;
  // The steps run in the written order and stop at the first failure. BYBLOCK and BYLAYER come
  // first because linetypeAt hands out their handles, and the linetypes come before the layers
  // that refer to them by index.
  const bool ok =
      hctAddByBlockByLayer(d) == 1 &&
      loadOldTable<HctLinetypeRecord>(
          *t, d, tables[kHctR12Linetypes], &d->linetypeCount, [](HctLinetypeRecord* r) { hctInitLinetypeRecord(r); },
          [v](const uint8_t* b, uint32_t n, HctLinetypeRecord* r) { return hctR12DecodeLinetype(b, n, v, r); },
          [d](HctLinetypeRecord* r) { return hctAddLinetype(d, r); }) == 1 &&
      loadOldLayers(*t, d, tables[kHctR12Layers], tables[kHctR12Linetypes]) == 1 &&
      loadOldTable<HctTextStyleRecord>(
          *t, d, tables[kHctR12TextStyles], &d->textStyleCount, [](HctTextStyleRecord* r) { hctInitRecordDefaults(r); },
          [v](const uint8_t* b, uint32_t n, HctTextStyleRecord* r) { return hctR12DecodeTextStyle(b, n, v, r); },
          [d](HctTextStyleRecord* r) { return hctAddTextStyle(d, r); }) == 1 &&
      loadOldBlocks(*t, d, tables[kHctR12Blocks]) == 1 &&
      loadOldTable<HctDimStyleRecord>(
          *t, d, tables[kHctR12DimStyles], &d->dimStyleCount, [d](HctDimStyleRecord* r) { hctInitDimStyleRecord(d, r); },
          [v, d](const uint8_t* b, uint32_t n, HctDimStyleRecord* r) { return hctR12DecodeDimStyle(b, n, v, d, r); },
          [d](HctDimStyleRecord* r) { return hctAddDimStyle(d, r); }) == 1 &&
      loadOldTable<HctAppIdRecord>(
          *t, d, tables[kHctR12AppIds], &d->appIdCount, [](HctAppIdRecord* r) { hctInitAppIdRecord(r); },
          [v](const uint8_t* b, uint32_t n, HctAppIdRecord* r) { return hctR12DecodeAppId(b, n, v, r); },
          [d](HctAppIdRecord* r) { return hctAddAppId(d, r); }) == 1 &&
      loadOldTable<HctVportRecord>(
          *t, d, tables[kHctR12Vports], &d->vportCount, [](HctVportRecord* r) { hctInitVportRecord(r); },
          [v](const uint8_t* b, uint32_t n, HctVportRecord* r) { return hctR12DecodeVport(b, n, v, r); },
          [d](HctVportRecord* r) { return hctAddVport(d, r); }) == 1 &&
      loadOldTable<HctViewRecord>(
          *t, d, tables[kHctR12Views], &d->viewCount, [](HctViewRecord* r) { hctInitViewRecord(r); },
          [v](const uint8_t* b, uint32_t n, HctViewRecord* r) { return hctR12DecodeView(b, n, v, r); },
          [d](HctViewRecord* r) { return hctAddView(d, r); }) == 1 &&
      loadOldTable<HctUcsRecord>(
          *t, d, tables[kHctR12Ucs], &d->ucsCount, [](HctUcsRecord* r) { hctInitUcsRecord(r); },
          [v](const uint8_t* b, uint32_t n, HctUcsRecord* r) { return hctR12DecodeUcs(b, n, v, r); },
          [d](HctUcsRecord* r) { return hctAddUcs(d, r); }) == 1 &&
      checkTable(*t, tables[kHctR12VpEntHeaders]) == 1 &&
      hctR12BuildVpEntHdrChain(file, tables[kHctR12VpEntHeaders], viewportIndex, &chain) == 1;
  // Freed before the result is looked at, so success and failure both release it.
  hctSysFree(t);
  // Success clears whatever the steps left behind. After a failure an error already set by a step
  // is kept, and the general one is used only when there is none.
  if (ok) hctSetLastError(kHctErrNone);
  else if (hctGetLastError() == kHctErrNone) hctSetLastError(kHctErrDxfVersion);
  return ok ? 1 : 0;
}
