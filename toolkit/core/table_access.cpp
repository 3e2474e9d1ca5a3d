#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/core/blob.h"
#include "toolkit/core/block_lookup.h"
#include "toolkit/core/context.h"
#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle_map.h"
#include "toolkit/core/list.h"
#include "toolkit/core/detail/name_index.h"
#include "toolkit/core/names.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/table_records.h"

namespace {


template <class R>
R* recordOf(HctListNode* node) {
  return reinterpret_cast<R*>(hctNodePayload(node));
}

// --- Bounding the fields of a record before it is stored ---------------------------------

void bound(HctLayerRecord& r) { hctTerminateField(r.name, sizeof r.name); }
void bound(HctTextStyleRecord& r) {
  hctTerminateField(r.name, sizeof r.name);
  hctTerminateField(r.fontFile, sizeof r.fontFile);
  hctTerminateField(r.bigFontFile, sizeof r.bigFontFile);
}
void bound(HctDimStyleRecord& r) {
  hctTerminateField(r.name, sizeof r.name);
  hctTerminateField(r.dimapost, sizeof r.dimapost);
  hctTerminateField(r.dimpost, sizeof r.dimpost);
}
void bound(HctAppIdRecord& r) { hctTerminateField(r.name, sizeof r.name); }
void bound(HctVportRecord& r) { hctTerminateField(r.name, sizeof r.name); }
void bound(HctViewRecord& r) { hctTerminateField(r.name, sizeof r.name); }
void bound(HctUcsRecord& r) { hctTerminateField(r.name, sizeof r.name); }
void bound(HctBlockRecord& r) {
  hctTerminateField(r.name, sizeof r.name);
  hctTerminateField(r.description, sizeof r.description);
}
void bound(HctClassRecord& r) {
  hctTerminateField(r.dxfName, sizeof r.dxfName);
  hctTerminateField(r.className, sizeof r.className);
  hctTerminateField(r.appName, sizeof r.appName);
}
// A linetype keeps at most kHctMaxDashes dashes, and every text element points into its
// text area (an offset outside it points at the area's final NUL: an empty text).
void bound(HctLinetypeRecord& r) {
  hctTerminateField(r.name, sizeof r.name);
  hctTerminateField(r.description, sizeof r.description);
  hctTerminateField(r.textArea, sizeof r.textArea);
  if (r.dashCount < 0) r.dashCount = 0;
  if (r.dashCount > kHctMaxDashes) r.dashCount = kHctMaxDashes;
  for (HctDashEntry& dash : r.dashes)
    if (dash.textOffset < 0 || dash.textOffset >= static_cast<int16_t>(sizeof r.textArea))
      dash.textOffset = static_cast<int16_t>(sizeof r.textArea - 1);
}

// --- The operations every table shares ----------------------------------------------------

int rewindTable(HctDrawing* drawing, HctList* list) {
  if (drawing == nullptr) return 0;
  hctListRewind(list);
  return 1;
}

template <class R>
int nextRecord(HctList* list, R* out) {
  if (out == nullptr) return 0;
  return hctListReadNext(list, out, sizeof(R)) == 1 ? 1 : 0;
}

template <class R>
int getByHandle(HctDrawing* drawing, HctList* list, const HctHandle& handle, R* out) {
  HctListNode* node = hctNodeInList(drawing, list, handle, true);
  if (node == nullptr) return 0;
  hctListSetCursor(list, node);
  if (nextRecord(list, out) != 1) {
    hctSetLastError(kHctErrGetItem);
    return 0;
  }
  hctSetLastError(kHctErrNone);
  return 1;
}

// A table: its record list and the name index kept with it.
struct Table {
  HctList* list;
  HctNameIndex* names;
};

Table blockTable(HctDrawing* drawing) { return Table{drawing->blocks, &drawing->blockNames}; }

// Where a record of the kind keeps its name.
template <class R>
HctNameField nameField() {
  return HctNameField{offsetof(R, name), sizeof(R::name)};
}

template <class R>
int findByName(Table table, const char* name, HctHandle* handle) {
  if (handle != nullptr) *handle = kHctNullHandle;
  HctListNode* node = hctNameIndexFind(table.names, table.list, nameField<R>(), name);
  if (node == nullptr) return 0;
  if (handle != nullptr) *handle = recordOf<R>(node)->handle;
  return 1;
}

// Frees the blobs of a stored record that the record replacing it no longer holds (the
// stored record owns the incoming record's blobs after an update).
template <class R>
void releaseReplacedBlobs(R* stored, const R& incoming) {
  if (stored->xdata != incoming.xdata) hctReleaseBlob(&stored->xdata);
  if (stored->reactors != incoming.reactors) hctReleaseBlob(&stored->reactors);
}
void releaseReplacedBlobs(HctBlockRecord* stored, const HctBlockRecord& incoming) {
  releaseReplacedBlobs<HctBlockRecord>(stored, incoming);
  if (stored->preview != incoming.preview) hctReleaseBlob(&stored->preview);
  if (stored->inserts != incoming.inserts) hctReleaseBlob(&stored->inserts);
}

// Overwrites the stored record with the record's contents, freeing the blobs it replaces
// and keeping the name index in step with a changed name.
template <class R>
int updateRecord(HctDrawing* drawing, Table table, const R* record) {
  if (record == nullptr) return 0;
  HctListNode* node = hctNodeInList(drawing, table.list, record->handle, true);
  if (node == nullptr) return 0;
  R* stored = recordOf<R>(node);
  R incoming = *record;
  bound(incoming);
  const bool renamed = std::strncmp(stored->name, incoming.name, sizeof stored->name) != 0;
  if (renamed) hctNameIndexRemoving(table.names, nameField<R>(), node);
  releaseReplacedBlobs(stored, incoming);
  *stored = incoming;
  if (renamed) hctNameIndexAdded(table.names, nameField<R>(), node);
  hctSetLastError(kHctErrNone);
  return 1;
}

template <class R>
HctListNode* storeRecord(HctDrawing* drawing, Table table, const R* record, int mode, HctListNode* reference) {
  if (drawing == nullptr || record == nullptr) return nullptr;
  R copy = *record;
  bound(copy);
  HctListNode* node = hctStoreRecord(drawing, copy.handle, &copy, sizeof copy, table.list, mode, reference);
  hctNameIndexAdded(table.names, nameField<R>(), node);
  return node;
}

template <class R>
int addRecord(HctDrawing* drawing, Table table, const R* record) {
  return storeRecord(drawing, table, record, -2, nullptr) != nullptr ? 1 : 0;
}

// Frees the blobs every symbol-table record owns.
template <class R>
void freeCommonBlobs(R* record) {
  hctReleaseBlob(&record->xdata);
  hctReleaseBlob(&record->reactors);
}

template <class R>
void freeTable(HctList** list, HctNameIndex* names) {
  hctNameIndexFree(names);
  if (list == nullptr || *list == nullptr) return;
  for (HctListNode* node = hctListHead(*list); node != nullptr; node = node->next)
    freeCommonBlobs(recordOf<R>(node));
  hctListFree(*list);
  *list = nullptr;
}

bool isByName(const char* field, size_t size) {
  return hctFieldNameEquals(field, size, "BYBLOCK") || hctFieldNameEquals(field, size, "BYLAYER");
}

// Unlinks a node, frees it and unregisters its handle; false when it cannot be unlinked.
template <class R>
bool dropNode(HctDrawing* drawing, Table table, HctListNode* node, const HctHandle& handle) {
  hctNameIndexRemoving(table.names, nameField<R>(), node);
  if (hctListUnlinkNode(table.list, node) == nullptr) {
    hctNameIndexAdded(table.names, nameField<R>(), node);
    return false;
  }
  hctListFreeNode(node);
  hctUnregisterHandle(&drawing->handleMap, handle);
  return true;
}

// The record of the table stored under that handle, through the drawing's handle map
// (every stored record is registered under its own handle, which an update keeps).
template <class R>
HctListNode* nodeByHandle(HctDrawing* drawing, HctList* list, const HctHandle& handle) {
  HctListNode* node = hctNodeInList(drawing, list, handle, false);
  return node != nullptr && recordOf<R>(node)->handle == handle ? node : nullptr;
}

}  // namespace

// --- The per-table functions ----------------------------------------------------------------

#define HCT_TABLE_READ_OPS(Record, Plural, Single, member)                                              \
  int hctRewind##Plural(HctDrawing* d) { return rewindTable(d, d ? d->member : nullptr); }              \
  int hctNext##Single(HctDrawing* d, Record* out) { return d ? nextRecord(d->member, out) : 0; }        \
  int hctGet##Single##ByHandle(HctDrawing* d, const HctHandle& h, Record* out) {                        \
    return d ? getByHandle(d, d->member, h, out) : 0;                                                   \
  }                                                                                                     \
  int32_t hct##Single##Count(const HctDrawing* d) { return d ? hctListCount(d->member) : 0; }
#define HCT_TABLE_WRITE_OPS(Record, Single, member, index)                                              \
  int hctFind##Single##ByName(HctDrawing* d, const char* name, HctHandle* h) {                          \
    return findByName<Record>(d ? Table{d->member, &d->index} : Table{}, name, h);                      \
  }                                                                                                     \
  int hctUpdate##Single(HctDrawing* d, const Record* r) {                                               \
    return d ? updateRecord(d, Table{d->member, &d->index}, r) : 0;                                     \
  }
#define HCT_TABLE_ADD_OP(Record, Single, member, index) \
  int hctAdd##Single(HctDrawing* d, const Record* r) { return d ? addRecord(d, Table{d->member, &d->index}, r) : 0; }

HCT_TABLE_READ_OPS(HctLayerRecord, Layers, Layer, layers)
HCT_TABLE_WRITE_OPS(HctLayerRecord, Layer, layers, layerNames)
HCT_TABLE_ADD_OP(HctLayerRecord, Layer, layers, layerNames)
HCT_TABLE_READ_OPS(HctLinetypeRecord, Linetypes, Linetype, linetypes)
HCT_TABLE_WRITE_OPS(HctLinetypeRecord, Linetype, linetypes, linetypeNames)
HCT_TABLE_READ_OPS(HctTextStyleRecord, TextStyles, TextStyle, textStyles)
HCT_TABLE_WRITE_OPS(HctTextStyleRecord, TextStyle, textStyles, textStyleNames)
HCT_TABLE_ADD_OP(HctTextStyleRecord, TextStyle, textStyles, textStyleNames)
HCT_TABLE_READ_OPS(HctDimStyleRecord, DimStyles, DimStyle, dimStyles)
HCT_TABLE_WRITE_OPS(HctDimStyleRecord, DimStyle, dimStyles, dimStyleNames)
HCT_TABLE_ADD_OP(HctDimStyleRecord, DimStyle, dimStyles, dimStyleNames)
HCT_TABLE_READ_OPS(HctAppIdRecord, AppIds, AppId, appIds)
HCT_TABLE_WRITE_OPS(HctAppIdRecord, AppId, appIds, appIdNames)
HCT_TABLE_ADD_OP(HctAppIdRecord, AppId, appIds, appIdNames)
HCT_TABLE_READ_OPS(HctVportRecord, Vports, Vport, vports)
HCT_TABLE_WRITE_OPS(HctVportRecord, Vport, vports, vportNames)
HCT_TABLE_ADD_OP(HctVportRecord, Vport, vports, vportNames)
HCT_TABLE_READ_OPS(HctViewRecord, Views, View, views)
HCT_TABLE_WRITE_OPS(HctViewRecord, View, views, viewNames)
HCT_TABLE_ADD_OP(HctViewRecord, View, views, viewNames)
HCT_TABLE_READ_OPS(HctUcsRecord, Ucs, Ucs, ucsTable)
HCT_TABLE_WRITE_OPS(HctUcsRecord, Ucs, ucsTable, ucsNames)
HCT_TABLE_ADD_OP(HctUcsRecord, Ucs, ucsTable, ucsNames)

int hctRewindBlocks(HctDrawing* d) { return rewindTable(d, d ? d->blocks : nullptr); }
int hctGetBlockByHandle(HctDrawing* d, const HctHandle& h, HctBlockRecord* out) {
  return d ? getByHandle(d, d->blocks, h, out) : 0;
}
int32_t hctBlockCount(const HctDrawing* d) { return d ? hctListCount(d->blocks) : 0; }

#undef HCT_TABLE_READ_OPS
#undef HCT_TABLE_WRITE_OPS
#undef HCT_TABLE_ADD_OP

// --- Linetypes ------------------------------------------------------------------------------

int hctAddLinetype(HctDrawing* drawing, const HctLinetypeRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  HctList* list = drawing->linetypes;
  // BYBLOCK and BYLAYER stay last: another record goes before their run at the end.
  HctListNode* before = nullptr;
  if (!isByName(record->name, sizeof record->name)) {
    HctListNode* node = hctListTail(list);
    for (int looked = 0; node != nullptr && looked < 3; ++looked, node = node->previous) {
      const HctLinetypeRecord* stored = recordOf<HctLinetypeRecord>(node);
      if (!isByName(stored->name, sizeof stored->name)) break;
      before = node;
    }
  }
  HctListNode* node =
      storeRecord(drawing, Table{list, &drawing->linetypeNames}, record, before != nullptr ? -3 : -2, before);
  if (node == nullptr) {
    if (hctGetLastError() == kHctErrRecordMemory) hctSetLastError(kHctErrLinetypeMemory);
    return 0;
  }
  return 1;
}

int hctDeleteLinetype(HctDrawing* drawing, const HctHandle& handle) {
  hctSetLastError(kHctErrNone);
  if (drawing == nullptr) return 0;
  if (hctListCount(drawing->linetypes) == 0) {
    hctSetLastError(kHctErrNoLinetypes);
    return 0;
  }
  HctListNode* node = nodeByHandle<HctLinetypeRecord>(drawing, drawing->linetypes, handle);
  if (node == nullptr) {
    hctSetLastError(kHctErrLinetypeNotFound);
    return 0;
  }
  HctLinetypeRecord* record = recordOf<HctLinetypeRecord>(node);
  if (!hctReleaseBlob(&record->xdata) || !hctReleaseBlob(&record->reactors)) {
    hctSetLastError(kHctErrDeleteLinetypeXdata);
    return 0;
  }
  const HctHandle key = record->handle;
  if (!dropNode<HctLinetypeRecord>(drawing, Table{drawing->linetypes, &drawing->linetypeNames}, node, key)) {
    hctSetLastError(kHctErrDeleteLinetype);
    return 0;
  }
  return 1;
}

int hctLinetypeAddDash(HctLinetypeRecord* record, const HctDashEntry& dash) {
  if (record == nullptr || record->dashCount < 0 || record->dashCount >= kHctMaxDashes) return 0;
  record->dashes[record->dashCount++] = dash;
  return 1;
}

// --- Block records ----------------------------------------------------------------------------

void hctFreeBlockNameIndex(HctDrawing* drawing) {
  if (drawing != nullptr) hctNameIndexFree(&drawing->blockNames);
}

int hctFindBlockByName(HctDrawing* drawing, const char* name, HctHandle* handle) {
  return findByName<HctBlockRecord>(drawing ? blockTable(drawing) : Table{}, name, handle);
}

int hctNextBlock(HctDrawing* drawing, HctBlockRecord* out) {
  if (drawing == nullptr) return 0;
  HctListNode* node = hctListCursor(drawing->blocks);
  if (nextRecord(drawing->blocks, out) != 1) return 0;
  drawing->lastBlockNode = node;
  return 1;
}

int hctUpdateBlock(HctDrawing* drawing, const HctBlockRecord* record) {
  hctNoteBlockTableWrite(drawing);
  return drawing ? updateRecord(drawing, blockTable(drawing), record) : 0;
}

int hctAddBlock(HctDrawing* drawing, const HctBlockRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  hctNoteBlockTableWrite(drawing);
  HctList* list = drawing->blocks;
  HctListNode* last = hctListTail(list);
  if (last == nullptr) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  // Before "*MODEL_SPACE" among the last three, else the third from the end, else the first.
  HctListNode* before = nullptr;
  HctListNode* node = last;
  for (int looked = 0; node != nullptr && looked < 3; ++looked, node = node->previous) {
    before = node;
    const HctBlockRecord* stored = recordOf<HctBlockRecord>(node);
    if (hctFieldNameEquals(stored->name, sizeof stored->name, "*MODEL_SPACE")) break;
  }
  HctBlockRecord copy = *record;
  copy.entities = hctListNew();
  if (copy.entities == nullptr) {
    hctSetLastError(kHctErrBlockMemory);
    return 0;
  }
  if (storeRecord(drawing, blockTable(drawing), &copy, -3, before) == nullptr) {
    hctListFree(copy.entities);
    if (hctGetLastError() == kHctErrRecordMemory) hctSetLastError(kHctErrBlockMemory);
    return 0;
  }
  return 1;
}

int hctAppendBlock(HctDrawing* drawing, const HctBlockRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  hctNoteBlockTableWrite(drawing);
  return storeRecord(drawing, blockTable(drawing), record, -2, nullptr) != nullptr ? 1 : 0;
}

int hctDeleteBlock(HctDrawing* drawing, const HctHandle& handle) {
  hctSetLastError(kHctErrNone);
  if (drawing == nullptr) return 0;
  if (hctListCount(drawing->blocks) == 0) {
    hctSetLastError(kHctErrNoBlockHeaders);
    return 0;
  }
  HctListNode* node = nodeByHandle<HctBlockRecord>(drawing, drawing->blocks, handle);
  if (node == nullptr) {
    hctSetLastError(kHctErrBlockHeaderNotFound);
    return 0;
  }
  hctNoteBlockTableWrite(drawing);
  HctBlockRecord* record = recordOf<HctBlockRecord>(node);
  bool freed = hctReleaseBlob(&record->xdata);
  freed = hctReleaseBlob(&record->preview) && freed;
  freed = hctReleaseBlob(&record->reactors) && freed;
  freed = hctReleaseBlob(&record->inserts) && freed;
  if (!freed) {
    hctSetLastError(kHctErrDeleteBlockheaderXdata);
    return 0;
  }
  const HctHandle key = record->handle;
  if (!dropNode<HctBlockRecord>(drawing, blockTable(drawing), node, key)) {
    hctSetLastError(kHctErrDeleteBlockheader);
    return 0;
  }
  return 1;
}

HctList* hctSearchBlockByHandle(HctDrawing* drawing, const HctHandle& handle) {
  HctListNode* node = drawing ? nodeByHandle<HctBlockRecord>(drawing, drawing->blocks, handle) : nullptr;
  if (node == nullptr) {
    hctSetLastError(kHctErrFindBlock);
    return nullptr;
  }
  hctSetLastError(kHctErrNone);
  return recordOf<HctBlockRecord>(node)->entities;
}

bool hctListOfListedBlock(HctDrawing* drawing, const HctList* list) {
  if (drawing == nullptr || list == nullptr) return false;
  for (HctListNode* node = hctListHead(drawing->blocks); node != nullptr; node = node->next) {
    const HctBlockRecord* record = recordOf<HctBlockRecord>(node);
    if (record->placeholder != 0) continue;
    const HctList* held = record->handle == drawing->modelSpaceBlock   ? drawing->modelSpace
                          : record->handle == drawing->paperSpaceBlock ? drawing->paperSpace
                                                                       : record->entities;
    if (held == list) return true;
  }
  return false;
}

int32_t hctCountBlockEntities(HctDrawing* drawing, const HctHandle& handle) {
  HctListNode* node = drawing ? nodeByHandle<HctBlockRecord>(drawing, drawing->blocks, handle) : nullptr;
  return node != nullptr ? hctListCount(recordOf<HctBlockRecord>(node)->entities) : 0;
}

// --- Classes -------------------------------------------------------------------------------------

namespace {

HctListNode* classNode(HctDrawing* drawing, uint16_t number) {
  for (HctListNode* node = hctListHead(drawing->classes); node != nullptr; node = node->next)
    if (recordOf<HctClassRecord>(node)->classNumber == number) return node;
  return nullptr;
}

}  // namespace

int hctRewindClasses(HctDrawing* drawing) { return rewindTable(drawing, drawing ? drawing->classes : nullptr); }

int hctNextClass(HctDrawing* drawing, HctClassRecord* out) {
  return drawing ? nextRecord(drawing->classes, out) : 0;
}

namespace {

// Whether the class's DXF name is name, compared as hctFieldNameEquals compares them; a
// first letter that differs in more than case tells at once.
bool classNamed(const HctClassRecord& record, std::string_view name) {
  const char first = name.empty() ? '\0' : name[0];
  if ((record.dxfName[0] | 0x20) != (first | 0x20)) return false;
  return hctNameEqualsNoCase(std::string_view(record.dxfName, strnlen(record.dxfName, sizeof record.dxfName)), name);
}

}  // namespace

int hctFindClassByName(HctDrawing* drawing, const char* dxfName, HctClassRecord* out) {
  if (drawing == nullptr || dxfName == nullptr) return 0;
  const std::string_view name(dxfName);
  for (HctListNode* node = hctListHead(drawing->classes); node != nullptr; node = node->next) {
    const HctClassRecord* record = recordOf<HctClassRecord>(node);
    if (classNamed(*record, name)) {
      if (out != nullptr) *out = *record;
      return 1;
    }
  }
  return 0;
}

int hctUpdateClass(HctDrawing* drawing, const HctClassRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  HctListNode* node = classNode(drawing, record->classNumber);
  if (node == nullptr) return 0;
  HctClassRecord* stored = recordOf<HctClassRecord>(node);
  *stored = *record;
  bound(*stored);
  return 1;
}

int32_t hctClassCount(const HctDrawing* drawing) { return drawing ? hctListCount(drawing->classes) : 0; }

int hctAppendClass(HctDrawing* drawing, const HctClassRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  HctClassRecord copy = *record;
  bound(copy);
  if (hctListAppendCopy(&copy, sizeof copy, drawing->classes) == nullptr) {
    hctSetLastError(kHctErrRecordMemory);
    return 0;
  }
  return 1;
}

uint16_t hctClassNumberAfter(uint16_t largest) {
  if (largest < kHctFirstClassNumber) return kHctFirstClassNumber;
  return largest == UINT16_MAX ? 0 : static_cast<uint16_t>(largest + 1);
}

uint16_t hctNextClassNumber(HctDrawing* drawing) { return hctSurveyClasses(drawing).nextNumber; }

HctClassSurvey hctSurveyClasses(const HctDrawing* drawing) {
  HctClassSurvey survey{};
  survey.nextNumber = kHctFirstClassNumber;
  if (drawing == nullptr) return survey;
  uint16_t largest = 0;
  for (HctListNode* node = hctListHead(drawing->classes); node != nullptr; node = node->next) {
    const HctClassRecord* present = recordOf<HctClassRecord>(node);
    const int16_t known =
        hctKnownClassOfName(std::string_view(present->dxfName, strnlen(present->dxfName, sizeof present->dxfName)));
    if (known >= 0) survey.named[known] = true;
    largest = std::max(largest, present->classNumber);
  }
  survey.nextNumber = hctClassNumberAfter(largest);
  return survey;
}

int hctClassNameByNumber(HctDrawing* drawing, uint16_t number, char* text, size_t capacity) {
  if (drawing == nullptr || text == nullptr || capacity == 0) return 0;
  HctListNode* node = classNode(drawing, number);
  if (node == nullptr) return 0;
  const HctClassRecord* record = recordOf<HctClassRecord>(node);
  char name[sizeof record->dxfName];
  std::memcpy(name, record->dxfName, sizeof name);
  hctTerminateField(name, sizeof name);
  hctCopyText(text, capacity, name);
  return 1;
}

int32_t hctAddClass(HctDrawing* drawing, const char* dxfName, const char* className, const char* appName,
                    uint16_t proxyFlags, uint8_t wasProxy, int16_t itemClassId) {
  if (drawing == nullptr || dxfName == nullptr) return 0;
  // One walk of the classes looks for the name and the largest number.
  const std::string_view name(dxfName);
  uint16_t largest = 0;
  for (HctListNode* node = hctListHead(drawing->classes); node != nullptr; node = node->next) {
    const HctClassRecord* present = recordOf<HctClassRecord>(node);
    if (classNamed(*present, name)) return 1;
    largest = std::max(largest, present->classNumber);
  }
  const uint16_t number = hctClassNumberAfter(largest);
  return hctAppendNewClass(drawing, number, dxfName, className, appName, proxyFlags, wasProxy, itemClassId);
}

int32_t hctAppendNewClass(HctDrawing* drawing, uint16_t number, const char* dxfName, const char* className,
                          const char* appName, uint16_t proxyFlags, uint8_t wasProxy, int16_t itemClassId) {
  if (drawing == nullptr || dxfName == nullptr || number == 0) return 0;
  HctClassRecord record{};
  record.classNumber = number;
  hctCopyText(record.dxfName, sizeof record.dxfName, dxfName);
  hctCopyText(record.className, sizeof record.className, className);
  hctCopyText(record.appName, sizeof record.appName, appName);
  record.proxyFlags = proxyFlags;
  record.wasProxy = wasProxy;
  record.itemClassId = itemClassId;
  if (!hctAppendClass(drawing, &record)) return 0;
  hctSetClassNumber(drawing, record.dxfName, record.classNumber);
  return record.classNumber;
}

void hctClearClassProxyBit(HctDrawing* drawing, uint16_t classNumber) {
  if (drawing == nullptr || classNumber == 0) return;
  if (HctListNode* node = classNode(drawing, classNumber); node != nullptr)
    recordOf<HctClassRecord>(node)->proxyFlags &= static_cast<uint16_t>(~kHctClassProxyBit);
}

// --- Defaults of new records ----------------------------------------------------------------------

void hctInitLayerRecord(HctDrawing* drawing, HctLayerRecord* record) {
  if (record == nullptr) return;
  *record = HctLayerRecord{};
  record->xrefIndex = -1;
  record->colour = 7;
  record->plotFlag = 1;
  record->lineWeight = kHctLineWeightDefault;
  if (drawing == nullptr) return;
  record->owner = drawing;
  record->ownerAgain = drawing;
  if (HctListNode* first = hctListHead(drawing->linetypes); first != nullptr)
    record->linetype = recordOf<HctLinetypeRecord>(first)->handle;
  hctFindPlotStyleName(drawing, "Normal", &record->plotStyle);
}

void hctInitLinetypeRecord(HctLinetypeRecord* record) {
  if (record == nullptr) return;
  *record = HctLinetypeRecord{};
  record->xrefIndex = -1;
  record->alignment = 'A';
}

void hctInitRecordDefaults(HctTextStyleRecord* record) {
  if (record == nullptr) return;
  *record = HctTextStyleRecord{};
  record->xrefIndex = -1;
  record->widthFactor = 1.0;
}

void hctInitDimStyleRecord(HctDrawing* drawing, HctDimStyleRecord* record) {
  if (record == nullptr) return;
  HctDimStyleRecord& r = *record;
  r = HctDimStyleRecord{};
  r.xrefIndex = -1;
  r.dimasz = 0.18;
  r.dimcen = 0.09;
  r.dimdli = 0.38;
  r.dimexe = 0.18;
  r.dimexo = 0.0625;
  r.dimgap = 0.09;
  r.dimtxt = 0.18;
  r.dimscale = 1.0;
  r.dimlfac = 1.0;
  r.dimtfac = 1.0;
  r.dimaltf = 25.4;
  r.dimaltd = 2;
  r.dimalttd = 2;
  r.dimaltu = 2;
  r.dimdec = 4;
  r.dimtdec = 4;
  r.dimfit = 3;
  r.dimtolj = 1;
  r.dimlunit = 2;
  r.dimdsep = '.';
  r.dimtih = 1;
  r.dimtoh = 1;
  r.dimlwd = kHctLineWeightByBlock;
  r.dimlwe = kHctLineWeightByBlock;
  if (drawing == nullptr) return;
  if (!hctFindTextStyleByName(drawing, "STANDARD", &r.dimtxsty)) {
    if (HctListNode* first = hctListHead(drawing->textStyles); first != nullptr)
      r.dimtxsty = recordOf<HctTextStyleRecord>(first)->handle;
  }
}

void hctInitAppIdRecord(HctAppIdRecord* record) {
  if (record == nullptr) return;
  *record = HctAppIdRecord{};
  record->xrefIndex = -1;
}

void hctInitUcsRecord(HctUcsRecord* record) {
  if (record == nullptr) return;
  *record = HctUcsRecord{};
  record->xrefIndex = -1;
}

void hctInitViewRecord(HctViewRecord* record) {
  if (record == nullptr) return;
  *record = HctViewRecord{};
  record->viewDirection = {0.0, 0.0, 1.0};
  record->viewHeight = 1.0;
  record->viewWidth = 1.0;
  record->lensLength = 50.0;
  record->ucsXAxis = {1.0, 0.0, 0.0};
  record->ucsYAxis = {0.0, 1.0, 0.0};
}

void hctInitVportRecord(HctVportRecord* record) {
  if (record == nullptr) return;
  HctVportRecord& r = *record;
  r = HctVportRecord{};
  r.xrefIndex = -1;
  r.upperRight = {1.0, 1.0};
  r.snapSpacing = {1.0, 1.0};
  r.viewCenter = {6.21, 9.02};
  r.viewHeight = 18.04;
  r.aspectRatio = 0.688564;
  r.viewDirection = {0.0, 0.0, 1.0};
  r.lensLength = 50.0;
  r.circleZoom = 100;
  r.fastZoom = 1;
  r.ucsIcon = 1;
  r.ucsXAxis = {1.0, 0.0, 0.0};
  r.ucsYAxis = {0.0, 1.0, 0.0};
}

void hctInitBlockRecord(HctBlockRecord* record) {
  if (record == nullptr) return;
  *record = HctBlockRecord{};
  record->xrefIndex = -1;
}

// --- Freeing --------------------------------------------------------------------------------------

void hctFreeLayers(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctLayerRecord>(&drawing->layers, &drawing->layerNames);
}
void hctFreeLinetypes(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctLinetypeRecord>(&drawing->linetypes, &drawing->linetypeNames);
}
void hctFreeTextStyles(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctTextStyleRecord>(&drawing->textStyles, &drawing->textStyleNames);
}
void hctFreeDimStyles(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctDimStyleRecord>(&drawing->dimStyles, &drawing->dimStyleNames);
}
void hctFreeAppIds(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctAppIdRecord>(&drawing->appIds, &drawing->appIdNames);
}
void hctFreeVports(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctVportRecord>(&drawing->vports, &drawing->vportNames);
}
void hctFreeViews(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctViewRecord>(&drawing->views, &drawing->viewNames);
}
void hctFreeUcsTable(HctDrawing* drawing) {
  if (drawing != nullptr) freeTable<HctUcsRecord>(&drawing->ucsTable, &drawing->ucsNames);
}

void hctFreeClasses(HctDrawing* drawing) {
  if (drawing == nullptr) return;
  hctListFree(drawing->classes);
  drawing->classes = nullptr;
}

void hctFreeViewportIndex(HctDrawing* drawing) {
  if (drawing == nullptr) return;
  hctListFree(drawing->viewportIndex);
  drawing->viewportIndex = nullptr;
}

void hctFreeVpEntHeaders(HctDrawing* drawing) {
  if (drawing == nullptr) return;
  hctListFree(drawing->vpEntHeaders);
  drawing->vpEntHeaders = nullptr;
}

void hctFreeBlockRecordBlobs(HctBlockRecord* record) {
  freeCommonBlobs(record);
  hctReleaseBlob(&record->preview);
  hctReleaseBlob(&record->inserts);
}

void hctFreeBlocks(HctDrawing* drawing) {
  hctFreeBlockNameIndex(drawing);
  hctNoteBlockTableWrite(drawing);
  if (drawing == nullptr || drawing->blocks == nullptr) return;
  for (HctListNode* node = hctListHead(drawing->blocks); node != nullptr; node = node->next) {
    HctBlockRecord* block = recordOf<HctBlockRecord>(node);
    hctFreeBlockRecordBlobs(block);
    // The two space lists belong to the drawing, which frees them itself.
    if (block->entities != drawing->modelSpace && block->entities != drawing->paperSpace) {
      hctFreeEntityList(drawing, block->entities);
      hctListFree(block->entities);
    }
    block->entities = nullptr;
  }
  hctListFree(drawing->blocks);
  drawing->blocks = nullptr;
}
