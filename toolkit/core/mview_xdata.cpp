// The "MVIEW" extended data of older drawings' viewports, turned into the viewports' own
// fields after loading.
#include "toolkit/core/detail/mview_xdata.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/detail/dictionary.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/group_item.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/xdata_item.h"

namespace {

constexpr int16_t kFirstR2000Version = 7;
constexpr double kTinyComponent = 1e-13;

// Status flag bits the block sets.
constexpr int32_t kViewModeBits = 0x1F;
constexpr int32_t kUcsIconOn = 0x20;
constexpr int32_t kUcsIconAtOrigin = 0x40;
constexpr int32_t kFastZoom = 0x80;
constexpr int32_t kSnapOn = 0x100;
constexpr int32_t kGridOn = 0x200;
constexpr int32_t kIsometricSnap = 0x400;
constexpr int32_t kHidePlot = 0x800;
constexpr int32_t kIsoPairTop = 0x1000;
constexpr int32_t kIsoPairRight = 0x2000;

void setFlag(HctViewportData* v, int32_t bit, bool on) {
  v->statusFlags = on ? (v->statusFlags | bit) : (v->statusFlags & ~bit);
}

HctPoint3d pointOf(const HctXdataItem& item) {
  return {item.value.point[0], item.value.point[1], item.value.point[2]};
}

double tinyToZero(double value) { return std::fabs(value) < kTinyComponent ? 0.0 : value; }

// One group of the block after its "MVIEW" text: the group code, the brace a 1002 group
// must hold, and what the value sets (null: checked only).
using ApplyGroup = void (*)(const HctXdataItem& item, HctViewportData* v);
struct MviewGroup {
  int16_t code;
  char brace;
  ApplyGroup apply;
};

// The published R12 viewport layout, up to the opening brace of the frozen-layer list.
constexpr MviewGroup kMviewLayout[] = {
    {1002, '{', nullptr},
    {1070, 0, nullptr},  // layout version (16)
    {1010, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->viewTarget = pointOf(i); }},
    {1010, 0,
     +[](const HctXdataItem& i, HctViewportData* v) {
       const HctPoint3d p = pointOf(i);
       v->viewDirection = {tinyToZero(p.x), tinyToZero(p.y), tinyToZero(p.z)};
     }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->twistAngle = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->viewHeight = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->viewCenter.x = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->viewCenter.y = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->lensLength = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->frontClip = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->backClip = i.value.real; }},
    {1070, 0,
     +[](const HctXdataItem& i, HctViewportData* v) {
       v->statusFlags = (v->statusFlags & ~kViewModeBits) | (i.value.int16 & kViewModeBits);
     }},
    {1070, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->circleZoom = i.value.int16; }},
    {1070, 0, +[](const HctXdataItem& i, HctViewportData* v) { setFlag(v, kFastZoom, i.value.int16 != 0); }},
    {1070, 0,
     +[](const HctXdataItem& i, HctViewportData* v) {
       setFlag(v, kUcsIconOn, (i.value.int16 & 1) != 0);
       setFlag(v, kUcsIconAtOrigin, (i.value.int16 & 2) != 0);
     }},
    {1070, 0, +[](const HctXdataItem& i, HctViewportData* v) { setFlag(v, kSnapOn, i.value.int16 != 0); }},
    {1070, 0, +[](const HctXdataItem& i, HctViewportData* v) { setFlag(v, kGridOn, i.value.int16 != 0); }},
    {1070, 0, +[](const HctXdataItem& i, HctViewportData* v) { setFlag(v, kIsometricSnap, i.value.int16 != 0); }},
    {1070, 0,
     +[](const HctXdataItem& i, HctViewportData* v) {
       setFlag(v, kIsoPairTop, i.value.int16 == 1);
       setFlag(v, kIsoPairRight, i.value.int16 == 2);
     }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->snapAngle = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->snapBase.x = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->snapBase.y = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->snapSpacing.x = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->snapSpacing.y = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->gridSpacing.x = i.value.real; }},
    {1040, 0, +[](const HctXdataItem& i, HctViewportData* v) { v->gridSpacing.y = i.value.real; }},
    {1070, 0, +[](const HctXdataItem& i, HctViewportData* v) { setFlag(v, kHidePlot, i.value.int16 != 0); }},
    {1002, '{', nullptr},  // the frozen-layer list: 1003 items, then "}", then the block's "}"
};

using Items = std::vector<HctXdataItem>;

bool isBrace(const HctXdataItem& item, char brace) { return item.code == 1002 && item.value.brace == brace; }

bool isMviewText(const HctXdataItem& item) {
  return item.code == 1000 && std::strcmp(item.value.text, "MVIEW") == 0;
}

// The entity's extended data as items; false when the blob cannot be read whole.
bool readItems(HctBlob* blob, Items* items) {
  HctStream* stream = hctStreamOpenRead(blob);
  if (stream == nullptr) return false;
  const int32_t size = hctBlobSize(blob);
  HctXdataItem item{};
  bool ok = true;
  while (ok && hctStreamTell(stream) < size) {
    ok = hctReadXdataItem(stream, &item) == 1;
    if (ok) items->push_back(item);
  }
  hctStreamFree(stream);
  return ok;
}

// Where the "MVIEW" block lies in the items: marker is the application's 1001 item, begin
// the "MVIEW" text, end the item after the block's closing brace.
struct BlockSpan {
  size_t marker;
  size_t begin;
  size_t end;
};

// An application marker that names "ACAD": its handle is the "ACAD" application id, or
// null when the name was not found in the table (the "MVIEW" text marks the block then).
bool namesAcad(const HctXdataItem& item, const HctHandle& acad) {
  return item.code == 1001 && (item.value.handle == acad || hctHandleIsNull(item.value.handle));
}

// The first "MVIEW" text inside an "ACAD" application's items. false when there is none.
bool findBlock(const Items& items, const HctHandle& acad, BlockSpan* span) {
  bool inAcad = false;
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k].code == 1001) {
      inAcad = namesAcad(items[k], acad);
      span->marker = k;
    } else if (inAcad && isMviewText(items[k])) {
      span->begin = k;
      return true;
    }
  }
  return false;
}

// Applies the block that starts at span->begin to v and collects its layer references;
// sets span->end. false for a damaged block (v is then partly changed: the caller's copy).
bool readBlock(const Items& items, BlockSpan* span, HctViewportData* v, std::vector<HctHandle>* layers) {
  size_t k = span->begin + 1;
  for (const MviewGroup& group : kMviewLayout) {
    if (k >= items.size() || items[k].code != group.code) return false;
    if (group.code == 1002 && !isBrace(items[k], group.brace)) return false;
    if (group.apply != nullptr) group.apply(items[k], v);
    ++k;
  }
  for (; k < items.size() && items[k].code == 1003; ++k) layers->push_back(items[k].value.handle);
  if (k + 1 >= items.size() || !isBrace(items[k], '}') || !isBrace(items[k + 1], '}')) return false;
  span->end = k + 2;
  return true;
}

// A new blob holding what write (bool (HctStream*)) puts into it. false on memory
// shortage, with nothing left behind.
template <class Write>
bool newBlob(Write write, HctBlob** out) {
  *out = nullptr;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
  bool ok = stream != nullptr && write(stream);
  if (stream != nullptr && hctStreamClose(stream) != 1) ok = false;
  if (!ok) {
    hctBlobFree(blob);
    return false;
  }
  *out = blob;
  return true;
}

// Writes items into a new blob; *out is null when there are none. false on memory
// shortage.
bool writeItems(Items& items, HctBlob** out) {
  *out = nullptr;
  if (items.empty()) return true;
  return newBlob(
      [&items](HctStream* stream) {
        for (HctXdataItem& item : items)
          if (hctWriteXdataItem(stream, &item) != 1) return false;
        return true;
      },
      out);
}

// The extended data without the block: the items before it and after it. The "ACAD"
// marker goes too when the application is left with no items of its own.
Items remainingItems(const Items& items, const BlockSpan& span) {
  const bool acadKeepsItems =
      span.begin > span.marker + 1 || (span.end < items.size() && items[span.end].code != 1001);
  Items kept(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(acadKeepsItems ? span.begin : span.marker));
  kept.insert(kept.end(), items.begin() + static_cast<std::ptrdiff_t>(span.end), items.end());
  return kept;
}

// The referenced layers that exist, as a blob of handles (null when none); false on
// memory shortage.
bool frozenLayerBlob(HctDrawing* drawing, const std::vector<HctHandle>& layers, HctBlob** out, int32_t* count) {
  *out = nullptr;
  *count = 0;
  auto record = std::make_unique<HctLayerRecord>();
  std::vector<HctHandle> found;
  const int32_t error = hctGetLastError();
  for (const HctHandle& layer : layers)
    if (!hctHandleIsNull(layer) && hctGetLayerByHandle(drawing, layer, record.get()) == 1) found.push_back(layer);
  hctSetLastError(error);  // a handle that names no layer is dropped, not an error
  if (found.empty()) return true;
  const bool ok = newBlob(
      [&found](HctStream* stream) {
        for (const HctHandle& layer : found)
          if (hctStreamWrite(stream, layer.bytes, sizeof layer.bytes) != 1) return false;
        return true;
      },
      out);
  if (ok) *count = static_cast<int32_t>(found.size());
  return ok;
}

// True when the entity's extension dictionary holds the round-trip record whose
// "NEWVIEWCONTROL" section says the viewport is off (280 with the low bit set). Only the
// group-item form of text drawings is read; older drawings have no such record.
bool roundTripSaysOff(HctDrawing* drawing, const HctEntityHeader& header) {
  if (drawing->sourceFormat == kHctSourceDwg || hctHandleIsNull(header.extensionDictionary)) return false;
  const int32_t error = hctGetLastError();
  auto object = std::make_unique<HctObjectRecord>();
  HctHandle record = kHctNullHandle;
  const uint16_t xrecordClass = drawing->classNumbers.numbers[kHctClassXrecord];
  const bool found = hctPeekObject(drawing, header.extensionDictionary, object.get()) == 1 &&
                     object->type == kHctObjDictionary &&
                     hctDictionaryFind(drawing, &object->data.dictionary, "ACAD_XREC_ROUNDTRIP", &record) == 1 &&
                     hctPeekObject(drawing, record, object.get()) == 1 && xrecordClass != 0 &&
                     object->type == xrecordClass;
  hctSetLastError(error);
  HctStream* stream = found ? hctStreamOpenRead(object->data.xrecord.data) : nullptr;
  if (stream == nullptr) return false;
  auto item = std::make_unique<HctGroupItem>();
  bool section = false, sectionSeen = false, valueSeen = false, off = false;
  while (!off && hctReadGroupItem(stream, item.get()) == 1) {
    if (section && item->code == 280) {
      valueSeen = true;
      off = (item->value.int16 & 1) != 0;
    }
    section = item->code == 102 && std::strcmp(item->value.text, "NEWVIEWCONTROL") == 0;
    sectionSeen = sectionSeen || section;
  }
  hctStreamFree(stream);
  hctSetLastError(error);
  // The text reader keeps a record's 280 group as its cloning flag, not as an item. Before
  // R2000 records have no cloning flag, and 280 appears only in this section.
  if (sectionSeen && !valueSeen) off = (object->data.xrecord.cloning & 1) != 0;
  return off;
}

// A viewport entity to convert: its list and handle.
struct Target {
  HctList* list;
  HctHandle handle;
};

void collectViewports(HctList* list, std::vector<Target>* targets) {
  auto header = std::make_unique<HctEntityHeader>();
  if (list == nullptr || hctRewindEntities(list) != 1) return;
  while (hctNextEntity(list, header.get(), nullptr) == 1)
    if (header->type == kHctEntViewport && header->xdata != nullptr) targets->push_back({list, header->handle});
}

// Every viewport with extended data, in the space lists and in the block lists.
std::vector<Target> viewportsWithXdata(HctDrawing* drawing) {
  std::vector<Target> targets;
  std::vector<HctList*> lists{drawing->modelSpace, drawing->paperSpace};
  auto block = std::make_unique<HctBlockRecord>();
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, block.get()) == 1)
    if (block->entities != drawing->modelSpace && block->entities != drawing->paperSpace)
      lists.push_back(block->entities);
  for (HctList* list : lists) collectViewports(list, &targets);
  return targets;
}

enum class Outcome { kConverted, kLeft, kFailed };

// Converts one viewport entity.
Outcome convertViewport(HctDrawing* drawing, const Target& target, const HctHandle& acad) {
  auto header = std::make_unique<HctEntityHeader>();
  auto data = std::make_unique<HctEntityData>();
  if (hctGetEntityByHandle(drawing, target.list, target.handle, header.get(), data.get()) != 1 ||
      header->type != kHctEntViewport)
    return Outcome::kLeft;
  Items items;
  BlockSpan span{};
  std::vector<HctHandle> layers;
  HctViewportData viewport = data->viewport;
  if (!readItems(header->xdata, &items) || !findBlock(items, acad, &span) ||
      !readBlock(items, &span, &viewport, &layers))
    return Outcome::kLeft;
  if (roundTripSaysOff(drawing, *header)) viewport.statusFlags |= kHctViewportOff;
  Items kept = remainingItems(items, span);
  HctBlob* xdata = nullptr;
  if (!frozenLayerBlob(drawing, layers, &viewport.frozenLayers, &viewport.frozenLayerCount))
    return Outcome::kFailed;
  if (!writeItems(kept, &xdata)) {
    hctBlobFree(viewport.frozenLayers);
    return Outcome::kFailed;
  }
  header->xdata = xdata;
  header->xdataSize = hctBlobSize(xdata);
  data->viewport = viewport;
  if (hctWriteEntity(drawing, target.list, target.handle, header.get(), data.get()) == 1) return Outcome::kConverted;
  hctBlobFree(xdata);  // the stored entity keeps its old blobs
  hctBlobFree(viewport.frozenLayers);
  return Outcome::kFailed;
}

}  // namespace

int hctConvertMviewXdata(HctDrawing* drawing) {
  if (drawing == nullptr || drawing->versionIndex >= kFirstR2000Version) return 1;
  const int32_t error = hctGetLastError();
  HctHandle acad = kHctNullHandle;
  if (hctFindAppIdByName(drawing, "ACAD", &acad) != 1) acad = kHctNullHandle;
  hctSetLastError(error);
  for (const Target& target : viewportsWithXdata(drawing)) {
    if (convertViewport(drawing, target, acad) == Outcome::kFailed) {
      if (hctGetLastError() == error) hctSetLastError(kHctErrReplaceEntityAdd);
      return 0;
    }
  }
  hctSetLastError(error);
  return 1;
}
