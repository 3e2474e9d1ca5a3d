// Extended data of text drawings' records and their deferred application and layer
// references.
#include "toolkit/core/deferred_xdata.h"

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/context.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_item.h"

namespace {

constexpr int32_t kErrXdata = 288;
constexpr int16_t kRefApplication = 0;
constexpr int16_t kRefLayer = 1;

HctRecordXdataSource g_source = nullptr;

// A name of the record just read, waiting for its owner's handle. One load runs at a time.
struct PendingReference {
  int16_t kind;
  int32_t offset;  // of the item's 8-byte value in the record's blob
  std::string name;
};
std::vector<PendingReference> g_pending;

// The blob being written and where its next item starts.
struct ItemSink {
  HctStream* stream;
  int32_t size;
};

int takeItem(void* sink, HctXdataItem* item, const char* name) {
  auto* s = static_cast<ItemSink*>(sink);
  const bool named = name != nullptr && (item->code == 1001 || item->code == 1003);
  if (named) item->value.handle = kHctNullHandle;
  const int32_t valueAt = s->size + 8;
  if (hctWriteXdataItem(s->stream, item) != 1) return 0;
  s->size = valueAt + item->length;
  if (named && name[0] != '\0') {
    const size_t length = strnlen(name, kHctXdataValueCapacity - 1);
    g_pending.push_back({item->code == 1001 ? kRefApplication : kRefLayer, valueAt, std::string(name, length)});
  }
  return 1;
}

bool openDeferred(HctDrawing* drawing) {
  if (drawing->deferredStream != nullptr) return true;
  if (drawing->deferredBlob == nullptr) drawing->deferredBlob = hctBlobNew(kHctDefaultChunkSize);
  if (drawing->deferredBlob != nullptr) drawing->deferredStream = hctStreamOpenAppend(drawing->deferredBlob);
  return drawing->deferredStream != nullptr;
}

// The extended-data blob of the owner record, or null when it is gone.
HctBlob* ownerBlob(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle, HctList* list) {
#define OWNER_BLOB(kind, Record, get) \
  case HctXdataOwner::kind: {         \
    Record record;                    \
    return get(drawing, handle, &record) ? record.xdata : nullptr; \
  }
  switch (owner) {
    OWNER_BLOB(layer, HctLayerRecord, hctGetLayerByHandle)
    OWNER_BLOB(linetype, HctLinetypeRecord, hctGetLinetypeByHandle)
    OWNER_BLOB(textStyle, HctTextStyleRecord, hctGetTextStyleByHandle)
    OWNER_BLOB(dimStyle, HctDimStyleRecord, hctGetDimStyleByHandle)
    OWNER_BLOB(appId, HctAppIdRecord, hctGetAppIdByHandle)
    OWNER_BLOB(block, HctBlockRecord, hctGetBlockByHandle)
    OWNER_BLOB(view, HctViewRecord, hctGetViewByHandle)
    OWNER_BLOB(ucs, HctUcsRecord, hctGetUcsByHandle)
    OWNER_BLOB(vport, HctVportRecord, hctGetVportByHandle)
    case HctXdataOwner::entity: {
      HctEntityHeader header;
      return list != nullptr && hctGetEntityByHandle(drawing, list, handle, &header, nullptr) ? header.xdata : nullptr;
    }
  }
#undef OWNER_BLOB
  return nullptr;
}

// True when the blob still holds an item of the code right before offset.
bool itemAt(HctBlob* blob, int32_t offset, int16_t code) {
  if (offset < 8 || offset > hctBlobSize(blob) - 8) return false;
  HctStream* in = hctStreamOpenRead(blob);
  int16_t stored = 0;
  const bool ok = in != nullptr && hctStreamSeek(in, offset - 8) == 1 && hctStreamReadShort(in, &stored) == 1;
  hctStreamFree(in);
  return ok && stored == code;
}

// Reads one deferred reference; false at the end or for a damaged entry.
bool readReference(HctStream* in, int16_t* owner, int16_t* kind, HctHandle* handle, HctList** list, int32_t* offset,
                   char* name) {
  int16_t length = 0;
  if (hctStreamReadShort(in, owner) != 1 || hctStreamReadShort(in, kind) != 1 || hctStreamReadHandle(in, handle) != 1 ||
      hctStreamRead(in, list, sizeof *list) != 1 ||
      hctStreamReadLong(in, offset) != 1 || hctStreamReadShort(in, &length) != 1)
    return false;
  // The name is read by its stored length, which must fit the buffer.
  if (length < 0 || length >= kHctXdataValueCapacity || hctStreamRead(in, name, static_cast<size_t>(length)) != 1)
    return false;
  name[length] = '\0';
  return true;
}

}  // namespace

void hctRegisterRecordXdataSource(HctRecordXdataSource proc) { g_source = proc; }

HctRecordXdataSource hctRecordXdataSource() { return g_source; }

int hctRecordXdata(HctDrawing* drawing, HctBlob** out) {
  *out = nullptr;
  g_pending.clear();
  if (g_source == nullptr) return 1;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  ItemSink sink{blob != nullptr ? hctStreamOpenWrite(blob) : nullptr, 0};
  bool ok = sink.stream != nullptr && g_source(drawing, takeItem, &sink) == 1;
  if (sink.stream != nullptr && hctStreamClose(sink.stream) != 1) ok = false;
  if (!ok || hctBlobSize(blob) == 0) {
    hctBlobFree(blob);
    g_pending.clear();
    if (!ok) hctSetLastError(kErrXdata);
    return ok ? 1 : 0;
  }
  *out = blob;
  return 1;
}

int hctCommitXdataReferences(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle, HctList* list) {
  if (g_pending.empty()) return 1;
  bool ok = openDeferred(drawing);
  for (const PendingReference& p : g_pending) {
    if (!ok) break;
    HctHandle copy = handle;
    ok = hctStreamPutShort(drawing->deferredStream, static_cast<int16_t>(owner)) == 1 &&
         hctStreamPutShort(drawing->deferredStream, p.kind) == 1 &&
         hctStreamWriteHandle(drawing->deferredStream, &copy) == 1 &&
         hctStreamWrite(drawing->deferredStream, &list, sizeof list) == 1 &&
         hctStreamPutLong(drawing->deferredStream, p.offset) == 1 &&
         hctStreamPutShort(drawing->deferredStream, static_cast<int16_t>(p.name.size())) == 1 &&
         hctStreamWrite(drawing->deferredStream, p.name.data(), p.name.size()) == 1;
    if (ok) ++drawing->deferredCount;
  }
  g_pending.clear();
  if (!ok) hctSetLastError(kErrXdata);
  return ok ? 1 : 0;
}

void hctDropXdataReferences() { g_pending.clear(); }

void hctResolveDeferredXdata(HctDrawing* drawing) {
  g_pending.clear();
  if (drawing->deferredStream != nullptr) {
    hctStreamClose(drawing->deferredStream);
    drawing->deferredStream = nullptr;
  }
  HctStream* in = drawing->deferredBlob != nullptr ? hctStreamOpenRead(drawing->deferredBlob) : nullptr;
  const int32_t error = hctGetLastError();
  char name[kHctXdataValueCapacity];
  int16_t owner = 0, kind = 0;
  HctHandle handle;
  HctList* list = nullptr;
  int32_t offset = 0;
  for (int32_t i = 0; in != nullptr && i < drawing->deferredCount; ++i) {
    if (!readReference(in, &owner, &kind, &handle, &list, &offset, name)) break;
    if (owner < 0 || owner > static_cast<int16_t>(HctXdataOwner::entity)) continue;
    HctBlob* blob = ownerBlob(drawing, static_cast<HctXdataOwner>(owner), handle, list);
    const int16_t code = kind == kRefApplication ? 1001 : 1003;
    if (blob == nullptr || !itemAt(blob, offset, code)) continue;
    HctHandle found = kHctNullHandle;
    if (kind == kRefApplication ? !hctFindAppIdByName(drawing, name, &found) : !hctFindLayerByName(drawing, name, &found))
      found = kHctNullHandle;
    hctBlobWriteAt(blob, offset, &found, static_cast<int32_t>(sizeof found));
  }
  hctStreamFree(in);
  hctReleaseBlob(&drawing->deferredBlob);
  drawing->deferredCount = 0;
  hctSetLastError(error);  // a lookup's not-found code does not end the load
}
