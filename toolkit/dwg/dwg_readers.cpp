// The DWG operation table: slot adapters over the file walk, the class and table readers,
// the block walk and the entity walk. One load runs at a time, so the per-file state is
// process-wide; it belongs to the drawing that slot 9 began and is released by slot 28.
#include "toolkit/dwg/dwg_readers.h"

#include <cstring>

#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dwg/detail/block_walk.h"
#include "toolkit/dwg/detail/classes_section.h"
#include "toolkit/dwg/detail/control_objects.h"
#include "toolkit/dwg/detail/entity_chain_walk.h"
#include "toolkit/dwg/detail/file_walk.h"
#include "toolkit/dwg/detail/object_walk.h"
#include "toolkit/dwg/detail/preview.h"
#include "toolkit/dwg/detail/r12_readers.h"
#include "toolkit/dwg/detail/table_loading.h"
#include "toolkit/dwg/detail/vport_entity_headers.h"

namespace {


// What the adapters keep for the file being read.
struct DwgReadState {
  HctDrawing* drawing = nullptr;  // the drawing slot 9 began, null when none
  HctDwgFile dwg;
  HctDwgWalk walk;
  HctEntityFileInfo info;
  HctEntityWalk entities;
  HctDwgBlockWalk blocks;
  HctObjectWalk objects;  // the objects pass (slots 27, 0, 1, 2, 8, 12)
  HctVpEntHdrStore vpEntHeaders;  // read with the tables, given out by slots 33 and 18
  uint32_t cutLists = 0;  // entity lists cut short by a damaged record (kept after the load)
};

DwgReadState& state() {
  // Process-wide: the reader slots of the context take no user value; one load runs at a time.
  static DwgReadState s;
  return s;
}

// The state when it belongs to drawing, else null.
DwgReadState* stateFor(HctDrawing* drawing) {
  DwgReadState& s = state();
  return drawing != nullptr && s.drawing == drawing ? &s : nullptr;
}

// Slot 28: frees the buffers, the object map and the preview; the file stays open.
int32_t endReading(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  if (s == nullptr) return 1;
  hctFreePreview(&s->walk.preview);
  hctEndObjectWalk(&s->objects);
  hctDwgFileEnd(&s->dwg);
  hctFreeVpEntHdrs(&s->vpEntHeaders);
  s->drawing = nullptr;
  s->walk = HctDwgWalk{};
  s->info = HctEntityFileInfo{};
  s->entities = HctEntityWalk{};
  s->blocks = HctDwgBlockWalk{};
  return 1;
}

// Copies the handles the header variables give into the drawing.
void takeHeaderHandles(HctDrawing* drawing, const HctDwgHeaderHandles& h) {
  drawing->namedObjectDictionary = h.namedObjectDictionary;
  drawing->groupDictionary = h.groupDictionary;
  drawing->mlineStyleDictionary = h.mlineStyleDictionary;
  drawing->layoutDictionary = h.layoutDictionary;
  drawing->plotSettingsDictionary = h.plotSettingsDictionary;
  drawing->plotStyleNameDictionary = h.plotStyleDictionary;
  drawing->modelSpaceBlock = h.modelSpaceBlock;
  drawing->paperSpaceBlock = h.paperSpaceBlock;
  drawing->byLayerLinetype = h.byLayerLinetype;
  drawing->byBlockLinetype = h.byBlockLinetype;
}

// Slot 9: the file header, the header variables, the preview images (handed to the
// drawing), the object map and the control objects.
int32_t readHeader(HctDrawing* drawing, void*, void*, void*) {
  if (drawing == nullptr || drawing->file == nullptr || drawing->header == nullptr) return 0;
  DwgReadState& s = state();
  if (s.drawing != nullptr) endReading(s.drawing, nullptr, nullptr, nullptr);
  s.cutLists = 0;
  hctSetLastError(kHctErrDxfVersion);
  // Older-layout files are read by their own operations from here on.
  if (drawing->versionIndex >= 0 && drawing->versionIndex < 5) return hctR12BeginReading(drawing);
  if (drawing->versionIndex < 5 || drawing->versionIndex > 7) return 0;
  s.drawing = drawing;
  const bool begun = hctDwgFileBegin(&s.dwg, drawing->file, drawing->versionIndex) == 1;
  s.dwg.drawing = drawing;
  if (!begun || hctWalkDwgFile(&s.dwg, drawing->header, &s.walk) != 1) {
    if (hctGetLastError() == kHctErrNone) hctSetLastError(kHctErrDxfVersion);
    endReading(drawing, nullptr, nullptr, nullptr);
    return 0;
  }
  drawing->handlesOn = 1;
  takeHeaderHandles(drawing, s.walk.handles);
  hctGivePreviewToDrawing(&s.walk.preview, drawing);
  s.info.versionIndex = drawing->versionIndex;
  s.info.byLayerLinetype = s.walk.handles.byLayerLinetype;
  s.info.byBlockLinetype = s.walk.handles.byBlockLinetype;
  s.info.continuousLinetype = s.walk.handles.continuousLinetype;
  return 1;
}

// Slot 21.
int32_t beginClasses(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  return s != nullptr && hctDwgBeginClasses(&s->dwg) == 1 ? 1 : 0;
}

// Slot 5: the next class record (HctClassRecord in record).
int32_t nextClass(HctDrawing* drawing, void* record, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  auto* out = static_cast<HctClassRecord*>(record);
  if (s == nullptr || out == nullptr || hctDwgNextClass(&s->dwg, out) != 1) return 0;
  hctNoteEntityClass(&s->info, *out);
  return 1;
}

// Slot 25: every symbol table of the file, stored at once.
int32_t readTables(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  // The application and layer handles of the records' extended data are checked after loading.
  return s != nullptr && hctDwgReadTables(&s->dwg, s->walk, drawing, &s->vpEntHeaders) == 1 &&
                 hctDeferTableXdataHandles(drawing) == 1
             ? 1
             : 0;
}

// Slot 33: back to the first viewport entity header the tables pass kept.
int32_t beginVpEntHeaders(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  if (s == nullptr) return 0;
  hctRewindVpEntHdrs(&s->vpEntHeaders);
  return 1;
}

// Slot 18: the next viewport entity header (HctVpEntHdrRecord in record); 0 after the last.
int32_t nextVpEntHeader(HctDrawing* drawing, void* record, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  auto* out = static_cast<HctVpEntHdrRecord*>(record);
  return s != nullptr && out != nullptr && hctNextKeptVpEntHdr(&s->vpEntHeaders, out) == 1 ? 1 : 0;
}

// The entity handles of the block record at handle (first and last entity).
bool spaceChain(DwgReadState* s, const HctHandle& handle, HctHandle* first, HctHandle* last) {
  HctBlockRecord record;
  HctDwgBlockWalk walk;
  const bool read = !hctHandleIsNull(handle) && hctReadBlockRecord(&s->dwg, &walk, handle, &record, nullptr) == 1;
  if (read) hctFreeBlockRecordBlobs(&record);
  *first = read ? walk.firstEntity : kHctNullHandle;
  *last = read ? walk.lastEntity : kHctNullHandle;
  return read;
}

// What the decoders need from the tables and classes the driver has stored.
void completeFileInfo(HctDrawing* drawing, DwgReadState* s) {
  s->info.classes = drawing->classNumbers;
  s->info.adpartClass = drawing->adpartClass;
  HctLayerRecord layer;
  if (hctRewindLayers(drawing) && hctNextLayer(drawing, &layer)) s->info.firstLayer = layer.handle;
}

// Slot 23: the paper-space chain, then the model-space chain.
int32_t beginEntities(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  if (s == nullptr) return 0;
  completeFileInfo(drawing, s);
  s->entities = HctEntityWalk{};
  spaceChain(s, drawing->paperSpaceBlock, &s->entities.paperFirst, &s->entities.paperLast);
  spaceChain(s, drawing->modelSpaceBlock, &s->entities.modelFirst, &s->entities.modelLast);
  hctRewindEntityWalk(&s->entities);
  return 1;
}

// Slot 7: the next entity of the walk; its type code, 0 when the walk is finished.
int32_t nextEntity(HctDrawing* drawing, void* header, void* data, void* hasXdata) {
  DwgReadState* s = stateFor(drawing);
  auto* h = static_cast<HctEntityHeader*>(header);
  auto* d = static_cast<HctEntityData*>(data);
  if (s == nullptr || h == nullptr || d == nullptr) return 0;
  uint8_t xdata = 0;
  const uint32_t cutBefore = s->entities.cut;
  const int decoded = hctDecodeEntity(&s->dwg, s->info, &s->entities, h, d, &xdata);
  s->cutLists += s->entities.cut - cutBefore;
  if (decoded != 1) return 0;
  if (hasXdata != nullptr) *static_cast<int16_t*>(hasXdata) = xdata;
  return h->type != 0 ? h->type : 0xFFFF;
}

// Slot 20: the block walk over the block control object.
int32_t beginBlocks(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  if (s == nullptr) return 0;
  hctResetBlockWalk(&s->blocks, s->walk.handles.controls[kHctControlBlocks], s->walk.tableCounts[kHctControlBlocks]);
  return 1;
}

// Slot 3: the next block record (HctBlockRecord in record); its entity handles stay in
// the walk for slot 19.
int32_t nextBlock(HctDrawing* drawing, void* record, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  auto* out = static_cast<HctBlockRecord*>(record);
  if (s == nullptr || out == nullptr) return 0;
  uint8_t xdata = 0;
  return hctDwgNextBlock(&s->dwg, &s->blocks, out, &xdata) == 1 ? 1 : 0;
}

// Slot 19: the entities of the block record slot 3 read last.
int32_t beginBlockEntities(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  if (s == nullptr) return 0;
  completeFileInfo(drawing, s);
  std::memcpy(&s->info.blockBasePoint, s->blocks.basePoint, sizeof s->blocks.basePoint);
  s->info.blockXrefPath = s->blocks.xrefPath;
  s->info.blockName = s->blocks.name;
  s->entities = HctEntityWalk{};
  hctBeginBlockWalk(&s->entities, s->blocks.blockEntity, s->blocks.firstEntity, s->blocks.lastEntity,
                    s->blocks.endBlockEntity);
  return 1;
}

// Slot 27: the list of the objects still to read (223 when it cannot be made).
int32_t beginObjects(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  if (s == nullptr) return 0;
  if (hctDwgBeginObjects(&s->dwg, drawing, s->walk.handles.controls, &s->objects) == 1) return 1;
  hctSetLastError(kHctErrRecordMemory);
  return 0;
}

// Slot 0: reads the next object and gives its type code (0 at the end); slots 1, 8, 12
// and 2 hand the object over.
int32_t nextObjectType(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  return s != nullptr ? hctDwgNextObjectType(&s->dwg, &s->objects) : 0;
}

template <int32_t Type>
int32_t takeObject(HctDrawing* drawing, void* record, void* hasXdata, void*) {
  DwgReadState* s = stateFor(drawing);
  return s != nullptr && hctDwgTakeObject(&s->objects, Type, static_cast<HctObjectRecord*>(record),
                                          static_cast<int16_t*>(hasXdata)) == 1
             ? 1
             : 0;
}

// Slot 26: the file back at the position the file walk remembered (the block control).
int32_t restorePosition(HctDrawing* drawing, void*, void*, void*) {
  DwgReadState* s = stateFor(drawing);
  return s != nullptr && hctSysFseek(s->dwg.file, s->walk.firstControlPosition, 0) == 0 ? 1 : 0;
}

constexpr HctReaderTable makeTable() {
  HctReaderTable table{};
  table.ops[kHctSlotReadHeader] = readHeader;
  table.ops[kHctSlotBeginClasses] = beginClasses;
  table.ops[kHctSlotNextClass] = nextClass;
  table.ops[kHctSlotBeginLinetypes] = readTables;
  table.ops[kHctSlotBeginEntities] = beginEntities;
  table.ops[kHctSlotNextEntity] = nextEntity;
  table.ops[kHctSlotBeginBlockHeaders] = beginBlocks;
  table.ops[kHctSlotNextBlockHeader] = nextBlock;
  table.ops[kHctSlotBeginBlockEntities] = beginBlockEntities;
  table.ops[kHctSlotEndReading] = endReading;
  table.ops[kHctSlotBeginObjects] = beginObjects;
  table.ops[kHctSlotNextObjectType] = nextObjectType;
  table.ops[kHctSlotReadDictionary] = takeObject<kHctObjDictionary>;
  table.ops[kHctSlotReadGroup] = takeObject<kHctObjGroup>;
  table.ops[kHctSlotReadMlineStyle] = takeObject<kHctObjMlineStyle>;
  table.ops[kHctSlotReadObject] = takeObject<-1>;
  table.ops[kHctSlotRestorePosition] = restorePosition;
  table.ops[kHctSlotBeginVpEntHeaders] = beginVpEntHeaders;
  table.ops[kHctSlotNextVpEntHeader] = nextVpEntHeader;
  return table;
}

}  // namespace

const HctReaderTable& hctDwgReaderTable() {
  static constexpr HctReaderTable table = makeTable();
  return table;
}

void hctRegisterDwgReaders() { hctRegisterReaders(HctReaderKind::Dwg, &hctDwgReaderTable()); }

uint32_t hctDwgLastCutLists() { return state().cutLists; }
