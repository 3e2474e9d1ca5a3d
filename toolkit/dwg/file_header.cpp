/*
 * Reads the fixed start of a DWG file and its table of section records, then uses that table to
 * find the measurement byte. hctReadDwgFileHeader must succeed first, because hctReadMeasurement
 * relies on its record positions and file size. Both return 1 on success and 0 on failure.
 */
#include "toolkit/dwg/detail/file_header.h"

#include "toolkit/core/context.h"
#include "toolkit/codec/crc.h"
#include "toolkit/core/errors.h"

namespace {

constexpr uint32_t kFixedPartSize = 25;
constexpr uint32_t kRecordSize = 9;
constexpr int kCheckedRecords = 4;  // records 0 to 3 fail with "Bad DWG info"

}  // namespace

int hctReadDwgFileHeader(HctFile* file, HctDwgFileHeader* out) {
  *out = HctDwgFileHeader{};
  const int64_t size = hctSysFileSize(file);
  // Clamped to 32 bits, the width of the record positions compared with it; a failed size query
  // counts as 0.
  out->fileSize = size < 0 ? 0 : static_cast<uint32_t>(size > UINT32_MAX ? UINT32_MAX : size);
  uint8_t head[kFixedPartSize];
  if (hctSysFseek(file, 0, 0) != 0 || hctSysFread(head, 1, kFixedPartSize, file) != kFixedPartSize) {
    hctSetLastError(kHctErrBadDwgInfo);
    return 0;
  }
  out->maintenanceRelease = static_cast<int8_t>(head[11]);
  out->previewPosition = hctLoadU32(head + 13);
  out->codePage = static_cast<int16_t>(hctLoadU16(head + 19));
  out->recordCount = head[21];
  if (out->recordCount < 3) {
    hctSetLastError(kHctErrBadDwgInfo);
    return 0;
  }
  for (int i = 0; i < out->recordCount; ++i) {
    uint8_t bytes[kRecordSize];
    if (hctSysFread(bytes, 1, kRecordSize, file) != kRecordSize) {
      // From record 4 on, a failure still returns 0 but leaves the last error as it was.
      if (i < kCheckedRecords) hctSetLastError(kHctErrBadDwgInfo);
      return 0;
    }
    HctDwgSectionRecord& r = out->records[i];
    r = HctDwgSectionRecord{bytes[0], hctLoadU32(bytes + 1), hctLoadU32(bytes + 5)};
    if (r.position > out->fileSize) {
      if (i < kCheckedRecords) hctSetLastError(kHctErrBadDwgInfo);
      return 0;
    }
  }
  return 1;
}

int hctReadMeasurement(HctFile* file, const HctDwgFileHeader& header, uint8_t* out) {
  if (header.recordCount <= kHctSectionMeasurement) return 0;
  const uint64_t position = header.records[kHctSectionMeasurement].position;
  uint8_t bytes[2];
  if (position + 2 > header.fileSize || hctSysFseek(file, static_cast<int64_t>(position), 0) != 0 ||
      hctSysFread(bytes, 1, 2, file) != 2)
    return 0;
  // The section starts with a 16-bit length, and the byte wanted follows the data of that length:
  // position 1000 and length 40 give 1042. The 64-bit sum can't wrap.
  const uint64_t at = position + 2 + hctLoadU16(bytes);
  if (at + 1 > header.fileSize || hctSysFseek(file, static_cast<int64_t>(at), 0) != 0) return 0;
  const int byte = hctSysGetc(file);
  if (byte < 0) return 0;
  *out = static_cast<uint8_t>(byte);
  return 1;
}
