// The older layout's reader operations. One load runs at a time, so the per-file state is
// process-wide; it belongs to the drawing slot 9 began and is released by slot 28.
#include "toolkit/dwg/detail/r12_readers.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/detail/r12_entity_walk.h"
#include "toolkit/dwg/detail/table_readers.h"
#include "toolkit/dwg/version_probe.h"
#include "toolkit/dwg/detail/vport_entity_headers.h"
#include "toolkit/codec/xdata_reader.h"

namespace {

constexpr uint32_t kMaxRecordSize = 32767;
constexpr uint32_t kNameBytes = 32;
constexpr uint32_t kExtraRelative = 0x80000000u;
constexpr uint32_t kExtensionBytes = 2048;

// Table handles by table index (null for records absent from the file).
struct IndexMap {
  HctHandle* handles = nullptr;
  int32_t count = 0;
  void release() {
    hctSysFree(handles);
    *this = IndexMap{};
  }
  HctHandle at(int32_t index) const {
    return index >= 0 && index < count ? handles[index] : kHctNullHandle;
  }
};

// A viewport entity header record, found by the file position of its VIEWPORT entity.
struct VpHeader {
  uint32_t entityPosition;
  uint32_t filePosition;  // of the record
  int16_t on;
  int16_t xrefIndex;
};

struct R12State {
  HctDrawing* drawing = nullptr;
  HctR12FileHeader file;
  HctR12HeaderExtras extras;
  HctR12EntityWalk walk;
  uint8_t* record = nullptr;  // one table record
  HctVpEntHdrChain chain;
  IndexMap maps[kHctR12TableCount];
  VpHeader* vpHeaders = nullptr;  // the present records, by entity position
  int32_t vpHeaderCount = 0;
  // The table being read record by record.
  int table = -1;
  int32_t nextIndex = 0;
  // The block record slot 3 delivered last, for slot 19.
  int32_t blockOffset = 0;
  char blockName[kHctRecordNameCapacity] = {};
  HctR12WalkCounts counts{};
};

R12State& state() {
  // Process-wide: the reader slots of the context take no user value; one load runs at a time.
  static R12State s;
  return s;
}

R12State* stateFor(HctDrawing* drawing) {
  R12State& s = state();
  return drawing != nullptr && s.drawing == drawing ? &s : nullptr;
}

void release(R12State* s) {
  s->counts = {s->walk.skipped, s->walk.erased};
  hctR12EndEntityWalk(&s->walk);
  hctSysFree(s->record);
  for (IndexMap& map : s->maps) map.release();
  hctSysFree(s->vpHeaders);
  const HctR12WalkCounts counts = s->counts;
  *s = R12State{};
  s->counts = counts;
}

// --- Tables ------------------------------------------------------------------------------

// True when the table lies inside the file and its records hold their flags and name.
bool tableInFile(const R12State& s, const HctR12TableDescriptor& t) {
  if (t.count <= 0) return true;
  const int64_t end = int64_t{t.start} + int64_t{t.count} * t.recordSize;
  return t.recordSize > static_cast<int16_t>(kNameBytes) && t.start >= 0 && end <= int64_t{s.file.fileSize};
}

int32_t recordCount(const R12State& s, int table) {
  const HctR12TableDescriptor& t = s.file.tables[table];
  return tableInFile(s, t) && t.count > 0 ? t.count : 0;
}

// Reads record index of table into the record buffer. 1; 0 with the table's error.
int readTableRecord(R12State* s, int table, int32_t index) {
  const HctR12TableDescriptor& t = s->file.tables[table];
  const int64_t position = int64_t{t.start} + int64_t{index} * t.recordSize;
  const size_t size = static_cast<size_t>(t.recordSize);
  if (hctSysFseek(s->walk.file, position, 0) != 0 || hctSysFread(s->record, 1, size, s->walk.file) != size) {
    hctSetLastError(kHctErrBlockHeaderInvalid + table);
    return 0;
  }
  return 1;
}

int32_t beginTable(HctDrawing* drawing, int table) {
  R12State* s = stateFor(drawing);
  if (s == nullptr) return 0;
  if (!tableInFile(*s, s->file.tables[table])) {
    hctSetLastError(kHctErrBlockHeaderInvalid + table);
    return 0;
  }
  s->table = table;
  s->nextIndex = 0;
  return 1;
}

// The next record of the table begun last that decode (bytes, size) reports present (1;
// 2 absent, 0 damaged). 1 with a record; 0 at the end or with the table's error.
template <class Decode>
int32_t nextPresent(HctDrawing* drawing, int table, Decode decode) {
  R12State* s = stateFor(drawing);
  if (s == nullptr || s->table != table) return 0;
  const HctR12TableDescriptor& t = s->file.tables[table];
  while (s->nextIndex < t.count) {
    const int32_t index = s->nextIndex++;
    if (readTableRecord(s, table, index) != 1) return 0;
    const int result = decode(s->record, static_cast<uint32_t>(t.recordSize), index);
    if (result == 0) {
      hctSetLastError(kHctErrBlockHeaderInvalid + table);
      return 0;
    }
    if (result == 1) return 1;
  }
  return 0;
}

// 1 for a decoded present record, 2 for an absent one, 0 when decoding failed.
int presence(int decoded, uint8_t absent) { return decoded != 1 ? 0 : absent != 0 ? 2 : 1; }

int16_t version(HctDrawing* drawing) { return drawing->versionIndex; }

// A linetype reference by index: the BYLAYER and BYBLOCK codes of the file's version (and
// 32,767 / 32,766), else the table record at the index.
HctHandle linetypeRef(const R12State& s, int16_t index) {
  const HctLinetypeCodes codes = hctLinetypeCodesFor(s.walk.versionIndex);
  if (index == kHctR12LinetypeByLayer || index == codes.byLayer) return s.drawing->byLayerLinetype;
  if (index == kHctR12LinetypeByBlock || index == codes.byBlock) return s.drawing->byBlockLinetype;
  return s.maps[kHctR12Linetypes].at(index);
}

// The name of the table's record at index (absent records give false).
bool recordName(R12State* s, int table, int32_t index, char* name) {
  if (readTableRecord(s, table, index) != 1 || (s->record[0] & 0x80) != 0) return false;
  uint32_t n = 0;
  while (n < kNameBytes && s->record[1 + n] != 0) {
    name[n] = static_cast<char>(s->record[1 + n]);
    ++n;
  }
  name[n] = '\0';
  return true;
}

// Builds the index map of a table from the records the load stored: stored records come
// in table order (defaults and dropped names aside), so each file record is matched with
// the next stored record of its name, else looked up by name.
template <class Record>
int buildMap(R12State* s, int table, int (*rewind)(HctDrawing*), int (*next)(HctDrawing*, Record*),
             int (*find)(HctDrawing*, const char*, HctHandle*)) {
  IndexMap& map = s->maps[table];
  map.release();
  const int32_t count = recordCount(*s, table);
  if (count == 0) return 1;
  map.handles = static_cast<HctHandle*>(hctSysMalloc(static_cast<size_t>(count) * sizeof(HctHandle)));
  if (map.handles == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  map.count = count;
  Record stored;
  rewind(s->drawing);
  bool have = next(s->drawing, &stored) == 1;
  for (int32_t i = 0; i < count; ++i) {
    map.handles[i] = kHctNullHandle;
    char name[kNameBytes + 1];
    if (!recordName(s, table, i, name)) continue;
    if (have && std::strcmp(stored.name, name) == 0) {
      map.handles[i] = stored.handle;
      have = next(s->drawing, &stored) == 1;
    } else {
      find(s->drawing, name, &map.handles[i]);
    }
  }
  return 1;
}

// Slot "begin" of a table read record by record.
template <int kTable>
int32_t beginRecords(HctDrawing* d, void*, void*, void*) {
  return beginTable(d, kTable);
}
// Slot "next" of a table whose records need only their defaults before decoding
// (linetypes, text styles, views, UCSs, viewports, application ids).
template <class Record, int kTable, void (*init)(Record*),
          int (*decode)(const uint8_t*, uint32_t, int16_t, Record*)>
int32_t nextRecord(HctDrawing* d, void* out, void*, void*) {
  auto* r = static_cast<Record*>(out);
  return nextPresent(d, kTable, [&](const uint8_t* b, uint32_t n, int32_t) {
    init(r);
    return presence(decode(b, n, version(d), r), r->deleted);
  });
}

int32_t beginLayers(HctDrawing* d, void*, void*, void*) {
  R12State* s = stateFor(d);
  if (s == nullptr ||
      buildMap<HctLinetypeRecord>(s, kHctR12Linetypes, hctRewindLinetypes, hctNextLinetype, hctFindLinetypeByName) != 1)
    return 0;
  return beginTable(d, kHctR12Layers);
}
int32_t nextLayer(HctDrawing* d, void* out, void*, void*) {
  auto* r = static_cast<HctLayerRecord*>(out);
  return nextPresent(d, kHctR12Layers, [&](const uint8_t* b, uint32_t n, int32_t) {
    hctInitLayerRecord(d, r);
    int16_t linetype = 0;
    const int result = presence(hctR12DecodeLayer(b, n, version(d), r, &linetype), r->deleted);
    if (result == 1) r->linetype = linetypeRef(state(), linetype);
    return result;
  });
}

int32_t nextDimStyle(HctDrawing* d, void* out, void*, void*) {
  auto* r = static_cast<HctDimStyleRecord*>(out);
  return nextPresent(d, kHctR12DimStyles, [&](const uint8_t* b, uint32_t n, int32_t) {
    hctInitDimStyleRecord(d, r);
    return presence(hctR12DecodeDimStyle(b, n, version(d), d, r), r->deleted);
  });
}

// The block record with its handle once the block map is built (the block-entities step);
// its entity offset and name stay for slot 19.
int32_t nextBlock(HctDrawing* d, void* out, void*, void*) {
  auto* r = static_cast<HctBlockRecord*>(out);
  R12State* s = stateFor(d);
  return nextPresent(d, kHctR12Blocks, [&](const uint8_t* b, uint32_t n, int32_t index) {
    hctInitBlockRecord(r);
    const int result = presence(hctR12DecodeBlock(b, n, version(d), r, &s->blockOffset), r->placeholder);
    r->handle = s->maps[kHctR12Blocks].at(index);
    std::memcpy(s->blockName, r->name, sizeof s->blockName);
    return result;
  });
}

// --- Entities ----------------------------------------------------------------------------

// The index maps of every table that entities and the header name by index, built once
// the tables are stored.
int buildEntityMaps(R12State* s) {
  return buildMap<HctLinetypeRecord>(s, kHctR12Linetypes, hctRewindLinetypes, hctNextLinetype,
                                     hctFindLinetypeByName) == 1 &&
         buildMap<HctLayerRecord>(s, kHctR12Layers, hctRewindLayers, hctNextLayer, hctFindLayerByName) == 1 &&
         buildMap<HctTextStyleRecord>(s, kHctR12TextStyles, hctRewindTextStyles, hctNextTextStyle,
                                      hctFindTextStyleByName) == 1 &&
         buildMap<HctBlockRecord>(s, kHctR12Blocks, hctRewindBlocks, hctNextBlock, hctFindBlockByName) == 1 &&
         buildMap<HctDimStyleRecord>(s, kHctR12DimStyles, hctRewindDimStyles, hctNextDimStyle,
                                     hctFindDimStyleByName) == 1 &&
         buildMap<HctAppIdRecord>(s, kHctR12AppIds, hctRewindAppIds, hctNextAppId, hctFindAppIdByName) == 1 &&
         buildMap<HctUcsRecord>(s, kHctR12Ucs, hctRewindUcs, hctNextUcs, hctFindUcsByName) == 1;
}

// The header's table references (stored as table indexes) become handles.
void resolveHeader(const R12State& s, HctHeader* h) {
  const HctR12HeaderExtras& x = s.extras;
  h->clayer = s.maps[kHctR12Layers].at(x.index330);
  h->textstyle = h->dimtxsty = s.maps[kHctR12TextStyles].at(x.index398);
  h->celtype = linetypeRef(s, x.linetypeIndex);
  h->ucsname = s.maps[kHctR12Ucs].at(x.index417);
  h->dimstyle = s.maps[kHctR12DimStyles].at(x.index445);
  h->pucsname = s.maps[kHctR12Ucs].at(x.index704);
}

// The extended data of the record as items, applications and layers named by handle.
// 1 (blob null when there are none); 0 with 288 when the blob cannot be written.
int xdataBlob(const R12State& s, const HctR12EntityRefs& refs, HctBlob** out) {
  *out = nullptr;
  if (refs.xdata == nullptr || refs.xdataSize == 0) return 1;
  HctXdataBuffer buffer;
  buffer.data = refs.xdata;
  buffer.filled = refs.xdataSize;
  buffer.form = HctXdataForm::kOlder;
  const auto resolve = [](const HctXdataBuffer& b, HctXdataItem* item, const void* context) {
    const R12State& state = *static_cast<const R12State*>(context);
    if (item->code == 1001) item->value.handle = state.maps[kHctR12AppIds].at(b.applicationIndex);
    if (item->code == 1003) item->value.handle = state.maps[kHctR12Layers].at(b.layerIndex);
  };
  if (hctXdataToBlob(&buffer, resolve, &s, out) == 1) return 1;
  hctSetLastError(kHctErrResolveEntityXdata);
  return 0;
}

// Reads the viewport entity header table once: its present records sorted by the file
// position of the VIEWPORT entity each names (a position with bit 31 set counts from the
// extra-entity section), records of equal position in table order. 1; 0 with 197.
int loadViewportHeaders(R12State* s) {
  const int32_t count = recordCount(*s, kHctR12VpEntHeaders);
  if (count == 0) return 1;
  s->vpHeaders = static_cast<VpHeader*>(hctSysMalloc(static_cast<size_t>(count) * sizeof(VpHeader)));
  if (s->vpHeaders == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  const HctR12TableDescriptor& t = s->file.tables[kHctR12VpEntHeaders];
  for (int32_t i = 0; i < count; ++i) {
    HctVpEntHdrRecord record{};
    if (readTableRecord(s, kHctR12VpEntHeaders, i) != 1 ||
        hctR12DecodeVpEntHdr(s->record, static_cast<uint32_t>(t.recordSize), s->walk.versionIndex, &record) != 1) {
      hctSetLastError(kHctErrVpentHeaderInvalid);
      return 0;
    }
    if (record.absent != 0) continue;
    uint32_t position = record.entityPosition;
    if ((position & kExtraRelative) != 0)
      position = static_cast<uint32_t>(s->file.sections.extraStart) + (position & ~kExtraRelative);
    const auto at = static_cast<uint32_t>(t.start + int64_t{i} * t.recordSize);
    s->vpHeaders[s->vpHeaderCount++] = VpHeader{position, at, record.on, record.xrefIndex};
  }
  std::sort(s->vpHeaders, s->vpHeaders + s->vpHeaderCount, [](const VpHeader& a, const VpHeader& b) {
    return a.entityPosition != b.entityPosition ? a.entityPosition < b.entityPosition
                                                : a.filePosition < b.filePosition;
  });
  return 1;
}

// A VIEWPORT's viewport entity header: the first record of the table that names this
// entity's position gives its on flag, chain position and xref index; without one the
// chain position is -1.
void findViewportHeader(R12State* s, HctViewportData* viewport) {
  viewport->chainPosition = -1;
  const uint32_t position = s->walk.position;
  const VpHeader* begin = s->vpHeaders;
  const VpHeader* end = begin + s->vpHeaderCount;
  const VpHeader* found =
      std::lower_bound(begin, end, position, [](const VpHeader& h, uint32_t p) { return h.entityPosition < p; });
  if (found == end || found->entityPosition != position) return;
  HctVpEntHdrRecord record{};
  record.on = found->on;
  HctVpEntHdrChain chain = s->chain;
  hctSetVpChainPosition(&chain, true, found->filePosition, &record);
  viewport->on = found->on;
  viewport->chainPosition = record.chainPosition;
  viewport->xrefIndex = found->xrefIndex;
}

int32_t beginEntities(HctDrawing* d, void*, void*, void*) {
  R12State* s = stateFor(d);
  if (s == nullptr || buildEntityMaps(s) != 1) return 0;
  resolveHeader(*s, d->header);
  const HctR12TableDescriptor& headers = s->file.tables[kHctR12VpEntHeaders];
  if (!tableInFile(*s, headers) ||
      hctR12BuildVpEntHdrChain(s->walk.file, headers, s->extras.index710, &s->chain) != 1) {
    hctSetLastError(kHctErrVpentHeaderInvalid);
    return 0;
  }
  s->chain.firstRecord = 0;
  if (s->vpHeaders == nullptr && loadViewportHeaders(s) != 1) return 0;
  hctR12RewindEntities(&s->walk);
  return 1;
}

int32_t beginBlockEntities(HctDrawing* d, void*, void*, void*) {
  R12State* s = stateFor(d);
  if (s == nullptr) return 0;
  hctR12BeginBlockEntities(&s->walk, s->blockOffset);
  return 1;
}

// Turns the table indexes the decoder left into handles.
void resolveReferences(R12State* s, const HctR12EntityRefs& refs, HctEntityHeader* h, HctEntityData* d) {
  h->layer = s->maps[kHctR12Layers].at(refs.layer);
  h->linetype = linetypeRef(*s, refs.linetype);
  const HctHandle style = s->maps[kHctR12TextStyles].at(refs.textStyle);
  const HctHandle block = s->maps[kHctR12Blocks].at(refs.block);
  switch (h->type) {
    case kHctEntText: d->text.style = style; break;
    case kHctEntShape: d->shape.style = style; break;
    case kHctEntAttdef: d->attdef.base.style = style; break;
    case kHctEntAttrib: d->attrib.base.style = style; break;
    case kHctEntInsert: d->insert.block = block; break;
    case kHctEntDimension:
      d->dimension.block = block;
      d->dimension.dimStyle =
          refs.dimStyle >= 0 ? s->maps[kHctR12DimStyles].at(refs.dimStyle) : s->drawing->header->dimstyle;
      break;
    case kHctEntBlock:
      if (s->walk.inBlock != 0 && d->block.name[0] == '\0')
        std::memcpy(d->block.name, s->blockName, sizeof s->blockName);
      break;
    case kHctEntViewport:
      if (s->walk.versionIndex == 4) findViewportHeader(s, &d->viewport);
      break;
    default: break;
  }
}

// Slot 7: the next entity; its type code, 0 at the end of the list or on failure.
int32_t nextEntity(HctDrawing* d, void* header, void* data, void* hasXdata) {
  R12State* s = stateFor(d);
  auto* h = static_cast<HctEntityHeader*>(header);
  auto* e = static_cast<HctEntityData*>(data);
  if (s == nullptr || h == nullptr || e == nullptr) return 0;
  HctR12EntityRefs refs;
  if (hctR12NextEntity(&s->walk, &refs, h, e) != HctR12Step::kEntity) return 0;
  resolveReferences(s, refs, h, e);
  if (xdataBlob(*s, refs, &h->xdata) != 1) return 0;
  h->xdataSize = h->xdata != nullptr ? hctBlobSize(h->xdata) : 0;
  if (hasXdata != nullptr) *static_cast<int16_t*>(hasXdata) = refs.xdata != nullptr ? 1 : 0;
  // A file with handles may still hold entities without one.
  if (d->handlesOn != 0 && hctHandleIsNull(h->handle) && hctNewHandle(d, &h->handle) != 1) {
    hctBlobFree(h->xdata);
    h->xdata = nullptr;
    return 0;
  }
  return h->type;
}

int32_t endReading(HctDrawing* d, void*, void*, void*) {
  if (R12State* s = stateFor(d)) release(s);
  return 1;
}

constexpr HctReaderTable makeTable() {
  HctReaderTable t{};
  t.ops[kHctSlotBeginLinetypes] = beginRecords<kHctR12Linetypes>;
  t.ops[kHctSlotNextLinetype] = nextRecord<HctLinetypeRecord, kHctR12Linetypes, hctInitLinetypeRecord, hctR12DecodeLinetype>;
  t.ops[kHctSlotBeginLayers] = beginLayers;
  t.ops[kHctSlotNextLayer] = nextLayer;
  t.ops[kHctSlotBeginTextStyles] = beginRecords<kHctR12TextStyles>;
  t.ops[kHctSlotNextTextStyle] = nextRecord<HctTextStyleRecord, kHctR12TextStyles, hctInitRecordDefaults, hctR12DecodeTextStyle>;
  t.ops[kHctSlotBeginViews] = beginRecords<kHctR12Views>;
  t.ops[kHctSlotNextView] = nextRecord<HctViewRecord, kHctR12Views, hctInitViewRecord, hctR12DecodeView>;
  t.ops[kHctSlotBeginUcs] = beginRecords<kHctR12Ucs>;
  t.ops[kHctSlotNextUcs] = nextRecord<HctUcsRecord, kHctR12Ucs, hctInitUcsRecord, hctR12DecodeUcs>;
  t.ops[kHctSlotBeginVports] = beginRecords<kHctR12Vports>;
  t.ops[kHctSlotNextVport] = nextRecord<HctVportRecord, kHctR12Vports, hctInitVportRecord, hctR12DecodeVport>;
  t.ops[kHctSlotBeginAppIds] = beginRecords<kHctR12AppIds>;
  t.ops[kHctSlotNextAppId] = nextRecord<HctAppIdRecord, kHctR12AppIds, hctInitAppIdRecord, hctR12DecodeAppId>;
  t.ops[kHctSlotBeginDimStyles] = beginRecords<kHctR12DimStyles>;
  t.ops[kHctSlotNextDimStyle] = nextDimStyle;
  t.ops[kHctSlotBeginBlockHeaders] = beginRecords<kHctR12Blocks>;
  t.ops[kHctSlotNextBlockHeader] = nextBlock;
  t.ops[kHctSlotBeginBlockEntities] = beginBlockEntities;
  t.ops[kHctSlotBeginEntities] = beginEntities;
  t.ops[kHctSlotNextEntity] = nextEntity;
  t.ops[kHctSlotEndReading] = endReading;
  return t;
}

// --- Header ------------------------------------------------------------------------------

// Sections must lie inside the file (the block section may be cut short, which the
// header block records as truncation).
bool sectionsInFile(const HctR12FileHeader& f) {
  const HctR12Sections& s = f.sections;
  const int64_t size = f.fileSize;
  return s.entitiesStart >= static_cast<int32_t>(kHctR12FixedBlockSize) && s.entitiesStart <= s.entitiesEnd &&
         s.entitiesEnd <= size && s.blockStart >= 0 && s.blockStart <= size && s.extraStart >= 0 &&
         s.extraStart <= size && s.extraEnd <= size;
}

// Reads the fixed block and its extension (the file up to the entity section) into the
// state and the drawing's header. 1; 0 with the error code.
int readHeaderBlock(R12State* s, HctDrawing* d) {
  const int64_t fileSize = hctSysFileSize(d->file);
  uint8_t fixed[kHctR12FixedBlockSize];
  if (fileSize < kHctR12FixedBlockSize || fileSize > INT32_MAX || hctSysFseek(d->file, 0, 0) != 0 ||
      hctSysFread(fixed, 1, sizeof fixed, d->file) != sizeof fixed) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  const uint32_t length = hctLoadU32(fixed + 20);
  if (length < kHctR12FixedBlockSize || length > fileSize) {
    hctSetLastError(kHctErrBadDwgInfo);
    return 0;
  }
  // The header extension's values all lie within its first kExtensionBytes bytes.
  const uint32_t read = std::min<uint32_t>(length, kHctR12FixedBlockSize + kExtensionBytes);
  auto* block = static_cast<uint8_t*>(hctSysMalloc(read));
  if (block == nullptr) {
    hctReportFatal(2);
    hctSetLastError(kHctErrRecordBuffer);
    return 0;
  }
  const int16_t v = d->versionIndex;
  const bool ok = hctSysFseek(d->file, 0, 0) == 0 && hctSysFread(block, 1, read, d->file) == read &&
                  hctReadR12FileHeader(block, read, v, static_cast<uint32_t>(fileSize), &s->file) == 1 &&
                  hctReadR12ExtensionTables(block + kHctR12FixedBlockSize, read - kHctR12FixedBlockSize, v,
                                            &s->file) == 1 &&
                  hctReadR12HeaderVars(block, read, v, s->file.layoutValue, d->header, &s->extras) == 1;
  hctSysFree(block);
  if (!ok) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  if (!sectionsInFile(s->file)) {
    hctSetLastError(kHctErrBadDwgInfo);
    return 0;
  }
  return 1;
}

}  // namespace

const HctReaderTable& hctR12ReaderTable() {
  static constexpr HctReaderTable table = makeTable();
  return table;
}

int32_t hctR12BeginReading(HctDrawing* drawing) {
  if (drawing == nullptr || drawing->file == nullptr || drawing->header == nullptr) return 0;
  R12State& s = state();
  if (s.drawing != nullptr) release(&s);
  HctDwgVersion stamp;
  if (hctProbeDwgFile(drawing->file, &stamp) != 1) return 0;
  if (stamp.index != drawing->versionIndex || stamp.index < 0 || stamp.index > 4) {
    hctSetLastError(kHctErrDxfVersion);
    return 0;
  }
  s.drawing = drawing;
  s.record = static_cast<uint8_t*>(hctSysMalloc(kMaxRecordSize));
  if (s.record == nullptr) {
    hctReportFatal(2);
    hctSetLastError(kHctErrRecordBuffer);
  }
  const bool ok = s.record != nullptr && readHeaderBlock(&s, drawing) &&
                  hctR12BeginEntityWalk(&s.walk, drawing->file, drawing->versionIndex, s.file.sections) == 1;
  if (!ok) {
    if (hctGetLastError() == kHctErrNone) hctSetLastError(kHctErrRecordBuffer);
    release(&s);
    return 0;
  }
  // The current viewport entity header: 1 when the index lies outside the table.
  const int32_t headers = s.file.tables[kHctR12VpEntHeaders].count;
  if (s.extras.index710 < 0 || s.extras.index710 > headers) s.extras.index710 = 1;
  drawing->handlesOn = drawing->versionIndex >= 3 && !hctHandleIsNull(drawing->header->handseed) ? 1 : 0;
  drawing->readerTable = &hctR12ReaderTable();
  hctSetLastError(kHctErrNone);
  return 1;
}

HctR12WalkCounts hctR12LastWalkCounts() {
  const R12State& s = state();
  return s.drawing != nullptr ? HctR12WalkCounts{s.walk.skipped, s.walk.erased} : s.counts;
}
