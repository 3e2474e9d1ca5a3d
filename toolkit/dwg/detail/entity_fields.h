// Field readers shared by the entity decoders: thickness and extrusion in their
// per-version codings, points into records, and a blob writer that gives up cleanly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/codec/bit_reader.h"

inline constexpr int16_t kHctVersionR2000 = 7;

// Thickness: BT in R2000 (bit 1: 0.0, else BD), BD before.
double hctReadEntityThickness(int16_t versionIndex);
// 3BD extrusion; when x and y are exactly 0, z becomes +1 (z > 0) or -1.
void hctReadExtrusion3bd(HctPoint3d* out);
// Extrusion: BE in R2000 (bit 1: (0, 0, 1), else as hctReadExtrusion3bd), 3BD before.
void hctReadEntityExtrusion(int16_t versionIndex, HctPoint3d* out);
// 3BD / 2RD into record points.
void hctReadPoint(HctPoint3d* out);
void hctReadPoint2(HctPoint2d* out);
// BD into a record field.
double hctReadBD();
double hctReadRD();
// Bits the current reader has consumed since the start of its data (the object data).
uint64_t hctBitsConsumed();
// Data bits left before bit position handleStart (0 when the reader is past it).
uint32_t hctBitsBefore(uint32_t handleStart);
// Marks the current bit reader damaged (a refused value that the primitives cannot see).
void hctMarkReaderDamaged();

// Writes little-endian values into a new blob, made at the first write or at finish(), so
// that a writer given nothing and never finished makes none. Any failure makes the blob
// void; finish() then returns null. A writer that is never finished frees its blob.
class HctBlobOut {
 public:
  HctBlobOut() = default;
  ~HctBlobOut();
  HctBlobOut(const HctBlobOut&) = delete;
  HctBlobOut& operator=(const HctBlobOut&) = delete;

  void bytes(const void* data, size_t count);
  void real(double value) { bytes(&value, 8); }
  void i16(int16_t value) { bytes(&value, 2); }
  void i32(int32_t value) { bytes(&value, 4); }
  void u8(uint8_t value) { bytes(&value, 1); }
  void point(const double p[3]) { bytes(p, 24); }
  void point2(const double p[2]) { bytes(p, 16); }
  bool ok() const { return ok_; }
  // Closes the blob and hands it over (the caller owns it); null after a failure.
  HctBlob* finish();

 private:
  void open();

  HctBlob* blob_ = nullptr;
  HctStream* cursor_ = nullptr;
  bool opened_ = false;
  bool ok_ = true;
};

// Copies bitCount bits of the current reader into out: whole bytes in pieces of piece
// bytes, then the leftover bits from the most significant bit of one more byte down.
void hctCopyBitsToBlob(HctBlobOut* out, uint32_t bitCount, uint32_t piece);
