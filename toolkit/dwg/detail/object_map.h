// The object map of R13 to R2000 files: where each object lies, by handle. It is read once
// into a compact blob with a 512-sample index and a one-entry cache, so that the usual
// access in handle order costs one forward step and any other lookup about 1/512 of the
// entries.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"

struct HctBlob;
struct HctStream;

// Samples of the index.
inline constexpr int kHctMapSampleCount = 512;
// Blob offset of a sample past the last entry.
inline constexpr int32_t kHctMapNoSample = 2000000000;

// The object map. Each blob entry: handle length n (1 byte, 1 to 8), the last n handle
// bytes, the object's file position (4 bytes, little-endian), in file order.
struct HctObjectMap {
  HctBlob* blob = nullptr;
  HctStream* cursor = nullptr;  // read cursor; after a found entry it stands behind it
  uint32_t mapPosition = 0;     // file position of the map: the objects end there
  uint32_t entryCount = 0;
  HctHandle sampleHandles[kHctMapSampleCount] = {};
  int32_t sampleOffsets[kHctMapSampleCount] = {};  // blob offset of each sampled entry
  int16_t sampleCount = 0;
  HctHandle cacheHandle{};  // entry found last (FF x 8 after a miss)
  uint32_t cachePosition = 0;
};

// Receives one map entry: its handle and its object's file position; 0 stops the walk.
using HctMapEntryVisit = int (*)(const HctHandle& handle, uint32_t position, void* context);

// Walks the map at position in a file of fileSize bytes: a chain of sections, each a
// big-endian 16-bit size that counts itself, pairs of an unsigned handle delta and a signed
// position delta (running sums start at 0 in each section) and a 2-byte CRC (skipped); the
// chain ends after a section without entries or whose last position delta is 0. Each entry
// goes to visit in file order as it is read (visit must leave the file's position alone).
// 1 when the chain ends so; 0 when it is damaged (a section or entry that runs past its
// section or the file, a position outside the file) or visit stopped it. Reports nothing.
int hctWalkObjectMap(HctFile* file, uint32_t position, uint32_t fileSize, HctMapEntryVisit visit,
                     void* context);

// Reads the map at position (hctWalkObjectMap) into map, then builds the index and the cache
// (first entry). 1; 0 when the map is damaged (fatal 6) or on memory shortage (fatal 2).
// Frees a map read before.
int hctReadObjectMap(HctFile* file, uint32_t position, uint32_t fileSize, HctObjectMap* map);

// Frees the blob and cursor; the map is empty afterwards.
void hctFreeObjectMap(HctObjectMap* map);

// Finds handle in the map and seeks the file to its object. 1 when found (the handle
// becomes the cache entry); 0 for the null handle, a handle not in the map (the cache
// handle becomes FF x 8), an empty map or a damaged entry (fatal 5).
int hctSeekObject(HctFile* file, HctObjectMap* map, const HctHandle& handle);

// Calls visit(handle, position, context) for each entry in file order; stops when visit
// returns 0. The cache is left on the first entry. The number of entries visited.
uint32_t hctForEachMapEntry(HctObjectMap* map, HctMapEntryVisit visit, void* context);
