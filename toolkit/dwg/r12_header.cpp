/*
 * Decodes the section bounds and table descriptors of the older file layout from raw header bytes.
 * hctReadR12FileHeader must run first: it resets the result and sets layoutValue, which
 * hctReadR12ExtensionTables then uses to decide which later tables exist. Both get their
 * descriptors through hctR12Descriptor, at offsets counted from the start of the file.
 */
#include "toolkit/dwg/detail/r12_header.h"

#include "toolkit/codec/crc.h"

const uint32_t hctR12DescriptorOffsets[kHctR12TableCount] = {44,   54,   64,   74,   84,
                                                               1007, 1280, 1298, 1314, 1695};

namespace {

constexpr uint32_t kTopBitsMask = 0x3FFFFFFF;
constexpr int16_t kAC1006 = 3;
constexpr int16_t kAC1009 = 4;

// Whether the extension descriptor of a table exists for this version and layout.
bool extensionTablePresent(int table, int16_t versionIndex, int16_t layoutValue) {
  switch (table) {
    case kHctR12Ucs:
    case kHctR12Vports: return versionIndex >= kAC1006;
    case kHctR12AppIds: return versionIndex >= kAC1006 && layoutValue > 159;
    case kHctR12DimStyles:
    case kHctR12VpEntHeaders: return versionIndex == kAC1009;
    default: return false;
  }
}

}  // namespace

HctR12TableDescriptor hctR12Descriptor(const uint8_t* bytes, int16_t versionIndex) {
  HctR12TableDescriptor d;
  d.recordSize = static_cast<int16_t>(hctLoadU16(bytes));
  uint32_t count = hctLoadU32(bytes + 2);
  // Versions 0 and 1 use only the low 16 bits: 0x00050003 counts as 3 records.
  if (versionIndex <= 1) count &= 0xFFFF;
  d.count = static_cast<int32_t>(count);
  d.start = static_cast<int32_t>(hctLoadU32(bytes + 6));
  return d;
}

HctR12Sections hctR12SectionsFrom(const uint8_t* header, int32_t extraGap) {
  HctR12Sections s;
  s.entitiesStart = static_cast<int32_t>(hctLoadU32(header + 20));
  s.entitiesEnd = static_cast<int32_t>(hctLoadU32(header + 24));
  s.blockStart = static_cast<int32_t>(hctLoadU32(header + 28));
  s.blockSize = static_cast<int32_t>(hctLoadU32(header + 32) & kTopBitsMask);
  s.blockEnd = static_cast<int32_t>(int64_t{s.blockStart} + s.blockSize);
  s.extraStart = static_cast<int32_t>(hctLoadU32(header + 36));
  s.extraSize = static_cast<int32_t>(hctLoadU32(header + 40) & kTopBitsMask);
  // A zero start means the section follows the blocks: blockStart 4000, size 1000 and gap 0 give
  // 5000. This must come before extraEnd is derived from it.
  if (s.extraStart == 0) s.extraStart = static_cast<int32_t>(int64_t{s.blockEnd} + extraGap);
  s.extraEnd = static_cast<int32_t>(int64_t{s.extraStart} + s.extraSize);
  return s;
}

int hctReadR12FileHeader(const uint8_t* block, uint32_t size, int16_t versionIndex,
                         uint32_t fileSize, HctR12FileHeader* out) {
  if (block == nullptr || out == nullptr || size < kHctR12FixedBlockSize) return 0;
  *out = HctR12FileHeader{};
  out->fileSize = fileSize;
  out->layoutValue = static_cast<int16_t>(hctLoadU16(block + 17));
  // Raising the value to 160 here makes the "> 159" test for application ids pass for every file
  // of this version.
  if (versionIndex == kAC1006 && out->layoutValue < 160) out->layoutValue = 160;
  out->sections = hctR12SectionsFrom(block, 0);
  for (int t = kHctR12Blocks; t <= kHctR12Views; ++t)
    out->tables[t] = hctR12Descriptor(block + hctR12DescriptorOffsets[t], versionIndex);
  // A block section running past the file is only flagged, not refused; the 64-bit sum keeps a
  // large size from wrapping below fileSize.
  out->truncated =
      int64_t{out->sections.blockStart} + out->sections.blockSize > int64_t{fileSize} ? 1 : 0;
  return 1;
}

int hctReadR12ExtensionTables(const uint8_t* extension, uint32_t length,
                              int16_t versionIndex, HctR12FileHeader* out) {
  if (out == nullptr || (extension == nullptr && length > 0)) return 0;
  for (int t = kHctR12Ucs; t < kHctR12TableCount; ++t) {
    // Cleared before the presence test, so a table that is absent or cut off is left with an empty
    // descriptor instead of an old one.
    out->tables[t] = HctR12TableDescriptor{};
    const uint32_t offset = hctR12DescriptorOffsets[t] - kHctR12FixedBlockSize;
    if (!extensionTablePresent(t, versionIndex, out->layoutValue) || offset + 10 > length)
      continue;
    out->tables[t] = hctR12Descriptor(extension + offset, versionIndex);
  }
  return 1;
}
