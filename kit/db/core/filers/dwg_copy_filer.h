// A DWG filer over a paged in-memory buffer: every value written is read back in the same
// order. Objects copy their state, keep undo images and have their records repaired or their
// references translated through it. References are stored as the in-memory ids themselves, so
// a buffer means something only to this process.
//
// Layout: each value is its bytes as they lie in memory (little-endian), with no tags: a flag
// 1 byte, integers 1, 2, 4 or 8, reals and handles 8, a text a 16-bit count of UTF-16 units and
// the units, bytes as given, a reference the id (8 bytes, 0 for the null id), 2D values 16
// bytes and 3D values 24.
#pragma once

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/rx/memory_stream_impl.h"

class QvDbDwgCopyFiler : public QvDbDwgFiler {
  QV_RX_DECLARE_MEMBERS(QvDbDwgCopyFiler)

  // The longest text the 16-bit count carries.
  static constexpr int kMaxTextLength = 32767;

  // Empty: no pages yet, 1024-byte pages, no database.
  QvDbDwgCopyFiler();

  int filerKind() const override { return kQvCopyFiler; }
  QvDbDatabase* database() const override { return database_; }
  void setDatabase(QvDbDatabase* database) { database_ = database; }
  // Version 29 with maintenance release 6, so objects file every field.
  int dwgVersion(int* maintenanceRelease = nullptr) const override;

  // Code 5 for an unknown origin, 46 for a target beyond the end (the end itself is allowed).
  void seek(std::int64_t offset, int origin) override;
  std::uint64_t tell() const override;

  // Readers throw 46 when fewer bytes than they need remain, leaving the position. A text
  // ends at its first NUL unit; all its units are consumed.
  bool readBoolean() override;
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
  // Code 5 for a text longer than kMaxTextLength units (nothing written).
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

  // The bytes written so far (the highest position reached).
  std::uint64_t length() const { return stream_.length(); }

 protected:
  // The paged buffer itself, for filers that keep records in it (the undo filer).
  QvMemoryStream& memoryStream() const { return stream_; }
  // While discarding, the values written go nowhere (a text too long fails all the same): for
  // filers that keep what objects write only at times.
  void setDiscarding(bool discarding) { discarding_ = discarding; }
  bool discarding() const { return discarding_; }

 private:
  template <class T>
  T readValue();
  template <class T>
  void writeValue(const T& value);
  QvDbObjectId readId();
  void writeId(QvDbObjectId id);

  // Held in the filer, so that each value's way into it is a call the compiler sees through
  // (mutable: a const filer still tells its position through it).
  mutable QvStaticRxObject<QvMemoryStreamImpl> stream_{1024};
  QvDbDatabase* database_ = nullptr;
  bool discarding_ = false;
};

// The copy filer that copies one object onto another: owner references read back as the null
// id (their stored value is skipped), so the copy shares the source's pointers but owns none
// of its objects.
class QvDbDwgCopyFilerForClone : public QvDbDwgCopyFiler {
 public:
  QvDbObjectId readSoftOwner() override;
  QvDbObjectId readHardOwner() override;
};
