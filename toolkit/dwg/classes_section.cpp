/*
 * Loads the class list into the file's read buffer and hands out its records one per call.
 * hctDwgBeginClasses must succeed first: it sets classDataSize and makes dwg->reader current, and
 * hctDwgNextClass continues from that reader's position. Nothing that reuses the buffer or the
 * reader may run between the calls.
 */
#include "toolkit/dwg/detail/classes_section.h"

#include "toolkit/core/context.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/crc.h"
#include "toolkit/core/errors.h"

namespace {

constexpr uint32_t kGrowthMargin = 1000;
constexpr uint32_t kNameMaximum = kHctRecordNameCapacity - 1;

// Bytes of the class data consumed so far.
uint32_t consumed(const HctBitReader& r) {
  // A byte begun counts as used: with the pointer 10 bytes in, the result is 10 at mask 0x100 and
  // 11 at any other mask.
  return static_cast<uint32_t>(r.readPointer - r.bufferStart) + (r.bitMask == 0x100 ? 0 : 1);
}

// Whether another field may start: bytes consumed must not exceed limit.
bool fieldMayStart(const HctDwgFile* dwg, uint32_t limit) {
  return !hctBitReaderDamaged() && consumed(dwg->reader) <= limit;
}

}  // namespace

int hctDwgBeginClasses(HctDwgFile* dwg) {
  const uint64_t sizeAt = uint64_t{dwg->header.records[kHctSectionClasses].position} +
                          kHctSectionSentinelSize;
  uint8_t bytes[4];
  if (sizeAt + 4 > dwg->header.fileSize || hctSysFseek(dwg->file, int64_t(sizeAt), 0) != 0 ||
      hctSysFread(bytes, 1, 4, dwg->file) != 4) {
    hctSetLastError(kHctErrBadClass);
    return 0;
  }
  const uint32_t size = hctLoadU32(bytes);
  // The stored size covers the data alone; the two CRC bytes behind them must lie inside the file
  // as well.
  if (sizeAt + 4 + uint64_t{size} + 2 > dwg->header.fileSize) {
    hctSetLastError(kHctErrBadClass);
    return 0;
  }
  // The margin is added only after the test that the sum fits 32 bits; a size of 200000 asks for
  // 201000 bytes.
  if (size + 2 > dwg->readBufferSize &&
      (size > UINT32_MAX - kGrowthMargin || hctDwgFileReserve(dwg, size + kGrowthMargin) != 1)) {
    hctSetLastError(kHctErrSpareRecordBuffer);
    hctReportFatal(2);
    return 0;
  }
  if (hctSysFread(dwg->readBuffer, 1, size + 2, dwg->file) != size + 2) {
    hctSetLastError(kHctErrBadClass);
    return 0;
  }
  dwg->classDataSize = size;
  // The reader gets the size without the CRC, so those two bytes cannot be taken for class data.
  hctBitReaderOpenMemory(&dwg->reader, dwg->readBuffer, size);
  hctSetCurrentBitReader(&dwg->reader);
  return 1;
}

int hctDwgNextClass(HctDwgFile* dwg, HctClassRecord* out) {
  // A size below 2 would make the subtraction for limit wrap to a huge value.
  if (hctCurrentBitReader() != &dwg->reader || dwg->classDataSize < 2) return 0;
  const uint32_t limit = dwg->classDataSize - 2;
  *out = HctClassRecord{};
  if (!fieldMayStart(dwg, limit)) return 0;
  out->classNumber = static_cast<uint16_t>(hctReadBitShort());
  if (!fieldMayStart(dwg, limit)) return 0;
  out->proxyFlags = static_cast<uint16_t>(hctReadBitShort());
  if (!fieldMayStart(dwg, limit)) return 0;
  hctReadText(out->appName, kNameMaximum);
  if (!fieldMayStart(dwg, limit)) return 0;
  hctReadText(out->className, kNameMaximum);
  if (!fieldMayStart(dwg, limit)) return 0;
  hctReadText(out->dxfName, kNameMaximum);
  if (!fieldMayStart(dwg, limit)) return 0;
  out->wasProxy = static_cast<uint8_t>(hctReadBit());
  // The last field may start up to the full size, the earlier ones only up to two bytes before it:
  // 100 and 98 for 100 bytes.
  if (!fieldMayStart(dwg, dwg->classDataSize)) return 0;
  out->itemClassId = hctReadBitShort();
  if (hctBitReaderDamaged()) return 0;
  // A number below the first class number is a fixed object type's: the list is damaged.
  if (out->classNumber < kHctFirstClassNumber) {
    hctSetLastError(kHctErrBadClass);
    return 0;
  }
  return 1;
}
