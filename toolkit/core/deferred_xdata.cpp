// Deferred extended-data references: recorded while the records are read, settled after
// loading.
#include "toolkit/core/deferred_xdata.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/kept_names.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_item.h"

namespace {

constexpr int16_t kRefApplication = 0;
constexpr int16_t kRefLayer = 1;
// How a deferred reference names its record.
constexpr int16_t kByName = 0;    // a name kept with the reference
constexpr int16_t kByHandle = 1;  // the handle the blob already holds

// The names of the record the drawing's load read last, waiting for its owner's handle; the
// list is made on first use. Null on memory shortage.
HctPendingXdata* pendingOf(HctDrawing* drawing) {
  if (drawing->pendingXdata == nullptr) drawing->pendingXdata = new (std::nothrow) HctPendingXdataList;
  return drawing->pendingXdata != nullptr ? &drawing->pendingXdata->references : nullptr;
}

void clearPending(HctDrawing* drawing) {
  if (drawing != nullptr && drawing->pendingXdata != nullptr) drawing->pendingXdata->references.clear();
}

// One deferred reference as the drawing's stream keeps it.
struct DeferredReference {
  int16_t owner = 0;
  int16_t kind = 0;
  int16_t form = kByName;
  HctHandle handle{};  // the owner's
  HctList* list = nullptr;
  int32_t offset = 0;
  std::string name;
};

// The blob being written and where its next item starts.
struct ItemSink {
  HctDrawing* drawing;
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
    HctPendingXdata* pending = pendingOf(s->drawing);
    if (pending == nullptr) return 0;
    pending->push_back({item->code == 1001 ? kRefApplication : kRefLayer, valueAt, std::string(name, length)});
  }
  return 1;
}

bool openDeferred(HctDrawing* drawing) {
  if (drawing->deferredStream != nullptr) return true;
  if (drawing->deferredBlob == nullptr) drawing->deferredBlob = hctBlobNew(kHctDefaultChunkSize);
  if (drawing->deferredBlob != nullptr) drawing->deferredStream = hctStreamOpenAppend(drawing->deferredBlob);
  return drawing->deferredStream != nullptr;
}

// Appends one reference to the drawing's stream. False when it cannot be written.
bool writeReference(HctDrawing* drawing, const DeferredReference& r) {
  HctStream* out = drawing->deferredStream;
  HctHandle copy = r.handle;
  const bool ok = hctStreamPutShort(out, r.owner) == 1 && hctStreamPutShort(out, r.kind) == 1 &&
                  hctStreamPutShort(out, r.form) == 1 && hctStreamWriteHandle(out, &copy) == 1 &&
                  hctStreamWrite(out, &r.list, sizeof r.list) == 1 && hctStreamPutLong(out, r.offset) == 1 &&
                  hctStreamPutShort(out, static_cast<int16_t>(r.name.size())) == 1 &&
                  hctStreamWrite(out, r.name.data(), r.name.size()) == 1;
  if (ok) ++drawing->deferredCount;
  return ok;
}

// Reads one deferred reference; false at the end or for a damaged entry.
bool readReference(HctStream* in, DeferredReference* r) {
  int16_t length = 0;
  if (hctStreamReadShort(in, &r->owner) != 1 || hctStreamReadShort(in, &r->kind) != 1 ||
      hctStreamReadShort(in, &r->form) != 1 || hctStreamReadHandle(in, &r->handle) != 1 ||
      hctStreamRead(in, &r->list, sizeof r->list) != 1 || hctStreamReadLong(in, &r->offset) != 1 ||
      hctStreamReadShort(in, &length) != 1)
    return false;
  // The name is read by its stored length, which must fit an item's value.
  if (length < 0 || length >= kHctXdataValueCapacity) return false;
  char name[kHctXdataValueCapacity];
  if (length > 0 && hctStreamRead(in, name, static_cast<size_t>(length)) != 1) return false;
  r->name.assign(name, static_cast<size_t>(length));
  return true;
}

// Stores references as deferred references of the owner. 1; 0 with 288.
int commit(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle, HctList* list,
           HctPendingXdata* references) {
  if (references->empty()) return 1;
  bool ok = openDeferred(drawing);
  for (const HctPendingXdataReference& p : *references) {
    if (!ok) break;
    ok = writeReference(drawing, {static_cast<int16_t>(owner), p.kind, kByName, handle, list, p.offset, p.name});
  }
  references->clear();
  if (!ok) hctSetLastError(kHctErrResolveEntityXdata);
  return ok ? 1 : 0;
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

// The 8-byte value stored at offset (the null handle when it cannot be read).
HctHandle handleAt(HctBlob* blob, int32_t offset) {
  HctStream* in = hctStreamOpenRead(blob);
  HctHandle value = kHctNullHandle;
  if (in == nullptr || hctStreamSeek(in, offset) != 1 || hctStreamReadHandle(in, &value) != 1) value = kHctNullHandle;
  hctStreamFree(in);
  return value;
}

// The rule every reference follows: the handle of the application id (kind 0) or layer
// (kind 1) it names, by name or by the handle it gives; the null handle when the drawing
// has no such record. Lookups may leave an error code.
HctHandle referencedRecord(HctDrawing* drawing, int16_t kind, int16_t form, const std::string& name,
                           const HctHandle& given) {
  HctHandle found = kHctNullHandle;
  if (form == kByName) {
    if (kind == kRefApplication) return hctFindAppIdByName(drawing, name.c_str(), &found) ? found : kHctNullHandle;
    if (hctFindLayerByName(drawing, name.c_str(), &found)) return found;
    // A layer's name too long for an item, kept shorter there than its record keeps it.
    char layer[kHctRecordNameCapacity];
    const bool again = hctKeepNameAgain(drawing, name.c_str(), layer, sizeof layer) == 1;
    return again && hctFindLayerByName(drawing, layer, &found) ? found : kHctNullHandle;
  }
  if (hctHandleIsNull(given)) return kHctNullHandle;
  if (kind == kRefApplication) {
    HctAppIdRecord application;
    return hctGetAppIdByHandle(drawing, given, &application) ? given : kHctNullHandle;
  }
  HctLayerRecord layer;
  return hctGetLayerByHandle(drawing, given, &layer) ? given : kHctNullHandle;
}

// Settles one reference in its record's blob.
void settle(HctDrawing* drawing, const DeferredReference& r) {
  if (r.owner < 0 || r.owner > static_cast<int16_t>(HctXdataOwner::entity)) return;
  if (r.kind != kRefApplication && r.kind != kRefLayer) return;
  HctBlob* blob = ownerBlob(drawing, static_cast<HctXdataOwner>(r.owner), r.handle, r.list);
  const int16_t code = r.kind == kRefApplication ? 1001 : 1003;
  if (blob == nullptr || !itemAt(blob, r.offset, code)) return;
  const HctHandle given = r.form == kByHandle ? handleAt(blob, r.offset) : kHctNullHandle;
  const HctHandle found = referencedRecord(drawing, r.kind, r.form, r.name, given);
  hctBlobWriteAt(blob, r.offset, &found, static_cast<int32_t>(sizeof found));
}

// Defers the handle references of every record of one table.
template <typename Record>
bool deferTable(HctDrawing* drawing, int (*rewind)(HctDrawing*), int (*next)(HctDrawing*, Record*)) {
  Record record;
  rewind(drawing);
  while (next(drawing, &record)) {
    if (hctDeferXdataHandles(drawing, hctXdataOwnerOf(&record), record.handle, record.xdata) != 1) return false;
  }
  return true;
}

}  // namespace

int hctRecordXdata(HctDrawing* drawing, HctBlob** out) {
  *out = nullptr;
  clearPending(drawing);
  const HctRecordXdataSource source = hctReaderHooks().recordXdata;
  if (source == nullptr) return 1;
  HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
  ItemSink sink{drawing, blob != nullptr ? hctStreamOpenWrite(blob) : nullptr, 0};
  bool ok = sink.stream != nullptr && source(drawing, takeItem, &sink) == 1;
  if (sink.stream != nullptr && hctStreamClose(sink.stream) != 1) ok = false;
  if (!ok || hctBlobSize(blob) == 0) {
    hctBlobFree(blob);
    clearPending(drawing);
    if (!ok) hctSetLastError(kHctErrResolveEntityXdata);
    return ok ? 1 : 0;
  }
  *out = blob;
  return 1;
}

int hctCommitXdataReferences(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle, HctList* list) {
  HctPendingXdata none;
  HctPendingXdata* pending = drawing != nullptr && drawing->pendingXdata != nullptr ? &drawing->pendingXdata->references : &none;
  return commit(drawing, owner, handle, list, pending);
}

void hctDropXdataReferences(HctDrawing* drawing) { clearPending(drawing); }

void hctTakeXdataReferences(HctDrawing* drawing, HctPendingXdata* out) {
  out->clear();
  if (drawing != nullptr && drawing->pendingXdata != nullptr) out->swap(drawing->pendingXdata->references);
}

void hctFreePendingXdata(HctDrawing* drawing) {
  delete drawing->pendingXdata;
  drawing->pendingXdata = nullptr;
}

int hctCommitTakenXdataReferences(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle,
                                  HctPendingXdata* references) {
  return commit(drawing, owner, handle, nullptr, references);
}

int hctDeferXdataHandles(HctDrawing* drawing, HctXdataOwner owner, const HctHandle& handle, HctBlob* xdata,
                         HctList* list) {
  if (xdata == nullptr) return 1;
  HctStream* in = hctStreamOpenRead(xdata);
  const int32_t size = hctBlobSize(xdata);
  bool ok = true;
  HctXdataItem item{};
  while (ok && in != nullptr && hctStreamTell(in) < size) {
    const int32_t valueAt = hctStreamTell(in) + 8;
    if (hctReadXdataItem(in, &item) != 1) break;
    if (item.code != 1001 && item.code != 1003) continue;
    const int16_t kind = item.code == 1001 ? kRefApplication : kRefLayer;
    ok = openDeferred(drawing) &&
         writeReference(drawing, {static_cast<int16_t>(owner), kind, kByHandle, handle, list, valueAt, {}});
  }
  hctStreamFree(in);
  if (!ok) hctSetLastError(kHctErrResolveEntityXdata);
  return ok ? 1 : 0;
}

int hctDeferTableXdataHandles(HctDrawing* drawing) {
  const bool ok = deferTable(drawing, hctRewindLinetypes, hctNextLinetype) &&
                  deferTable(drawing, hctRewindLayers, hctNextLayer) &&
                  deferTable(drawing, hctRewindTextStyles, hctNextTextStyle) &&
                  deferTable(drawing, hctRewindDimStyles, hctNextDimStyle) &&
                  deferTable(drawing, hctRewindAppIds, hctNextAppId) &&
                  deferTable(drawing, hctRewindBlocks, hctNextBlock) &&
                  deferTable(drawing, hctRewindViews, hctNextView) &&
                  deferTable(drawing, hctRewindUcs, hctNextUcs) &&
                  deferTable(drawing, hctRewindVports, hctNextVport);
  return ok ? 1 : 0;
}

void hctResolveDeferredXdata(HctDrawing* drawing) {
  hctFreePendingXdata(drawing);
  if (drawing->deferredStream != nullptr) {
    hctStreamClose(drawing->deferredStream);
    drawing->deferredStream = nullptr;
  }
  HctStream* in = drawing->deferredBlob != nullptr ? hctStreamOpenRead(drawing->deferredBlob) : nullptr;
  const int32_t error = hctGetLastError();
  DeferredReference reference;
  for (int32_t i = 0; in != nullptr && i < drawing->deferredCount; ++i) {
    if (!readReference(in, &reference)) break;
    settle(drawing, reference);
  }
  hctStreamFree(in);
  hctReleaseBlob(&drawing->deferredBlob);
  drawing->deferredCount = 0;
  hctSetLastError(error);  // a lookup's not-found code does not end the load
}
