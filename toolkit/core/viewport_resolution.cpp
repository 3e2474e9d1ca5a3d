#include "toolkit/core/entity_records.h"
#include "toolkit/core/viewport_resolution.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/list.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/core/runtime.h"

namespace {

constexpr int16_t kFirstR13Version = 5;
constexpr int16_t kSheetNumber = 1;

HctViewportIndexEntry* entryOf(HctListNode* node) {
  return reinterpret_cast<HctViewportIndexEntry*>(hctNodePayload(node));
}

// The viewport-entity list's nodes sorted by entity handle, so that each header finds its
// entry without a walk. Nodes are replaced as entities are written back.
struct IndexByHandle {
  HctListNode** nodes = nullptr;
  int32_t count = 0;
  IndexByHandle() = default;
  IndexByHandle(const IndexByHandle&) = delete;
  IndexByHandle& operator=(const IndexByHandle&) = delete;
  ~IndexByHandle() { hctSysFree(nodes); }

  // 1; 0 with fatal 2 on memory shortage.
  int build(HctList* index) {
    const int32_t listed = hctListCount(index);
    if (listed == 0) return 1;
    nodes = static_cast<HctListNode**>(hctSysMalloc(static_cast<size_t>(listed) * sizeof(HctListNode*)));
    if (nodes == nullptr) {
      hctReportFatal(2);
      return 0;
    }
    for (HctListNode* node = hctListHead(index); node != nullptr && count < listed; node = node->next)
      nodes[count++] = node;
    std::sort(nodes, nodes + count,
              [](HctListNode* a, HctListNode* b) { return entryOf(a)->entity < entryOf(b)->entity; });
    return 1;
  }

  // The slot holding the entry of entity, or null.
  HctListNode** find(const HctHandle& entity) {
    HctListNode** end = nodes + count;
    HctListNode** at = std::lower_bound(
        nodes, end, entity, [](HctListNode* node, const HctHandle& h) { return entryOf(node)->entity < h; });
    return at != end && entryOf(*at)->entity == entity ? at : nullptr;
  }
};

// The entry writing entity back made (the list's head or tail; else found by a walk).
HctListNode* newEntryOf(HctList* index, const HctHandle& entity) {
  for (HctListNode* node : {hctListTail(index), hctListHead(index)})
    if (node != nullptr && entryOf(node)->entity == entity) return node;
  for (HctListNode* node = hctListHead(index); node != nullptr; node = node->next)
    if (entryOf(node)->entity == entity) return node;
  return nullptr;
}

// What one resolution works with.
struct Resolution {
  HctDrawing* drawing = nullptr;
  IndexByHandle index;
  HctEntityData* data = nullptr;  // one entity's data (large: not on the stack)
  HctListNode** sheet = nullptr;  // the entry of header 1's entity
  ~Resolution() { hctSysFree(data); }
};

// Gives the entity of header k the header's fields and writes it back, its entry kept in
// its place in the list. 1 (also for a header passed over); 0 with the step's or the
// access layer's code.
int applyHeader(Resolution* r, const HctVpEntHdrRecord& record, int16_t k) {
  if (record.absent != 0 || hctHandleIsNull(record.viewportEntity)) return 1;
  HctListNode** slot = r->index.find(record.viewportEntity);
  if (slot == nullptr) return 1;  // names an entity the viewport-entity list lacks
  HctDrawing* d = r->drawing;
  HctEntityHeader header;
  hctSetLastError(kHctErrResolvingViewportEntities);
  if (hctReadEntityRecord(entryOf(*slot)->node, &header, r->data, nullptr) != 1) return 0;
  HctViewportData& v = r->data->viewport;
  v.on = record.on;
  v.chainPosition = record.chainPosition;
  v.xrefIndex = record.xrefIndex;
  v.absent = record.absent;
  v.vpEntHeader = record.handle;
  v.number = k;
  HctList* index = d->viewportIndex;
  HctListNode* successor = (*slot)->next;
  if (hctWriteEntity(d, d->paperSpace, header.handle, &header, r->data) != 1) return 0;
  HctListNode* fresh = newEntryOf(index, header.handle);
  if (fresh == nullptr) {
    hctSetLastError(kHctErrResolvingViewportEntities);
    return 0;
  }
  if (fresh != successor && fresh->next != successor) {
    HctListNode* chain = hctListUnlinkNode(index, fresh);
    if (chain != nullptr && hctListInsertBefore(index, successor, chain) < 1) hctListInsertAtEnd(index, chain);
  }
  *slot = fresh;
  if (k == kSheetNumber) r->sheet = slot;
  return 1;
}

// Header 1's entity leads the viewport-entity list.
void moveSheetFirst(Resolution* r) {
  if (r->sheet == nullptr) return;
  HctList* index = r->drawing->viewportIndex;
  HctListNode* node = *r->sheet;
  if (node == hctListHead(index)) return;
  HctListNode* chain = hctListUnlinkNode(index, node);
  if (chain != nullptr) hctListInsertFront(index, chain);
}

bool hasNothingToResolve(const HctDrawing* d) {
  return d->sourceFormat != kHctSourceDwg || d->versionIndex < kFirstR13Version || d->vpEntHeaderCount <= 0 ||
         d->readerTable == nullptr || d->readerTable->ops[kHctSlotBeginVpEntHeaders] == nullptr ||
         d->readerTable->ops[kHctSlotNextVpEntHeader] == nullptr;
}

// Slot 18 into record (cleared first). 1; 0 with the reader's code, else the step's.
int readHeader(HctDrawing* d, HctVpEntHdrRecord* record) {
  std::memset(record, 0, sizeof *record);
  if (d->readerTable->ops[kHctSlotNextVpEntHeader](d, record, nullptr, nullptr) == 1) return 1;
  if (hctGetLastError() == kHctErrNone) hctSetLastError(kHctErrResolvingViewportEntities);
  return 0;
}

}  // namespace

int hctResolveViewportEntities(HctDrawing* drawing) {
  if (drawing == nullptr) return 0;
  if (hasNothingToResolve(drawing)) return 1;
  hctSetLastError(kHctErrResolvingViewportEntities);
  if (drawing->readerTable->ops[kHctSlotBeginVpEntHeaders](drawing, nullptr, nullptr, nullptr) != 1) return 0;
  Resolution r;
  r.drawing = drawing;
  r.data = static_cast<HctEntityData*>(hctSysMalloc(sizeof(HctEntityData)));
  if (r.data == nullptr || r.index.build(drawing->viewportIndex) != 1) {
    if (r.data == nullptr) hctReportFatal(2);
    hctSetLastError(kHctErrResolvingViewportEntities);
    return 0;
  }
  HctVpEntHdrRecord record;
  if (readHeader(drawing, &record) != 1) return 0;  // the first record is passed over
  // Viewport numbers are 16-bit: headers past the last number are not read.
  const uint32_t count = std::min(static_cast<uint32_t>(drawing->vpEntHeaderCount), kHctMaxVpEntHeaderRecords);
  for (uint32_t k = 1; k < count; ++k) {
    hctSetLastError(kHctErrResolvingViewportEntities);
    if (readHeader(drawing, &record) != 1 || applyHeader(&r, record, static_cast<int16_t>(k)) != 1) return 0;
  }
  moveSheetFirst(&r);
  hctSetLastError(kHctErrNone);
  return 1;
}
