#include "toolkit/core/detail/initdata.h"

#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"

namespace {

constexpr int kSlotOffsetsSize = kHctCodePageSlotCount * 4;
constexpr int kGlyphEntrySize = 6;  // u16 number, u32 position
// Bytes that must follow the version mark.
constexpr int64_t kFixedPartSize = kSlotOffsetsSize + kHctSimplexGlyphCount * kGlyphEntrySize +
                                   kHctSimplexDataSize + kHctGdtGlyphCount * kGlyphEntrySize +
                                   kHctGdtDataSize;
constexpr int kSingleByteTableSize = 128 * 2;

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly count bytes; false when the file is short.
bool readExactly(HctFile* file, uint8_t* buffer, size_t count) {
  return hctSysFread(buffer, 1, count, file) == count;
}

// Reads the text up to and including the first NUL; true when its last byte is "H".
bool readVersionMark(HctFile* file) {
  int previous = -1;
  for (int c = hctSysGetc(file); c >= 0; c = hctSysGetc(file)) {
    if (c == 0) return previous == 'H';
    previous = c;
  }
  return false;
}

// Reads a glyph directory of count entries; false when it is not in ascending order or
// a position lies outside the shape block of dataSize bytes.
bool readGlyphDirectory(HctFile* file, HctShapeIndexEntry* entries, int count, int dataSize) {
  uint8_t raw[kHctGdtGlyphCount * kGlyphEntrySize];
  if (!readExactly(file, raw, static_cast<size_t>(count) * kGlyphEntrySize)) return false;
  for (int i = 0; i < count; ++i) {
    entries[i].number = readU16(raw + i * kGlyphEntrySize);
    entries[i].position = readU32(raw + i * kGlyphEntrySize + 2);
    if (entries[i].position >= static_cast<uint32_t>(dataSize)) return false;
    if (i > 0 && entries[i].number < entries[i - 1].number) return false;
  }
  return true;
}

HctCodePageSlot* newSlot() {
  auto* slot = static_cast<HctCodePageSlot*>(hctSysMalloc(sizeof(HctCodePageSlot)));
  if (slot != nullptr) std::memset(slot, 0, sizeof *slot);
  return slot;
}

void freeSlot(HctCodePageSlot* slot) {
  if (slot == nullptr) return;
  hctSysFree(slot->dbcsCodes);
  hctSysFree(slot->dbcsValues);
  hctSysFree(slot);
}

// Slot 0 maps every code to itself; slot 1 maps 128 to 255 to 0.
bool makeBuiltinSlots(HctInitData& data) {
  for (int s = 0; s < 2; ++s) {
    data.slots[s] = newSlot();
    if (data.slots[s] == nullptr) return false;
    for (int code = 0; code < 256; ++code) {
      data.slots[s]->map[code] = (s == 1 && code >= 128) ? 0 : static_cast<uint16_t>(code);
    }
  }
  return true;
}

// The fixed part behind the version mark; false when short or malformed.
bool readFixedPart(HctFile* file, HctInitData& data) {
  uint8_t offsets[kSlotOffsetsSize];
  if (!readExactly(file, offsets, sizeof offsets)) return false;
  for (int s = 0; s < kHctCodePageSlotCount; ++s) {
    data.slotOffsets[s] = static_cast<int32_t>(readU32(offsets + 4 * s));
  }
  return readGlyphDirectory(file, data.simplexIndex, kHctSimplexGlyphCount, kHctSimplexDataSize) &&
         readExactly(file, data.simplexData, kHctSimplexDataSize) &&
         readGlyphDirectory(file, data.gdtIndex, kHctGdtGlyphCount, kHctGdtDataSize) &&
         readExactly(file, data.gdtData, kHctGdtDataSize);
}

bool allocateBlocks(HctInitData& data) {
  data.simplexIndex = static_cast<HctShapeIndexEntry*>(
      hctSysMalloc(kHctSimplexGlyphCount * sizeof(HctShapeIndexEntry)));
  data.gdtIndex =
      static_cast<HctShapeIndexEntry*>(hctSysMalloc(kHctGdtGlyphCount * sizeof(HctShapeIndexEntry)));
  data.simplexData = static_cast<uint8_t*>(hctSysMalloc(kHctSimplexDataSize));
  data.gdtData = static_cast<uint8_t*>(hctSysMalloc(kHctGdtDataSize));
  return data.simplexIndex != nullptr && data.gdtIndex != nullptr && data.simplexData != nullptr &&
         data.gdtData != nullptr;
}

// Reads the double-byte part of a slot's table (count and two arrays) and builds the
// lead-byte list; false when the arrays pass the end of the file, the codes are not
// ascending or there are more than 128 lead bytes.
bool readDoubleByteCodes(HctFile* file, int64_t left, HctCodePageSlot* slot) {
  uint8_t countBytes[2];
  if (left < 2 || !readExactly(file, countBytes, 2)) return false;
  uint16_t count = readU16(countBytes);
  if (count == 0) return true;
  size_t arrayBytes = static_cast<size_t>(count) * 2;
  if (left - 2 < static_cast<int64_t>(2 * arrayBytes)) return false;
  auto* raw = static_cast<uint8_t*>(hctSysMalloc(2 * arrayBytes));
  slot->dbcsCodes = static_cast<uint16_t*>(hctSysMalloc(arrayBytes));
  slot->dbcsValues = static_cast<uint16_t*>(hctSysMalloc(arrayBytes));
  bool ok = raw != nullptr && slot->dbcsCodes != nullptr && slot->dbcsValues != nullptr &&
            readExactly(file, raw, 2 * arrayBytes);
  for (uint16_t i = 0; ok && i < count; ++i) {
    slot->dbcsCodes[i] = readU16(raw + 2 * i);
    slot->dbcsValues[i] = readU16(raw + arrayBytes + 2 * i);
    if (i > 0 && slot->dbcsCodes[i] <= slot->dbcsCodes[i - 1]) ok = false;
    auto lead = static_cast<uint8_t>(slot->dbcsCodes[i] >> 8);
    if (ok && (slot->leadByteCount == 0 || slot->leadBytes[slot->leadByteCount - 1] != lead)) {
      if (slot->leadByteCount == kHctMaxLeadBytes) ok = false;
      else slot->leadBytes[slot->leadByteCount++] = lead;
    }
  }
  hctSysFree(raw);
  if (ok) slot->dbcsCount = count;
  return ok;
}

// Reads slot s's table from the init data file; null when it cannot be had.
HctCodePageSlot* readSlot(const HctInitData& data, int32_t s) {
  int64_t offset = data.slotOffsets[s];
  if (offset < 0) return nullptr;
  HctFile* file = hctSysFopen(data.path);
  if (file == nullptr) return nullptr;
  int64_t size = hctSysFileSize(file);
  HctCodePageSlot* slot = nullptr;
  uint8_t single[kSingleByteTableSize];
  if (size >= 0 && offset + kSingleByteTableSize <= size && hctSysFseek(file, offset, 0) == 0 &&
      readExactly(file, single, sizeof single) && (slot = newSlot()) != nullptr) {
    for (int code = 0; code < 256; ++code) {
      slot->map[code] = code < 128 ? static_cast<uint16_t>(code) : readU16(single + 2 * (code - 128));
    }
    if (!readDoubleByteCodes(file, size - offset - kSingleByteTableSize, slot)) {
      freeSlot(slot);
      slot = nullptr;
    }
  }
  hctSysFclose(file);
  return slot;
}

}  // namespace

int16_t hctReadInitData(const char* path) {
  hctSetLastError(kHctErrInitFileOpen);
  HctContext* context = hctContext();
  if (context == nullptr || path == nullptr || std::strlen(path) > kHctInitPathMax) return 0;
  HctInitData& data = context->initData;
  if (data.simplexData != nullptr) return 0;  // the built-in fonts point into the loaded data
  std::strcpy(data.path, path);
  HctFile* file = hctSysFopen(path);
  if (file == nullptr) return 0;
  int64_t size = hctSysFileSize(file);
  int16_t result = 0;
  if (size >= 0 && allocateBlocks(data)) {
    hctSetLastError(kHctErrInitFileVersion);
    if (readVersionMark(file) && size - hctSysFtell(file) >= kFixedPartSize &&
        readFixedPart(file, data)) {
      hctSetLastError(kHctErrInitFileOpen);
      if (makeBuiltinSlots(data)) {
        data.fileSize = size;
        result = 1;
        hctSetLastError(kHctErrNone);
      }
    }
  }
  hctSysFclose(file);
  if (!result) {
    int32_t code = hctGetLastError();
    hctFreeInitData();
    hctSetLastError(code);
  }
  return result;
}

void hctFreeInitData() {
  HctContext* context = hctContext();
  if (context == nullptr) return;
  HctInitData& data = context->initData;
  hctSysFree(data.simplexIndex);
  hctSysFree(data.simplexData);
  hctSysFree(data.gdtIndex);
  hctSysFree(data.gdtData);
  for (HctCodePageSlot* slot : data.slots) freeSlot(slot);
  data = HctInitData{};
}

const HctCodePageSlot* hctLoadCodePageSlot(int32_t slot) {
  HctContext* context = hctContext();
  if (context == nullptr || slot < 0 || slot >= kHctCodePageSlotCount) return nullptr;
  HctInitData& data = context->initData;
  if (data.slots[slot] != nullptr) return data.slots[slot];
  if (data.slotUnavailable[slot] || data.simplexData == nullptr) return nullptr;
  data.slots[slot] = readSlot(data, slot);
  if (data.slots[slot] == nullptr) data.slotUnavailable[slot] = 1;
  return data.slots[slot];
}
