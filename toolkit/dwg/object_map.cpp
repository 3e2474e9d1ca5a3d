#include "toolkit/dwg/detail/object_map.h"

#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/dwg/detail/file_reader.h"
#include "toolkit/codec/handle_arith.h"

namespace {

constexpr HctHandle kPastEnd{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr int kBisectSteps = 5;

// One map entry.
struct Entry {
  HctHandle handle;
  uint32_t position;
};

// Appends an entry in its compact form.
int writeEntry(HctStream* out, const Entry& e) {
  int first = 0;
  while (first < 7 && e.handle.bytes[first] == 0) ++first;
  uint8_t bytes[13];
  const int n = 8 - first;
  bytes[0] = static_cast<uint8_t>(n);
  std::memcpy(bytes + 1, e.handle.bytes + first, static_cast<size_t>(n));
  for (int i = 0; i < 4; ++i) bytes[1 + n + i] = static_cast<uint8_t>(e.position >> (8 * i));
  return hctStreamWrite(out, bytes, static_cast<size_t>(n + 5));
}

// Whether n, an entry's first byte, is the length of a handle (1 to 8 bytes).
bool isHandleLength(uint8_t n) { return n >= 1 && n <= 8; }

// Decodes an entry whose handle has n bytes from the bytes after its length byte.
void decodeEntry(const uint8_t* bytes, uint8_t n, Entry* e) {
  *e = Entry{};
  std::memcpy(e->handle.bytes + 8 - n, bytes, n);
  const uint8_t* position = bytes + n;
  e->position = uint32_t{position[0]} | uint32_t{position[1]} << 8 | uint32_t{position[2]} << 16 |
                uint32_t{position[3]} << 24;
}

// Reads the next entry. 1; 0 at the end of the map; -1 for a damaged length byte.
int readEntry(HctStream* in, Entry* e) {
  // A whole entry in the cursor's buffer is decoded where it lies.
  const uint8_t* held = nullptr;
  const size_t heldCount = hctStreamBufferedBytes(in, &held);
  if (heldCount > 0 && isHandleLength(held[0]) && heldCount >= held[0] + 5u) {
    const uint8_t n = held[0];
    decodeEntry(held + 1, n, e);
    hctStreamSkipBuffered(in, n + 5u);
    return 1;
  }
  uint8_t n = 0;
  if (hctStreamGetByte(in, &n) != 1) return 0;
  if (!isHandleLength(n)) {
    hctReportFatal(5);
    return -1;
  }
  // The handle's bytes and the position, read at once.
  uint8_t bytes[12];
  if (hctStreamRead(in, bytes, n + 4u) != 1) return 0;
  decodeEntry(bytes, n, e);
  return 1;
}

// Skips one entry; false at the end.
bool skipEntry(HctStream* in) {
  Entry ignored;
  return readEntry(in, &ignored) == 1;
}

// Outcome of reading one map section.
enum class SectionResult { kMore, kLast, kDamaged };

// The most bytes an entry's two numbers take (10 and 6).
constexpr uint32_t kEntryOverrun = 16;

// Reads the section at *position, hands each entry to visit and moves *position past it;
// bytes holds the section's entries while they are read.
SectionResult readSection(HctFile* file, uint64_t* position, uint32_t fileSize, HctMapEntryVisit visit,
                          void* context, std::vector<uint8_t>& bytes) {
  if (*position + 2 > fileSize || hctSysFseek(file, static_cast<int64_t>(*position), 0) != 0)
    return SectionResult::kDamaged;
  const int high = hctSysGetc(file), low = hctSysGetc(file);
  if (low < 0) return SectionResult::kDamaged;
  const uint32_t size = static_cast<uint32_t>(high << 8 | low);
  if (size < 2 || *position + size + 2 > fileSize) return SectionResult::kDamaged;
  // The entries are read with the bytes after them that a damaged last entry runs into
  // (16 at most, or up to the end of the file), as reading them one at a time would.
  bytes.resize(size - 2 + kEntryOverrun);
  const uint8_t* at = bytes.data();
  const uint8_t* const end = at + hctSysFread(bytes.data(), 1, bytes.size(), file);
  HctHandle handle{};
  int64_t runningPosition = 0;
  int32_t lastDelta = 1;
  bool any = false;
  for (uint32_t left = size - 2; left > 0;) {
    HctHandle delta;
    int32_t offset = 0;
    const int handleBytes = hctMapHandleDeltaAt(&at, end, &delta);
    const int offsetBytes = handleBytes > 0 ? hctMapModularCharAt(&at, end, &offset) : 0;
    if (offsetBytes == 0 || uint32_t(handleBytes + offsetBytes) > left) return SectionResult::kDamaged;
    left -= static_cast<uint32_t>(handleBytes + offsetBytes);
    hctHandleAdd(&handle, &delta, &handle);
    runningPosition += offset;
    if (runningPosition < 0 || runningPosition >= fileSize) return SectionResult::kDamaged;
    if (visit(handle, static_cast<uint32_t>(runningPosition), context) == 0) return SectionResult::kDamaged;
    lastDelta = offset;
    any = true;
  }
  *position += size + 2;  // the CRC is not checked here
  return any && lastDelta != 0 ? SectionResult::kMore : SectionResult::kLast;
}

// Where hctReadObjectMap stores the entries it is handed.
struct MapWriter {
  HctStream* out;
  uint32_t* count;
  bool stored = true;
};

int storeEntry(const HctHandle& handle, uint32_t position, void* context) {
  auto* writer = static_cast<MapWriter*>(context);
  if (writeEntry(writer->out, Entry{handle, position}) != 1) {
    writer->stored = false;
    return 0;
  }
  ++*writer->count;
  return 1;
}

// Builds the 512 samples: every (step + 1)th entry, step = entry count / 512.
void buildIndex(HctObjectMap* map) {
  const uint32_t step = map->entryCount / kHctMapSampleCount;
  hctStreamRewind(map->cursor);
  int s = 0;
  for (; s < kHctMapSampleCount; ++s) {
    const int32_t offset = hctStreamTell(map->cursor);
    Entry e;
    if (readEntry(map->cursor, &e) != 1) break;
    map->sampleHandles[s] = e.handle;
    map->sampleOffsets[s] = offset;
    for (uint32_t k = 0; k < step; ++k)
      if (!skipEntry(map->cursor)) break;
  }
  for (; s < kHctMapSampleCount; ++s) {
    map->sampleHandles[s] = kPastEnd;
    map->sampleOffsets[s] = kHctMapNoSample;
  }
  map->sampleCount = kHctMapSampleCount;
}

// Puts the first entry in the cache, the cursor behind it.
void loadFirstEntry(HctObjectMap* map) {
  hctStreamRewind(map->cursor);
  Entry e{};
  if (readEntry(map->cursor, &e) == 1) {
    map->cacheHandle = e.handle;
    map->cachePosition = e.position;
  } else {
    map->cacheHandle = kPastEnd;
    map->cachePosition = 0;
  }
}

// The last sample whose handle is not above handle (0 when none is).
int findSample(const HctObjectMap* map, const HctHandle& handle) {
  int low = 0, high = kHctMapSampleCount;
  for (int i = 0; i < kBisectSteps && high - low > 1; ++i) {
    const int middle = (low + high) / 2;
    if (handle < map->sampleHandles[middle]) high = middle;
    else low = middle;
  }
  while (low + 1 < high && !(handle < map->sampleHandles[low + 1])) ++low;
  return low;
}

}  // namespace

void hctFreeObjectMap(HctObjectMap* map) {
  hctStreamFree(map->cursor);
  hctBlobFree(map->blob);
  *map = HctObjectMap{};
}

int hctReadObjectMap(HctFile* file, uint32_t position, uint32_t fileSize, HctObjectMap* map) {
  hctFreeObjectMap(map);
  map->mapPosition = position;
  map->blob = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = map->blob != nullptr ? hctStreamOpenWrite(map->blob) : nullptr;
  if (out == nullptr) {
    hctReportFatal(2);
    hctFreeObjectMap(map);
    return 0;
  }
  MapWriter writer{out, &map->entryCount};
  const int walked = hctWalkObjectMap(file, position, fileSize, storeEntry, &writer);
  const bool stored = hctStreamClose(out) == 1 && writer.stored;
  if (walked == 0 || !stored) {
    hctReportFatal(stored ? 6 : 2);
    hctFreeObjectMap(map);
    return 0;
  }
  map->cursor = hctStreamOpenRead(map->blob);
  if (map->cursor == nullptr) {
    hctReportFatal(2);
    hctFreeObjectMap(map);
    return 0;
  }
  buildIndex(map);
  loadFirstEntry(map);
  return 1;
}

int hctWalkObjectMap(HctFile* file, uint32_t position, uint32_t fileSize, HctMapEntryVisit visit, void* context) {
  uint64_t at = position;
  SectionResult result = SectionResult::kMore;
  std::vector<uint8_t> bytes;
  while (result == SectionResult::kMore) result = readSection(file, &at, fileSize, visit, context, bytes);
  return result == SectionResult::kLast ? 1 : 0;
}

int hctSeekObject(HctFile* file, HctObjectMap* map, const HctHandle& handle) {
  if (hctHandleIsNull(handle) || map->cursor == nullptr) return 0;
  if (handle == map->cacheHandle)
    return hctSysFseek(file, map->cachePosition, 0) == 0 ? 1 : 0;
  HctHandle next;
  hctHandleAddLong(&map->cacheHandle, 1, &next);
  if (!(handle == next)) {
    const int s = findSample(map, handle);
    const int32_t offset = map->sampleOffsets[s];
    const bool ahead = map->cacheHandle < handle && hctStreamTell(map->cursor) >= offset;
    if (!ahead && (offset == kHctMapNoSample || hctStreamSeek(map->cursor, offset) != 1)) {
      hctStreamSeek(map->cursor, 0);
    }
  }
  Entry e{};
  int read = 0;
  while ((read = readEntry(map->cursor, &e)) == 1 && e.handle < handle) {
  }
  if (read == 1 && e.handle == handle) {
    map->cacheHandle = e.handle;
    map->cachePosition = e.position;
    return hctSysFseek(file, e.position, 0) == 0 ? 1 : 0;
  }
  map->cacheHandle = kPastEnd;
  return 0;
}

uint32_t hctForEachMapEntry(HctObjectMap* map, HctMapEntryVisit visit, void* context) {
  if (map->cursor == nullptr) return 0;
  hctStreamRewind(map->cursor);
  uint32_t visited = 0;
  Entry e{};
  while (readEntry(map->cursor, &e) == 1) {
    ++visited;
    if (visit(e.handle, e.position, context) == 0) break;
  }
  loadFirstEntry(map);
  return visited;
}
