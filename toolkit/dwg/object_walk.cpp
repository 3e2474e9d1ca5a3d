// The objects pass: the list of object handles still to read and the walk over it.
#include "toolkit/dwg/detail/object_walk.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/stream.h"
#include "toolkit/dwg/detail/entity_fields.h"
#include "toolkit/dwg/detail/object_start.h"

namespace {

// What the map walk needs to decide which handles go into the list.
struct ListBuild {
  HctObjectWalk* walk;
  const HctHandle* excluded;
  size_t excludedCount;
  const HctHandle* namedObjectDictionary;
  HctBlobOut* out;
};

bool isStored(const HctObjectWalk& walk, const HctHandle& handle) {
  return walk.stored != nullptr && walk.stored(handle, walk.user) != 0;
}

int listEntry(const HctHandle& handle, uint32_t, void* context) {
  auto* build = static_cast<ListBuild*>(context);
  if (hctHandleIsNull(handle) || handle == *build->namedObjectDictionary) return 1;
  for (size_t i = 0; i < build->excludedCount; ++i)
    if (handle == build->excluded[i]) return 1;
  if (isStored(*build->walk, handle)) return 1;
  build->out->bytes(handle.bytes, 8);
  ++build->walk->listed;
  return 1;
}

// The DWG type of the object at the file position, read from its first bytes without
// moving the file: after one size word (two when its bit 15 is set) a bit short. 0 when
// the bytes cannot be read.
uint16_t peekObjectType(HctDwgFile* dwg) {
  uint8_t bytes[7] = {};
  const size_t got = hctSysFpeek(bytes, sizeof bytes, dwg->file);
  if (got < 5) return 0;
  const size_t start = (bytes[1] & 0x80) != 0 ? 4 : 2;
  if (got < start + 1) return 0;
  HctBitReader reader;
  hctBitReaderOpenMemory(&reader, bytes + start, static_cast<uint32_t>(got - start));
  hctSetCurrentBitReader(&reader);
  const auto type = static_cast<uint16_t>(hctReadBitShort());
  const bool damaged = hctBitReaderDamaged() != 0;
  hctSetCurrentBitReader(nullptr);
  return damaged ? 0 : type;
}

void dropPending(HctObjectWalk* walk) {
  if (walk->hasPending != 0) hctFreeDecodedObject(walk->info, &walk->pending);
  walk->hasPending = 0;
  walk->pendingXdata = 0;
}

}  // namespace

int hctBeginObjectWalk(HctDwgFile* dwg, const HctHandle& namedObjectDictionary, const HctHandle* excluded,
                       size_t excludedCount, HctObjectWalk* walk) {
  hctStreamFree(walk->cursor);
  hctBlobFree(walk->list);
  walk->cursor = nullptr;
  walk->list = nullptr;
  walk->listed = walk->decoded = walk->skipped = walk->unknownClasses = 0;
  dropPending(walk);
  HctBlobOut out;
  // A dictionary handle the map does not know is not listed (its seek would end the walk).
  if (hctDwgSeekObject(dwg, namedObjectDictionary) == 1) {
    out.bytes(namedObjectDictionary.bytes, 8);
    walk->listed = 1;
  }
  ListBuild build{walk, excluded, excludedCount, &namedObjectDictionary, &out};
  hctForEachMapEntry(&dwg->map, listEntry, &build);
  out.bytes(kHctNullHandle.bytes, 8);
  walk->list = out.finish();
  walk->cursor = walk->list != nullptr ? hctStreamOpenRead(walk->list) : nullptr;
  if (walk->cursor != nullptr) return 1;
  hctBlobFree(walk->list);
  walk->list = nullptr;
  walk->listed = 0;
  return 0;
}

namespace {

// hctDwgReadObjectAt once the file stands at the object (sought through the map).
int readSoughtObject(HctDwgFile* dwg, const HctObjectFileInfo& info, HctObjectRecord* record,
                     uint8_t* xdataFlag, HctObjectResult* result) {
  HctObjectRead st;
  st.dwgType = hctBeginObject(dwg, &st.handle, xdataFlag, 0, nullptr);
  if (st.dwgType == 0) return 0;
  st.handleStart = dwg->reader.bitSize;
  st.reactorCount = dwg->reader.reactorCount;
  *result = hctDecodeObjectRecord(info, st, record);
  return 1;
}

}  // namespace

int hctDwgReadObjectAt(HctDwgFile* dwg, const HctObjectFileInfo& info, const HctHandle& handle,
                       HctObjectRecord* record, uint8_t* xdataFlag, HctObjectResult* result) {
  if (hctDwgSeekObject(dwg, handle) != 1) return 0;
  return readSoughtObject(dwg, info, record, xdataFlag, result);
}

int32_t hctDwgNextObjectType(HctDwgFile* dwg, HctObjectWalk* walk) {
  dropPending(walk);
  if (walk->cursor == nullptr) return 0;
  for (;;) {
    HctHandle handle{};
    if (hctStreamReadHandle(walk->cursor, &handle) != 1 || hctHandleIsNull(handle)) return 0;
    if (isStored(*walk, handle)) continue;
    if (hctDwgSeekObject(dwg, handle) != 1) {  // a damaged map entry ends the walk
      hctStreamFree(walk->cursor);
      walk->cursor = nullptr;
      return 0;
    }
    if (hctObjectTypeCode(walk->info, peekObjectType(dwg)) == 0) continue;
    HctObjectResult result = HctObjectResult::kDamaged;
    uint8_t xdata = 0;
    // The peek left the file at the object the seek found.
    if (readSoughtObject(dwg, walk->info, &walk->pending, &xdata, &result) != 1 ||
        result != HctObjectResult::kDecoded) {
      ++walk->skipped;
      if (result == HctObjectResult::kUnknownClass) ++walk->unknownClasses;
      continue;
    }
    // It would replace a stored record. The listed handle was looked up above, and the
    // object start refuses an object of another handle: only another would need a look-up.
    const HctHandle& own = walk->pending.handle;
    if (!(own == handle) && (hctHandleIsNull(own) || isStored(*walk, own))) {
      hctFreeDecodedObject(walk->info, &walk->pending);
      ++walk->skipped;
      continue;
    }
    walk->hasPending = 1;
    walk->pendingXdata = xdata;
    ++walk->decoded;
    return walk->pending.type;
  }
}

int hctDwgTakeObject(HctObjectWalk* walk, int32_t expectedType, HctObjectRecord* out, int16_t* hasXdata) {
  if (walk->hasPending == 0 || out == nullptr) return 0;
  if (expectedType >= 0 && walk->pending.type != expectedType) {
    dropPending(walk);
    return 0;
  }
  // Only the header and the type's data: the decoder clears and fills no more.
  const size_t used = kHctObjectHeaderSize + hctObjectDataSizeByClasses(walk->info.classes, walk->pending.type);
  std::memcpy(out, &walk->pending, std::min(used, sizeof *out));
  if (hasXdata != nullptr) *hasXdata = walk->pendingXdata;
  // The record's blobs are out's now: with no record pending, the walk neither reads nor
  // frees pending until the next object is decoded into it (which clears it first).
  walk->hasPending = 0;
  walk->pendingXdata = 0;
  return 1;
}

void hctEndObjectWalk(HctObjectWalk* walk) {
  dropPending(walk);
  hctStreamFree(walk->cursor);
  hctBlobFree(walk->list);
  walk->cursor = nullptr;
  walk->list = nullptr;
}
