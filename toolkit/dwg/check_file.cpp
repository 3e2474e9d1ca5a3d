#include "toolkit/dwg/check_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/version.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/crc.h"
#include "toolkit/dwg/detail/file_reader.h"
#include "toolkit/dwg/detail/object_map.h"

namespace {

// Process-wide: the check walks the file through callbacks without a user value, and runs
// before any context exists (then reading into its own buffer); one check at a time.
HctFileCheck g_state;

constexpr int16_t kAC1009 = 4;
constexpr int16_t kAC1015 = 7;

// Record details.
enum : uint16_t { kDetailType = 1, kDetailLength = 2, kDetailCrc = 3 };

constexpr uint16_t kHeaderMask = 0x6718;
constexpr uint16_t kSecondHeaderMask = 0xA904;
constexpr uint16_t kTableMasks[kHctR12TableCount] = {0x91C0, 0xC6AD, 0x79D4, 0xF4D1, 0xAAAD,
                                                      0xB4E0, 0x83FF, 0xDDC1, 0x33F8, 0xC2FC};
constexpr uint16_t kRecordSeed = 0xC0C1;
constexpr int16_t kMaxHeaderSize = 2048;
constexpr int16_t kMinHeaderSize = 20;   // the section offsets end at byte 20
constexpr int32_t kMaxEntityLength = 18432;
constexpr uint32_t kDescriptorsEnd = 1705;  // end of the last table descriptor
constexpr uint32_t kSecondHeaderSize = 138;
constexpr uint32_t kSecondHeaderFromEnd = 154;
constexpr uint32_t kSentinelSize = 16;
constexpr size_t kFixedFields = 24;  // stamp, check marker, header size

// Reads count bytes at position into buffer; true when all of them came.
bool readAt(HctFile* file, uint64_t position, uint8_t* buffer, uint32_t count) {
  if (hctSysFseek(file, static_cast<int64_t>(position), 0) != 0) return false;
  return hctSysFread(buffer, 1, count, file) == count;
}

// --- R11/R12 ------------------------------------------------------------------------------

// Checks the entity records from start to end; 0 or the record detail.
uint16_t checkEntityRecords(HctFile* file, uint8_t* buffer, int32_t start, int32_t end,
                            uint32_t fileSize) {
  for (int64_t p = start; p < end;) {
    if (!readAt(file, static_cast<uint64_t>(p), buffer, 4)) return kDetailLength;
    const int type = buffer[0] & 0x7F;
    if (type == 0 || type >= 25) return kDetailType;
    const int32_t length = static_cast<int16_t>(hctLoadU16(buffer + 2));
    // A record shorter than its own fields would never move the walk forward.
    const int32_t minimum = type == 18 ? 10 : 4;
    if (length < minimum || length > kMaxEntityLength || p + length > fileSize)
      return kDetailLength;
    if (hctSysFread(buffer + 4, 1, static_cast<size_t>(length - 4), file) !=
        static_cast<size_t>(length - 4))
      return kDetailLength;
    const uint32_t covered = type == 18 ? 8u : static_cast<uint32_t>(length - 2);
    if (hctCrc16(kRecordSeed, buffer, covered) != hctLoadU16(buffer + covered)) return kDetailCrc;
    p += length;
  }
  return 0;
}

// The header detail of a bad section table (0 when it is sound).
uint16_t validateR12Sections(const HctFileCheck& s) {
  const auto inFile = [&](int32_t offset) { return offset >= 0 && uint32_t(offset) < s.fileSize; };
  if (!inFile(s.r12Sections.entitiesStart)) return 1;
  if (!inFile(s.r12Sections.entitiesEnd)) return 2;
  if (!inFile(s.r12Sections.blockStart)) return 3;
  if (!inFile(s.r12Sections.extraStart)) return 5;
  for (int t = 0; t < kHctR12TableCount; ++t) {
    const HctR12TableDescriptor& d = s.r12Tables[t];
    const bool fits = d.recordSize >= 0 && d.count >= 0 && d.start >= 0 &&
                      uint32_t(d.start) <= s.fileSize &&
                      (d.count == 0 || (d.recordSize >= 2 &&
                                        int64_t{d.start} + int64_t{d.count} * d.recordSize <=
                                            int64_t{s.fileSize}));
    if (!fits) return static_cast<uint16_t>(7 + t);
  }
  return 0;
}

// Checks each record of one table; true when all match.
bool checkTable(HctFile* file, uint8_t* buffer, const HctR12TableDescriptor& d, uint16_t mask) {
  const uint32_t size = static_cast<uint32_t>(d.recordSize);
  for (int32_t k = 0; k < d.count; ++k) {
    if (!readAt(file, uint64_t(d.start) + uint64_t(k) * size, buffer, size)) return false;
    if ((hctCrc16(0, buffer, size - 2) ^ mask) != hctLoadU16(buffer + size - 2)) return false;
  }
  return true;
}

int32_t checkR12(HctFile* file, int16_t mode, HctFileCheck& s, uint8_t* buffer, size_t headRead) {
  // A file too short to hold its fixed fields has no header to speak of.
  if (headRead < kFixedFields) return kHctErrHeaderSize;
  if (static_cast<int16_t>(hctLoadU16(buffer + 17)) != 205) return 0;
  const int16_t h = static_cast<int16_t>(hctLoadU16(buffer + 20));
  if (h > kMaxHeaderSize || h < kMinHeaderSize || uint32_t(h) > s.fileSize) return kHctErrHeaderSize;
  // The descriptors lie at fixed offsets up to byte 1705, which may pass the header size.
  const uint32_t load = std::min<uint32_t>(std::max<uint32_t>(uint32_t(h), kDescriptorsEnd), s.fileSize);
  if (!readAt(file, 0, buffer, load)) return kHctErrHeaderSize;
  s.loaded = load;
  const uint16_t stored = hctLoadU16(buffer + h - 18);
  if ((hctCrc16(0, buffer, uint32_t(h) - 18) ^ kHeaderMask) != stored) return kHctErrInHeader;

  s.r12Sections = hctR12SectionsFrom(buffer, 32);
  for (int t = 0; t < kHctR12TableCount; ++t) {
    const uint32_t offset = hctR12DescriptorOffsets[t];
    s.r12Tables[t] = offset + 10 <= load ? hctR12Descriptor(buffer + offset, kAC1009)
                                         : HctR12TableDescriptor{-1, -1, -1};
  }
  s.headerDetail = validateR12Sections(s);
  if (s.headerDetail != 0) return kHctErrBadDwgInfo;
  if (mode == kHctCheckHeaderOnly) return 0;

  const HctR12Sections& sec = s.r12Sections;
  s.recordDetail = checkEntityRecords(file, buffer, sec.entitiesStart, sec.entitiesEnd, s.fileSize);
  if (s.recordDetail != 0) return kHctErrEntityInvalid;
  for (int t = 0; t < kHctR12TableCount; ++t)
    if (!checkTable(file, buffer, s.r12Tables[t], kTableMasks[t])) return kHctErrBlockHeaderInvalid + t;
  s.recordDetail = checkEntityRecords(file, buffer, sec.blockStart, sec.blockEnd, s.fileSize);
  if (s.recordDetail != 0) return kHctErrBlockEntityInvalid;
  s.recordDetail = checkEntityRecords(file, buffer, sec.extraStart, sec.extraEnd, s.fileSize);
  if (s.recordDetail != 0) return kHctErrBadEntity;

  if (s.fileSize < kSecondHeaderFromEnd ||
      !readAt(file, s.fileSize - kSecondHeaderFromEnd, buffer, kSecondHeaderSize))
    return kHctErrBadSecondHeader;
  const uint16_t second = hctLoadU16(buffer + kSecondHeaderSize - 2);
  if ((hctCrc16(0, buffer, kSecondHeaderSize - 2) ^ kSecondHeaderMask) != second)
    return kHctErrBadSecondHeader;
  return 0;
}

// --- R13 to R2000 -------------------------------------------------------------------------

// The section locators the check uses (records 0, 1 and 2 at fixed offsets).
struct Locators {
  uint32_t headerPosition;
  uint32_t classesPosition;
  uint32_t classesSize;
  uint32_t mapPosition;
};

constexpr uint32_t kLocatorBytes = 52;
// Bytes the window reads at least at a time from a file of fileSize bytes: an eighth of the
// file, from 16 KB up to the whole buffer. A small drawing's check touches only that much of
// the buffer (kept for the whole run), a large one's reads the file in as few pieces as before.
uint64_t readAheadOf(uint32_t fileSize) {
  constexpr uint64_t kLeastReadAhead = 16384;
  return std::clamp<uint64_t>(fileSize / 8, kLeastReadAhead, kHctReadBufferSize);
}

// CRC (seed 0xC0C1) of count file bytes from the current position, read through the buffer
// in pieces; false when the file ends first.
bool crcOfFileBytes(HctFile* file, uint8_t* buffer, uint64_t count, uint16_t* crc) {
  while (count > 0) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(count, kHctReadBufferSize));
    if (hctSysFread(buffer, 1, piece, file) != piece) return false;
    *crc = hctCrc16(*crc, buffer, piece);
    count -= piece;
  }
  return true;
}

// One object of the walk: where it starts and the handle it carries (null when its data
// are too short to hold one).
struct WalkedObject {
  uint32_t position;
  HctHandle handle;
};

// The handle an object's data begin with: after its type and, from R2000 on, its bit size.
HctHandle ownHandle(const uint8_t* data, uint32_t size, bool bitSizeFirst) {
  HctBitReader* const previous = hctCurrentBitReader();
  HctBitReader reader;
  hctBitReaderOpenMemory(&reader, data, size);
  hctSetCurrentBitReader(&reader);
  hctReadBitShort();
  if (bitSizeFirst) hctReadRawLong();
  HctHandle handle{};
  hctReadHandle(&handle);
  if (hctBitReaderDamaged()) handle = HctHandle{};
  hctSetCurrentBitReader(previous);
  return handle;
}

// File bytes at hand from start on: the objects lie one after another, so most of them are
// checked where a read of many left them. They are those of the check's buffer, or of the
// stream's own buffer where that holds them (a file held whole is never copied).
struct Window {
  uint8_t* buffer;
  const uint8_t* bytes = nullptr;
  uint64_t start = 0;
  uint64_t filled = 0;
};

// Bytes [position, position + count) of the file (count at most kHctReadBufferSize), from the
// window when it holds them. Otherwise the window starts at position: the bytes the stream's
// buffer holds from there up to the file's end when those are enough, else a read into the
// check's buffer (count bytes, at least readAheadOf the file). Null when the file ends first.
[[gnu::always_inline]] inline const uint8_t* windowBytes(HctFile* file, Window& window, uint64_t position,
                                                        uint64_t count, uint32_t fileSize) {
  if (position >= window.start && position + count <= window.start + window.filled)
    return window.bytes + (position - window.start);
  window.filled = 0;
  if (position >= fileSize || hctSysFseek(file, static_cast<int64_t>(position), 0) != 0) return nullptr;
  window.start = position;
  const uint8_t* held = nullptr;
  const uint64_t heldCount = std::min<uint64_t>(hctSysHeldBytes(file, &held), fileSize - position);
  if (heldCount >= count) {
    window.bytes = held;
    window.filled = heldCount;
    return held;
  }
  const uint64_t want = std::min<uint64_t>(std::max(count, readAheadOf(fileSize)), fileSize - position);
  window.bytes = window.buffer;
  window.filled = hctSysFread(window.buffer, 1, want, file);
  return count <= window.filled ? window.bytes : nullptr;
}

// Checks an object too large for the window at position, whose size words (headerBytes of
// them, giving size) are read: data and CRC read in pieces from the file, which then stands
// at the next object. The next object's position, or 0 when the object is damaged.
uint64_t checkLargeObject(HctFile* file, uint8_t* buffer, uint64_t position, const uint8_t* words,
                          uint32_t headerBytes, uint64_t size, bool bitSizeFirst, HctHandle* handle) {
  if (hctSysFseek(file, static_cast<int64_t>(position + headerBytes), 0) != 0) return 0;
  uint16_t crc = hctCrc16(kRecordSeed, words, headerBytes);
  const uint32_t head = static_cast<uint32_t>(std::min<uint64_t>(size, kHctReadBufferSize));
  if (hctSysFread(buffer, 1, head, file) != head) return 0;
  crc = hctCrc16(crc, buffer, head);
  *handle = ownHandle(buffer, head, bitSizeFirst);
  if (!crcOfFileBytes(file, buffer, size - head, &crc)) return 0;
  uint8_t stored[2];
  if (hctSysFread(stored, 1, 2, file) != 2 || crc != hctLoadU16(stored)) return 0;
  return position + headerBytes + size + 2;
}

// Checks the object at position: size words, data and CRC, and takes its own handle. The
// next object's position, or 0 when the object is damaged or runs past the end of the file.
uint64_t checkObject(HctFile* file, Window& window, uint64_t position, uint32_t fileSize, bool bitSizeFirst,
                     HctHandle* handle) {
  const uint8_t* record = windowBytes(file, window, position, 2, fileSize);
  if (record == nullptr) return 0;
  uint32_t headerBytes = 2;
  uint64_t size = hctLoadU16(record);
  if ((size & 0x8000) != 0) {
    record = windowBytes(file, window, position, 4, fileSize);
    if (record == nullptr) return 0;
    headerBytes = 4;
    size = (size & 0x7FFF) + uint64_t{hctLoadU16(record + 2)} * 32768;
  }
  const uint64_t next = position + headerBytes + size + 2;
  if (next > fileSize) return 0;
  if (headerBytes + size + 2 > kHctReadBufferSize) {
    uint8_t words[4];
    std::memcpy(words, record, headerBytes);
    window.filled = 0;  // the pieces are read through the check's buffer
    return checkLargeObject(file, window.buffer, position, words, headerBytes, size, bitSizeFirst, handle);
  }
  record = windowBytes(file, window, position, headerBytes + size + 2, fileSize);
  if (record == nullptr) return 0;
  const uint8_t* const data = record + headerBytes;
  *handle = ownHandle(data, static_cast<uint32_t>(size), bitSizeFirst);
  return hctCrc16(kRecordSeed, record, static_cast<uint32_t>(headerBytes + size)) == hctLoadU16(data + size) ? next
                                                                                                           : 0;
}

// The objects the walk found, in file order, and where the map's entries, which mostly come
// in the same order, are expected next.
struct WalkedObjects {
  std::vector<WalkedObject> objects;
  std::size_t expected = 0;
};

// Whether the map entry names the handle of an object the walk found at its position.
int entryMatchesObject(const HctHandle& handle, uint32_t position, void* context) {
  auto& walked = *static_cast<WalkedObjects*>(context);
  const std::vector<WalkedObject>& objects = walked.objects;
  auto at = objects.begin() + static_cast<std::ptrdiff_t>(walked.expected);
  if (walked.expected >= objects.size() || at->position != position)
    at = std::lower_bound(objects.begin(), objects.end(), position,
                          [](const WalkedObject& o, uint32_t p) { return o.position < p; });
  if (at == objects.end() || at->position != position || !(at->handle == handle)) return 0;
  walked.expected = static_cast<std::size_t>(at - objects.begin()) + 1;
  return 1;
}

// Loads the header-variables section (size, data and CRC) at the start of the buffer.
int32_t loadHeaderSection(HctFile* file, HctFileCheck& s, uint8_t* buffer, uint32_t position) {
  const uint64_t sizeAt = uint64_t{position} + kSentinelSize;
  if (!readAt(file, sizeAt, buffer, 4)) return kHctErrBadDwgInfo;
  const uint32_t n = hctLoadU32(buffer);
  if (n > kHctReadBufferSize - 6 || sizeAt + 4 + n + 2 > s.fileSize) return kHctErrBadDwgInfo;
  if (hctSysFread(buffer + 4, 1, n + 2, file) != n + 2) return kHctErrBadDwgInfo;
  s.loaded = n + 6;
  return 0;
}

int32_t checkClasses(HctFile* file, const HctFileCheck& s, uint8_t* buffer, const Locators& l) {
  // From the size field: size (4), data, CRC (2); the locator's size also counts both
  // sentinels, so the CRC lies at size - 34 and nothing past it is needed.
  const uint32_t total = l.classesSize;
  if (total < 38 || total - 32 > kHctReadBufferSize) return kHctErrBadClass;
  const uint64_t start = uint64_t{l.classesPosition} + kSentinelSize;
  if (start + total - 32 > s.fileSize || !readAt(file, start, buffer, total - 32)) return kHctErrBadClass;
  if (hctCrc16(kRecordSeed, buffer, total - 34) != hctLoadU16(buffer + total - 34)) return kHctErrBadClass;
  return 0;
}

// Walks the objects from the first the map names up to the map, checking each, then the
// map against them: every entry must name an object's start and the handle it carries.
int32_t checkObjects(HctFile* file, const HctFileCheck& s, uint8_t* buffer, uint32_t mapPosition,
                     bool bitSizeFirst) {
  if (hctSysFseek(file, int64_t{mapPosition} + 2, 0) != 0) return kHctErrBadObject;
  HctHandle delta;
  int32_t first = 0;
  if (hctReadMapHandleDelta(file, &delta) == 0 || hctReadMapModularChar(file, &first) == 0)
    return kHctErrBadObject;
  if (first < 0) return kHctErrBadObject;
  WalkedObjects walked;
  Window window{buffer};
  for (uint64_t p = uint32_t(first); p < mapPosition;) {
    HctHandle handle;
    const uint64_t next = checkObject(file, window, p, s.fileSize, bitSizeFirst, &handle);
    if (next == 0) return kHctErrBadObject;
    walked.objects.push_back({static_cast<uint32_t>(p), handle});
    p = next;
  }
  return hctWalkObjectMap(file, mapPosition, s.fileSize, entryMatchesObject, &walked) == 1 ? 0 : kHctErrBadObject;
}

int32_t checkR13(HctFile* file, int16_t mode, HctFileCheck& s, uint8_t* buffer, bool bitSizeFirst) {
  uint8_t head[kLocatorBytes];
  if (!readAt(file, 0, head, kLocatorBytes)) return kHctErrBadDwgInfo;
  const Locators l{hctLoadU32(head + 26), hctLoadU32(head + 35), hctLoadU32(head + 39),
                   hctLoadU32(head + 44)};
  if (l.headerPosition >= s.fileSize || l.classesPosition >= s.fileSize ||
      l.mapPosition >= s.fileSize)
    return kHctErrBadDwgInfo;
  if (const int32_t code = loadHeaderSection(file, s, buffer, l.headerPosition); code != 0)
    return code;
  if (mode == kHctCheckHeaderOnly) return 0;
  if (const int32_t code = checkClasses(file, s, buffer, l); code != 0) return code;
  return checkObjects(file, s, buffer, l.mapPosition, bitSizeFirst);
}

// The version index of the release stamped in the 6 bytes at head when the check walks that
// release (R11/R12 on); -1 for any other bytes.
int16_t walkedRelease(const void* head) {
  char stamp[7] = {};
  std::memcpy(stamp, head, 6);
  const int16_t index = hctVersionIndex(stamp);
  return index >= kAC1009 ? index : -1;
}

// Whether the file starts with the stamp of a release the check walks, told from its first
// bytes read apart from the stream: a file of any other kind is never read past them.
bool startsWithCheckedStamp(HctFile* file) {
  char head[6];
  return hctSysReadFileAt(file, 0, head, 6) == 6 && walkedRelease(head) >= 0;
}

}  // namespace

HctFileCheck* hctFileCheckState() { return &g_state; }

uint8_t* hctCheckReadBuffer() {
  const HctContext* context = hctContext();
  return context != nullptr && context->recordBuffer != nullptr ? context->recordBuffer
                                                                 : g_state.ownBuffer;
}

int16_t hctCheckFile(const char* path) {
  g_state.headerDetail = 0;
  g_state.recordDetail = 0;
  HctFile* file = hctSysFopen(path);
  if (file == nullptr) {
    hctSetLastError(kHctErrOpenFile);
    return 1;
  }
  // The check of a drawing goes back and forth between its sections and its object map.
  if (startsWithCheckedStamp(file)) hctSysReadWhole(file);
  const int16_t result = hctCheckFileHeader(file, kHctCheckFull);
  hctSysFclose(file);
  return result;
}

int16_t hctCheckFileHeader(HctFile* file, int16_t mode) {
  uint8_t* buffer = hctCheckReadBuffer();
  HctFileCheck& s = g_state;
  s.loaded = 0;
  s.headerDetail = 0;
  s.recordDetail = 0;
  const int64_t size = hctSysFileSize(file);
  s.fileSize = size < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(size, UINT32_MAX));
  std::memset(buffer, 0, kFixedFields);
  if (!readAt(file, 0, buffer, 6)) {
    hctSetLastError(kHctErrNone);
    return -1;
  }
  const size_t headRead = 6 + hctSysFread(buffer + 6, 1, kFixedFields - 6, file);
  const int16_t index = walkedRelease(buffer);
  if (index < 0) {
    hctSetLastError(kHctErrNone);
    return -1;
  }
  const int32_t code = index == kAC1009 ? checkR12(file, mode, s, buffer, headRead)
                                        : checkR13(file, mode, s, buffer, index >= kAC1015);
  hctSetLastError(code);
  return code != 0 ? 1 : 0;
}
