/*
 * Works out each viewport entity header's place in the chain of active viewports and stores header
 * records for later reading. A chain is built first, from handles or, for R12 tables, from file
 * positions; each header read afterwards is then looked up in it. The first header placed after a
 * build is treated apart, through the chain's firstRecord flag. The store is separate: reserve,
 * keep, rewind, then read in the order kept.
 */
#include "toolkit/dwg/detail/vport_entity_headers.h"

#include "toolkit/core/context.h"
#include "toolkit/dwg/detail/object_map.h"

namespace {

constexpr uint32_t kNextIndexOffset = 39;
constexpr uint32_t kMaxRecordSize = 32768;

bool inChain(const HctVpEntHdrChain& chain, const HctHandle& handle) {
  for (int i = 0; i < chain.count; ++i)
    if (chain.handles[i] == handle) return true;
  return false;
}

}  // namespace

int hctDwgBuildVpEntHdrChain(HctDwgFile* dwg, const HctHandle& current, HctVpEntHdrChain* chain) {
  *chain = HctVpEntHdrChain{};
  HctHandle next = current;
  // The walk ends at a null handle, at a full chain or at a handle already collected, so links
  // that form a loop cannot keep it running.
  while (!hctHandleIsNull(next) && chain->count < kHctVpChainHandles && !inChain(*chain, next)) {
    HctVpEntHdrRecord record{};
    if (hctDwgReadVpEntHdr(dwg, next, &record) != 1) return 0;
    if (record.absent != 0) break;
    chain->handles[chain->count++] = next;
    next = record.nextHeader;
  }
  chain->firstRecord = 1;
  return 1;
}

int hctR12BuildVpEntHdrChain(HctFile* file, const HctR12TableDescriptor& table, int16_t startIndex,
                             HctVpEntHdrChain* chain) {
  *chain = HctVpEntHdrChain{};
  chain->firstRecord = 1;
  // With at most one record there is nothing to follow: the chain stays empty and the build still
  // succeeds.
  if (table.count <= 1) return 1;
  const uint32_t size = static_cast<uint32_t>(table.recordSize);
  // The record must reach past the two index bytes at 39 and 40, so 41 is the smallest size
  // accepted. The signed comparison also turns away negative sizes; the upper bound keeps the read
  // inside the local buffer.
  if (table.recordSize < static_cast<int16_t>(kNextIndexOffset + 2) || size > kMaxRecordSize) return 0;
  uint8_t record[kMaxRecordSize];
  int32_t index = startIndex;
  while (chain->count < kHctVpChainPositions) {
    if (index < 0 || index > kHctVpChainMaxIndex) {
      hctReportFatal(6);
      return 0;
    }
    // Computed in 64 bits so that a large start cannot wrap: start 1000, size 50 and index 3 give
    // 1150.
    const int64_t position = int64_t{table.start} + int64_t{index} * size;
    if (position < 0 || position > UINT32_MAX || hctSysFseek(file, position, 0) != 0 ||
        hctSysFread(record, 1, size, file) != size)
      return 0;
    chain->positions[chain->count++] = static_cast<uint32_t>(position);
    int16_t nextIndex = static_cast<int16_t>(record[kNextIndexOffset] | record[kNextIndexOffset + 1] << 8);
    // A record that links to itself ends the chain, just as a zero link does.
    if (nextIndex == index) nextIndex = 0;
    if (nextIndex < 0 || nextIndex > kHctVpChainMaxIndex) {
      hctReportFatal(6);
      return 0;
    }
    // Coming back to the start closes the chain. A loop that misses the start is cut off by the
    // capacity test of the while.
    if (nextIndex == 0 || nextIndex == startIndex) break;
    index = nextIndex;
  }
  // Puts the file back at the table's first record, since the walk has moved it.
  return hctSysFseek(file, table.start, 0) == 0 ? 1 : 0;
}

void hctSetVpChainPosition(HctVpEntHdrChain* chain, bool olderLayout, uint32_t filePosition,
                           HctVpEntHdrRecord* record) {
  // The flag is used up here, so just one header per built chain gets position 0 regardless of its
  // on bit.
  if (chain->firstRecord != 0) {
    chain->firstRecord = 0;
    record->chainPosition = 0;
    return;
  }
  if ((record->on & 1) == 0) {
    record->chainPosition = 0;
    return;
  }
  // Stays -1 for a header that is on but not in the chain. Matches count from 1, so the entry at
  // index 0 gives position 1.
  record->chainPosition = -1;
  const int slots = chain->count < kHctVpChainPositions ? chain->count : kHctVpChainPositions;
  for (int i = 0; i < slots; ++i) {
    const bool same = olderLayout ? chain->positions[i] == filePosition : chain->handles[i] == record->handle;
    if (same) {
      record->chainPosition = static_cast<int16_t>(i + 1);
      return;
    }
  }
}

int hctDwgNextVpEntHdr(HctDwgFile* dwg, HctVpEntHdrChain* chain, const HctHandle& entry,
                       HctVpEntHdrRecord* out) {
  *out = HctVpEntHdrRecord{};
  if (hctDwgReadVpEntHdr(dwg, entry, out) != 1) return 0;
  // An absent record returns before the chain is touched, so the first-header flag waits for the
  // next header that is present.
  if (out->absent != 0) return 1;
  // A header naming an entity the file does not hold is passed over.
  if (!hctHandleIsNull(out->viewportEntity) && hctDwgSeekObject(dwg, out->viewportEntity) != 1) {
    out->absent = 1;
    return 1;
  }
  hctSetVpChainPosition(chain, false, 0, out);
  return 1;
}

int hctReserveVpEntHdrs(HctVpEntHdrStore* store, uint32_t wanted) {
  // Releases the earlier records and zeroes count, capacity and next, so a failed reservation
  // leaves an empty store. The store must be initialised before the call.
  hctFreeVpEntHdrs(store);
  const uint32_t room = wanted < kHctMaxVpEntHeaderRecords ? wanted : kHctMaxVpEntHeaderRecords;
  if (room == 0) return 1;
  store->records = static_cast<HctVpEntHdrRecord*>(hctSysMalloc(size_t{room} * sizeof(HctVpEntHdrRecord)));
  if (store->records == nullptr) {
    hctReportFatal(2);
    return 0;
  }
  store->capacity = room;
  return 1;
}

void hctKeepVpEntHdr(HctVpEntHdrStore* store, const HctVpEntHdrRecord& record) {
  // Records beyond the reserved room are dropped without an error.
  if (store->count < store->capacity) store->records[store->count++] = record;
}

void hctFreeVpEntHdrs(HctVpEntHdrStore* store) {
  hctSysFree(store->records);
  *store = HctVpEntHdrStore{};
}

void hctRewindVpEntHdrs(HctVpEntHdrStore* store) { store->next = 0; }

int hctNextKeptVpEntHdr(HctVpEntHdrStore* store, HctVpEntHdrRecord* out) {
  if (store->next >= store->count) return 0;
  *out = store->records[store->next++];
  return 1;
}
