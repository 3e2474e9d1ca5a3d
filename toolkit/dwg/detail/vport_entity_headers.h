// The chain of viewport entity headers: which viewports are on, in the order the file
// links them, starting from the header's current viewport entity header.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/dwg/detail/table_readers.h"

// Chain slots: handles (R13 and later) and file positions (older layout).
inline constexpr int kHctVpChainHandles = 49;
inline constexpr int kHctVpChainPositions = 16;
// Largest table index an older-layout chain may name.
inline constexpr int16_t kHctVpChainMaxIndex = 2000;

struct HctVpEntHdrChain {
  HctHandle handles[kHctVpChainHandles] = {};
  uint32_t positions[kHctVpChainPositions] = {};
  int count = 0;
  uint8_t firstRecord = 0;  // 1 until the first record after the chain was built is read
};

// Builds the chain of an R13 to R2000 file from current (the header's current viewport
// entity header): each header is read and its handle stored, then its next header
// followed. The chain stops at a null next handle, at capacity (49) and at the first
// handle already in it. 1; 0 when a header of the chain cannot be read.
int hctDwgBuildVpEntHdrChain(HctDwgFile* dwg, const HctHandle& current, HctVpEntHdrChain* chain);

// Builds the chain of an older-layout file: from table index startIndex, each record's
// file position is stored and its next index (16-bit at record offset 39; equal to the
// current index counts as 0) followed until 0, a return to the first index or 16 slots.
// Nothing when the table has at most one record. 1; 0 with fatal 6 when a next index lies
// outside 0..2,000, or when a record cannot be read.
int hctR12BuildVpEntHdrChain(HctFile* file, const HctR12TableDescriptor& table, int16_t startIndex,
                             HctVpEntHdrChain* chain);

// Sets record's chain position: 0 for the first record read after the chain was built
// and for records that are off; else its 1-based place among the first 16 chain slots
// (by handle, or by filePosition for the older layout), -1 when it is not in them.
void hctSetVpChainPosition(HctVpEntHdrChain* chain, bool olderLayout, uint32_t filePosition,
                           HctVpEntHdrRecord* record);

// Reads the R13-and-later header at entry with its chain position; a header whose
// viewport entity is not in the object map is marked absent. 1; 0 as hctDwgReadVpEntHdr.
int hctDwgNextVpEntHdr(HctDwgFile* dwg, HctVpEntHdrChain* chain, const HctHandle& entry,
                       HctVpEntHdrRecord* out);

// The viewport entity headers of an R13-and-later file in the order the table pass read
// them (the control object's), kept for slots 33 and 18 until the end of reading.
struct HctVpEntHdrStore {
  HctVpEntHdrRecord* records = nullptr;  // a block of the run-time allocator
  uint32_t count = 0;                    // records kept
  uint32_t capacity = 0;
  uint32_t next = 0;  // the record hctNextKeptVpEntHdr gives next
};

// Frees what store keeps and makes room for wanted records, at most
// kHctMaxVpEntHeaderRecords (later records are not kept). 1; 0 with fatal 2 when the room
// cannot be had (the store is then empty).
int hctReserveVpEntHdrs(HctVpEntHdrStore* store, uint32_t wanted);

// Keeps a copy of record while there is room; nothing once the store is full.
void hctKeepVpEntHdr(HctVpEntHdrStore* store, const HctVpEntHdrRecord& record);

// Frees the kept records; the store is empty afterwards.
void hctFreeVpEntHdrs(HctVpEntHdrStore* store);

// Back to the first kept record.
void hctRewindVpEntHdrs(HctVpEntHdrStore* store);

// Copies the next kept record into out. 1; 0 after the last one.
int hctNextKeptVpEntHdr(HctVpEntHdrStore* store, HctVpEntHdrRecord* out);
