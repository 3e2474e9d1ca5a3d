/*
 * Reads an entity's basic fields from the shared current bit reader, so calls must follow the
 * order of the fields in the data. HctBlobOut gathers output bytes, opening its blob on first use
 * and owning it until finish() hands it over. The bit-counting functions measure how much lies
 * before a handle start, and hctCopyBitsToBlob can then move that stretch into a blob.
 */
#include "toolkit/dwg/detail/entity_fields.h"

#include <algorithm>
#include <bit>

#include "toolkit/core/context.h"

double hctReadEntityThickness(int16_t versionIndex) {
  // From R2000 on, a set bit stands for a thickness of zero and no double follows it.
  if (versionIndex >= kHctVersionR2000 && hctReadBit() == 1) return 0.0;
  return hctReadBD();
}

void hctReadExtrusion3bd(HctPoint3d* out) {
  hctReadPoint(out);
  if (out->x == 0.0 && out->y == 0.0) out->z = out->z > 0.0 ? 1.0 : -1.0;
}

void hctReadEntityExtrusion(int16_t versionIndex, HctPoint3d* out) {
  if (versionIndex >= kHctVersionR2000 && hctReadBit() == 1) {
    *out = {0.0, 0.0, 1.0};
    return;
  }
  hctReadExtrusion3bd(out);
}

void hctReadPoint(HctPoint3d* out) {
  double p[3];
  hctReadPoint3d(p);
  *out = {p[0], p[1], p[2]};
}

void hctReadPoint2(HctPoint2d* out) {
  double p[2];
  hctReadPoint2dRaw(p);
  *out = {p[0], p[1]};
}

double hctReadBD() {
  double value = 0.0;
  hctReadBitDouble(&value);
  return value;
}

double hctReadRD() {
  double value = 0.0;
  hctReadRawDouble(&value);
  return value;
}

void hctMarkReaderDamaged() { hctCurrentBitReader()->damaged = 1; }

void HctBlobOut::open() {
  opened_ = true;
  blob_ = hctBlobNew(kHctDefaultChunkSize);
  cursor_ = blob_ != nullptr ? hctStreamOpenWrite(blob_) : nullptr;
  ok_ = cursor_ != nullptr;
  if (!ok_) hctReportFatal(2);
}

HctBlobOut::~HctBlobOut() {
  if (cursor_ != nullptr) hctStreamClose(cursor_);
  hctBlobFree(blob_);
}

void HctBlobOut::bytes(const void* data, size_t count) {
  if (!opened_) open();
  if (ok_ && count != 0 && hctStreamWrite(cursor_, data, count) != 1) ok_ = false;
}

HctBlob* HctBlobOut::finish() {
  // Opening here gives a caller that wrote nothing an empty blob rather than null.
  if (!opened_) open();
  const int closed = cursor_ != nullptr ? hctStreamClose(cursor_) : 0;
  // Cleared so that the destructor does not close the cursor again. opened_ stays set, so nothing
  // may be written after this.
  cursor_ = nullptr;
  HctBlob* blob = blob_;
  blob_ = nullptr;
  if (!ok_ || closed != 1) {
    hctBlobFree(blob);
    return nullptr;
  }
  return blob;
}

uint64_t hctBitsConsumed() {
  const HctBitReader& r = *hctCurrentBitReader();
  if (r.readPointer == nullptr || r.bufferStart == nullptr) return 0;
  // Block 0 has its own size: at blockIndex 3 the bytes before are firstBlockSize plus two full
  // blocks.
  const uint64_t before = r.blockIndex == 0
                              ? 0
                              : uint64_t{r.firstBlockSize} +
                                    uint64_t{kHctBitBlockSize} * static_cast<uint64_t>(r.blockIndex - 1);
  const uint64_t inBuffer = static_cast<uint64_t>(r.readPointer - r.bufferStart);
  // The mask marks the last bit taken, counted from the top: 0x20 has five trailing zeros, so 3
  // bits are used. countr_zero(0) would give 8 and so 0 bits, hence the separate case for a byte
  // used up.
  const uint64_t inByte = r.bitMask == 0 ? 8 : 8 - static_cast<unsigned>(std::countr_zero(r.bitMask));
  return (before + inBuffer) * 8 + inByte;
}

uint32_t hctBitsBefore(uint32_t handleStart) {
  const uint64_t consumed = hctBitsConsumed();
  return consumed >= handleStart ? 0 : static_cast<uint32_t>(handleStart - consumed);
}

void hctCopyBitsToBlob(HctBlobOut* out, uint32_t bitCount, uint32_t piece) {
  if (bitCount > hctBitsLeft()) {
    hctMarkReaderDamaged();
    return;
  }
  uint8_t buffer[4096];
  // piece must not be 0, or the loop below would never advance.
  piece = std::min<uint32_t>(piece, sizeof buffer);
  for (uint32_t bytes = bitCount / 8; bytes != 0 && !hctBitReaderDamaged();) {
    const uint32_t n = std::min(bytes, piece);
    hctReadBytes(buffer, n);
    out->bytes(buffer, n);
    bytes -= n;
  }
  const uint32_t rest = bitCount % 8;
  if (rest == 0) return;
  uint8_t last = 0;
  // The leftover bits fill the last byte from the top, with zeros below: 1, 0, 1 gives 0xA0.
  for (uint32_t i = 0; i < rest; ++i) last = static_cast<uint8_t>(last | hctReadBit() << (7 - i));
  out->u8(last);
}
