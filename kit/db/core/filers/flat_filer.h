// A DWG filer writing plain little-endian bytes to a byte stream, without the bit coding of
// DWG files: round-trip data kept in xrecords, the R12 records and second header of DWG
// files, and the base of the proxy-graphics recorders. It has no descriptor of its own.
//
// Layout: a flag 1 byte (read: non-zero is true); integers 1, 2, 4 or 8 bytes; a real its 8
// bytes (read: zero, subnormal, infinite and NaN values come back as 0.0); a handle 8 bytes,
// most significant first; a text the 16-bit length of its narrow form in the thread's ANSI
// code page, then those bytes; 2D values 16 bytes, 3D values 24. References cannot be filed.
#pragma once

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/stream_buf.h"

// A flat record that cannot be decoded (a text length that is negative or runs past the
// stream).

class QvFlatFiler : public QvDbDwgFiler {
 public:
  // The longest narrow text the 16-bit length carries.
  static constexpr int kMaxTextLength = 32767;

  QvFlatFiler() = default;
  explicit QvFlatFiler(QvStreamBuf* stream) : stream_(stream) {}

  // Replaces the stream, referencing the new one and releasing the old.
  void setStream(QvStreamBuf* stream) { stream_ = stream; }
  QvStreamBuf* stream() const { return stream_.get(); }

  // A flat filer keeps no status and takes no controller: these throw code 4, and so do
  // database and dwgVersion, which would ask the controller.
  QvResultCode status() const override;
  void resetStatus() override;
  int filerKind() const override { return kQvCopyFiler; }
  QvDbDatabase* database() const override;
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  void setController(QvDbFilerController* controller) override;
  QvDbFilerController* controller() const override;

  // The stream's errors pass through (46 past the end of a memory stream); every value
  // operation fails with code 20 while no stream is set.
  void seek(std::int64_t offset, int origin) override;
  std::uint64_t tell() const override;

  bool readBoolean() override;
  // Code 83 for a negative length or one longer than what is left in the stream (checked
  // before anything is allocated).
  QvString readString() override;
  void readBytes(void* buffer, std::uint32_t count) override;
  std::int8_t readInt8() override;
  std::uint8_t readUInt8() override;
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
  double readDouble() override;
  QvDbHandle readHandle() override;
  QvDbObjectId readSoftOwner() override;
  QvDbObjectId readHardOwner() override;
  QvDbObjectId readHardPointer() override;
  QvDbObjectId readSoftPointer() override;
  QvGePoint2d readPoint2d() override;
  QvGePoint3d readPoint3d() override;
  QvGeVector2d readVector2d() override;
  QvGeVector3d readVector3d() override;
  QvGeScale3d readScale3d() override;

  void writeBoolean(bool value) override;
  // Code 5 for a narrow form longer than kMaxTextLength bytes (nothing written).
  void writeString(const QvString& value) override;
  void writeBytes(const void* data, std::uint32_t count) override;
  void writeInt8(std::int8_t value) override;
  void writeUInt8(std::uint8_t value) override;
  void writeInt16(std::int16_t value) override;
  void writeInt32(std::int32_t value) override;
  void writeInt64(std::int64_t value) override;
  void writeDouble(double value) override;
  void writeHandle(QvDbHandle value) override;
  void writeSoftOwner(QvDbObjectId id) override;
  void writeHardOwner(QvDbObjectId id) override;
  void writeSoftPointer(QvDbObjectId id) override;
  void writeHardPointer(QvDbObjectId id) override;
  void writePoint2d(const QvGePoint2d& value) override;
  void writePoint3d(const QvGePoint3d& value) override;
  void writeVector2d(const QvGeVector2d& value) override;
  void writeVector3d(const QvGeVector3d& value) override;
  void writeScale3d(const QvGeScale3d& value) override;

 private:
  // The stream; code 20 while there is none.
  QvStreamBuf& streamBuf() const;
  std::uint64_t readUnsigned(int byteCount);
  void writeUnsigned(std::uint64_t value, int byteCount);

  QvStreamBufPtr stream_;
};
