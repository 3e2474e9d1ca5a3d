// The walk over the block records of an R13, R14 or R2000 file: entry handles come from
// the block control object through a cache of 200 handles, which is refilled by reading
// the control object again when the walk's index leaves it.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/table_access.h"  // hctFreeBlockRecordBlobs for the records read
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/table_frame.h"

// Entry handles the walk caches.
inline constexpr uint32_t kHctBlockCacheSize = 200;
// Longest external-reference path kept.
inline constexpr uint32_t kHctXrefPathCapacity = 256;

// The walk state and what the last block record named.
struct HctDwgBlockWalk {
  HctHandle control{};     // the block control object
  uint32_t blockCount = 0;  // non-null entries of the control object
  uint32_t nextIndex = 0;   // index of the next block
  HctHandle cache[kHctBlockCacheSize] = {};
  uint32_t cacheFirst = 0;  // index of cache[0]
  uint32_t cacheCount = 0;  // valid cache entries
  uint32_t recordsRead = 0;
  uint32_t controlReads = 0;  // times the control object was read (diagnostics, tests)
  // The block record read last: its entity handles, base point, xref path and name.
  HctHandle blockEntity{};
  HctHandle firstEntity{};
  HctHandle lastEntity{};
  HctHandle endBlockEntity{};
  double basePoint[3] = {};
  char xrefPath[kHctXrefPathCapacity] = {};
  char name[kHctRecordNameCapacity] = {};
};

// Starts a walk over the count entries of the block control object control (index 0,
// cache empty).
void hctResetBlockWalk(HctDwgBlockWalk* walk, const HctHandle& control, uint32_t count);

// Reads the control object again and refills the cache with the non-null entry handles
// from the walk's next index on (at most 200, never beyond the block count). 1; 0 when
// the control object cannot be read or lists fewer entries than the index.
int hctRewindBlockControl(HctDwgFile* dwg, HctDwgBlockWalk* walk);

// The handle of the block at the walk's next index (cache, else the control object read
// again). 1; 0 at the end of the walk or when the control object cannot be read.
int hctDwgNextBlockHandle(HctDwgFile* dwg, HctDwgBlockWalk* walk, HctHandle* handle);

// Decodes the block record (BLOCK_HEADER, any object type accepted) at handle into out
// (its defaults first) and the walk's entity handles. 1; 0 when the object cannot be
// started or its data run out (blobs freed), or when its BLOCK and ENDBLK entity handles
// are equal and not null. A handle not in the object map gives a placeholder record (1).
int hctReadBlockRecord(HctDwgFile* dwg, HctDwgBlockWalk* walk, const HctHandle& handle,
                       HctBlockRecord* out, uint8_t* xdataFlag);

// The fields and handles of a block record after its frame (hctReadTableFrame), from the
// current bit reader; results as hctReadBlockRecord.
int hctDecodeBlockRecord(int16_t versionIndex, const HctTableFrame& frame, HctDwgBlockWalk* walk,
                         HctBlockRecord* out);

// The next block record of the walk (hctDwgNextBlockHandle, then hctReadBlockRecord); the
// index advances either way. 1; 0 at the end of the walk or as hctReadBlockRecord.
int hctDwgNextBlock(HctDwgFile* dwg, HctDwgBlockWalk* walk, HctBlockRecord* out, uint8_t* xdataFlag);
