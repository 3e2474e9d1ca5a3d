#include "toolkit/core/object_access.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/list.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/table_access.h"

namespace {


// The object classes the toolkit decodes, with the size of their type data.
struct ObjectClass {
  HctKnownClass known;
  size_t size;
};

constexpr ObjectClass kObjectClasses[] = {
    {kHctClassXrecord, sizeof(HctXrecordData)},
    {kHctClassDimAssoc, sizeof(HctDimAssocData)},
    {kHctClassIdBuffer, sizeof(HctIdBufferData)},
    {kHctClassDictionaryVar, sizeof(HctDictionaryVarData)},
    {kHctClassImageDef, sizeof(HctImageDefData)},
    {kHctClassImageDefReactor, sizeof(HctImageDefReactorData)},
    {kHctClassLayerIndex, sizeof(HctLayerIndexData)},
    {kHctClassObjectPtr, sizeof(HctObjectPtrData)},
    {kHctClassRasterVariables, sizeof(HctRasterVariablesData)},
    {kHctClassSortEntsTable, sizeof(HctSortEntsTableData)},
    {kHctClassSpatialFilter, sizeof(HctSpatialFilterData)},
    {kHctClassSpatialIndex, sizeof(HctSpatialIndexData)},
    {kHctClassDictionaryWithDefault, sizeof(HctDictionaryWithDefaultData)},
    {kHctClassPlaceholder, 0},
    {kHctClassLayout, sizeof(HctLayoutData)},
    {kHctClassPlotSettings, sizeof(HctPlotSettingsData)},
    {kHctClassVbaProject, sizeof(HctVbaProjectData)},
    {kHctClassWipeoutVariables, sizeof(HctWipeoutVariablesData)},
};

// The decoded object class of a type code under the class numbers: the first whose number
// it is; null for fixed and unknown types.
const ObjectClass* decodedClassIn(const HctClassNumbers& classes, int type) {
  if (type <= 0) return nullptr;
  for (const ObjectClass& c : kObjectClasses)
    if (classes.numbers[c.known] == type) return &c;
  return nullptr;
}

// The known object class of a type code under the class numbers; -1 for fixed and
// unknown types.
int knownClassIn(const HctClassNumbers& classes, int type) {
  const ObjectClass* decoded = decodedClassIn(classes, type);
  return decoded != nullptr ? decoded->known : -1;
}

// The size of the type data of a fixed type that has some; 0 for every other type.
size_t fixedDataSize(int type) {
  switch (type) {
    case kHctObjDictionary: return sizeof(HctDictionaryData);
    case kHctObjMlineStyle: return sizeof(HctMlineStyleData);
    case kHctObjGroup: return sizeof(HctGroupData);
    default: return 0;
  }
}

// The size of the type data of a type code that is no such fixed type, whose decoded class
// is decoded.
size_t classDataSize(const ObjectClass* decoded) {
  return decoded != nullptr ? decoded->size : sizeof(HctProxyObjectData);
}


bool isClass(const HctDrawing* drawing, int type, HctKnownClass known) {
  return type > 0 && drawing != nullptr && drawing->classNumbers.numbers[known] == type;
}

void fillPlotSettings(HctPlotSettingsData* p) {
  *p = HctPlotSettingsData{};
  p->realWorldUnits = 1.0;
  p->drawingUnits = 1.0;
  p->scaleFactor = 1.0;
}

}  // namespace

size_t hctObjectDataSize(const HctDrawing* drawing, int type) {
  static const HctClassNumbers kNoClasses{};
  return hctObjectDataSizeByClasses(drawing != nullptr ? drawing->classNumbers : kNoClasses, type);
}

size_t hctObjectDataSizeByClasses(const HctClassNumbers& classes, int type) {
  const size_t fixed = fixedDataSize(type);
  return fixed != 0 ? fixed : classDataSize(decodedClassIn(classes, type));
}

int hctRewindObjects(HctDrawing* drawing) {
  if (drawing == nullptr) return 0;
  hctListRewind(drawing->objects);
  return 1;
}

int hctNextObject(HctDrawing* drawing, HctObjectRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  return hctListReadNext(drawing->objects, record, sizeof *record) == 1 ? 1 : 0;
}

int hctGetObjectByHandle(HctDrawing* drawing, const HctHandle& handle, HctObjectRecord* record) {
  if (drawing == nullptr) return 0;
  HctListNode* node = hctNodeInList(drawing, drawing->objects, handle, false);
  if (node == nullptr) return 0;
  hctListSetCursor(drawing->objects, node);
  return hctNextObject(drawing, record);
}

int hctAddObject(HctDrawing* drawing, const HctObjectRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  // One walk of the decoded classes gives the size and whether the type is one of them.
  const ObjectClass* decoded = decodedClassIn(drawing->classNumbers, record->type);
  const size_t fixed = fixedDataSize(record->type);
  const size_t size = kHctObjectHeaderSize + (fixed != 0 ? fixed : classDataSize(decoded));
  if (hctStoreRecord(drawing, record->handle, record, size, drawing->objects, -2, nullptr) == nullptr) return 0;
  if (decoded != nullptr) hctClearClassProxyBit(drawing, static_cast<uint16_t>(record->type));
  hctSetLastError(kHctErrNone);
  return 1;
}

int hctUpdateObject(HctDrawing* drawing, const HctObjectRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  HctListNode* node = hctNodeInList(drawing, drawing->objects, record->handle, true);
  if (node == nullptr) return 0;
  auto* stored = reinterpret_cast<HctObjectRecord*>(hctNodePayload(node));
  if (stored->type != record->type) {
    hctSetLastError(kHctErrReplaceOtherType);
    return 0;
  }
  const size_t size = kHctObjectHeaderSize + hctObjectDataSize(drawing, record->type);
  std::memcpy(stored, record, size < hctNodePayloadSize(node) ? size : hctNodePayloadSize(node));
  hctSetLastError(kHctErrNone);
  return 1;
}

void hctFreeObjectData(HctDrawing* drawing, HctObjectRecord* record) {
  static const HctClassNumbers kNoClasses{};
  hctFreeObjectDataByClasses(drawing != nullptr ? drawing->classNumbers : kNoClasses, record);
}

void hctFreeObjectDataByClasses(const HctClassNumbers& classes, HctObjectRecord* record) {
  if (record == nullptr) return;
  hctReleaseBlob(&record->reactors);
  HctObjectData& d = record->data;
  const int type = record->type;
  switch (type) {
    case kHctObjDictionary: hctReleaseBlob(&d.dictionary.entries); return;
    case kHctObjMlineStyle: hctReleaseBlob(&d.mlineStyle.lines); return;
    case kHctObjGroup: hctReleaseBlob(&d.group.entities); return;
    default: break;
  }
  switch (knownClassIn(classes, type)) {
    case kHctClassXrecord: hctReleaseBlob(&d.xrecord.data); break;
    case kHctClassIdBuffer: hctReleaseBlob(&d.idBuffer.ids); break;
    case kHctClassImageDefReactor: hctReleaseBlob(&d.imageDefReactor.owner); break;
    case kHctClassObjectPtr: hctReleaseBlob(&d.objectPtr.data); break;
    case kHctClassLayerIndex:
      hctReleaseBlob(&d.layerIndex.entryNames);
      hctReleaseBlob(&d.layerIndex.entryHandles);
      break;
    case kHctClassSpatialIndex:
      hctReleaseBlob(&d.spatialIndex.data);
      hctReleaseBlob(&d.spatialIndex.trailingData);
      break;
    case kHctClassSortEntsTable:
      hctReleaseBlob(&d.sortEntsTable.sortHandles);
      hctReleaseBlob(&d.sortEntsTable.entityHandles);
      break;
    case kHctClassSpatialFilter: hctReleaseBlob(&d.spatialFilter.boundary); break;
    case kHctClassVbaProject: hctReleaseBlob(&d.vbaProject.data); break;
    case kHctClassDictionaryWithDefault: hctReleaseBlob(&d.dictionaryWithDefault.entries); break;
    case -1:
      hctReleaseBlob(&d.proxy.data);
      hctReleaseBlob(&d.proxy.handles);
      break;
    default: break;  // the other classes own no blobs
  }
}

void hctInitNewObject(HctDrawing* drawing, uint16_t type, HctObjectRecord* record) {
  if (record == nullptr) return;
  std::memset(record, 0, sizeof *record);
  record->type = type;
  HctObjectData& d = record->data;
  if (type == kHctObjMlineStyle) {
    d.mlineStyle.fillColour = 256;
    d.mlineStyle.startAngle = std::numbers::pi / 2;
    d.mlineStyle.endAngle = std::numbers::pi / 2;
    d.mlineStyle.lineCount = 2;
  } else if (type == kHctObjGroup) {
    d.group.selectable = 1;
  } else if (isClass(drawing, type, kHctClassLayout)) {
    fillPlotSettings(&d.layout.plotSettings);
  } else if (isClass(drawing, type, kHctClassPlotSettings)) {
    fillPlotSettings(&d.plotSettings);
  } else if (isClass(drawing, type, kHctClassWipeoutVariables)) {
    d.wipeoutVariables.displayFrame = 1;
  }
}

void hctFreeObjects(HctDrawing* drawing) {
  if (drawing == nullptr || drawing->objects == nullptr) return;
  for (HctListNode* node = hctListHead(drawing->objects); node != nullptr; node = node->next) {
    // The blobs are freed in place: the node holds at least the header (as stored).
    const size_t size = hctNodePayloadSize(node);
    if (size < kHctObjectHeaderSize) continue;
    auto* record = reinterpret_cast<HctObjectRecord*>(hctNodePayload(node));
    // A node whose size is not that of its type's layout (its class number changed after it
    // was stored) is not read as that layout: only its reactors are freed.
    if (size == kHctObjectHeaderSize + hctObjectDataSize(drawing, record->type)) hctFreeObjectData(drawing, record);
    else hctReleaseBlob(&record->reactors);
  }
  hctListFree(drawing->objects);
  drawing->objects = nullptr;
}

HctHandle hctFirstObjectOfType(HctDrawing* drawing, uint16_t type) {
  for (HctListNode* node = drawing ? hctListHead(drawing->objects) : nullptr; node != nullptr; node = node->next) {
    const auto* record = reinterpret_cast<const HctObjectRecord*>(hctNodePayload(node));
    if (record->type == type) return record->handle;
  }
  return kHctNullHandle;
}

int hctNextObjectOfType(HctDrawing* drawing, uint16_t type, HctObjectRecord* record) {
  if (drawing == nullptr || record == nullptr) return 0;
  constexpr size_t kTypeAt = offsetof(HctObjectRecord, type);
  for (HctListNode* node = hctListCursor(drawing->objects); node != nullptr; node = node->next) {
    // The type as the copy would hold it: the bytes a short node lacks read as zero.
    uint16_t stored = 0;
    const size_t size = hctNodePayloadSize(node);
    if (size > kTypeAt) std::memcpy(&stored, hctNodePayload(node) + kTypeAt, std::min(size - kTypeAt, sizeof stored));
    if (stored != type) continue;
    hctListSetCursor(drawing->objects, node);
    return hctNextObject(drawing, record);
  }
  hctListSetCursor(drawing->objects, nullptr);
  return 0;
}

int hctPeekObject(HctDrawing* drawing, const HctHandle& handle, HctObjectRecord* record) {
  return hctPeekObjectPart(drawing, handle, record, sizeof *record);
}

int hctPeekObjectPart(HctDrawing* drawing, const HctHandle& handle, HctObjectRecord* record, size_t length) {
  if (drawing == nullptr || record == nullptr) return 0;
  HctListNode* node = hctNodeInList(drawing, drawing->objects, handle, false);
  if (node == nullptr) return 0;
  if (length > sizeof *record) length = sizeof *record;
  const size_t size = hctNodePayloadSize(node);
  const size_t copied = size < length ? size : length;
  std::memcpy(record, hctNodePayload(node), copied);
  std::memset(reinterpret_cast<uint8_t*>(record) + copied, 0, length - copied);
  return 1;
}
