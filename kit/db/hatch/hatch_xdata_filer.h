// A DWG filer over a chain of extended-data items: the hatch's R13 substitute keeps its loops
// in the "ACAD" extended data of the block reference standing for it, one item per value.
// Flags and 16-bit values are 1070 items, 32-bit values 1071, reals 1040, points and vectors
// one 1040 per coordinate, handles and references 1005. Texts, bytes and scales are not kept
// (written as nothing, read as empty, 0 or (1, 1, 1)). Writing appends after the current item;
// reading takes the next item, which must be of the kind asked (code 68 otherwise, or when
// there is none). Positions count items from the start, so a count read is bounded by the
// items left.
#pragma once

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/xdata/res_buf.h"

class QvDbDatabase;

class HatchXDataFiler : public QvDbDwgFiler {
 public:
  // Starts on current (written after, read from the item after it); references are read as
  // ids of database.
  HatchXDataFiler(QvResBuf* current, QvDbDatabase* database)
      : start_(current), current_(current), database_(database) {}

  // The item last written or read.
  QvResBuf* current() const { return current_.get(); }

  int filerKind() const override { return kQvCopyFiler; }
  QvDbDatabase* database() const override { return database_; }

  // Moves to the item offset items after the start, or to the last item (offset 0 from the
  // end); tell counts the items between the start and the current one.
  void seek(std::int64_t offset, int origin) override;
  std::uint64_t tell() const override { return position_; }

  bool readBoolean() override;
  QvString readString() override { return {}; }
  void readBytes(void*, std::uint32_t) override {}
  std::int8_t readInt8() override { return 0; }
  std::uint8_t readUInt8() override { return 0; }
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
  double readDouble() override;
  QvDbHandle readHandle() override;
  QvDbObjectId readSoftOwner() override { return readReference(); }
  QvDbObjectId readHardOwner() override { return readReference(); }
  QvDbObjectId readHardPointer() override { return readReference(); }
  QvDbObjectId readSoftPointer() override { return readReference(); }
  QvGePoint2d readPoint2d() override;
  QvGePoint3d readPoint3d() override;
  QvGeVector2d readVector2d() override;
  QvGeVector3d readVector3d() override;
  QvGeScale3d readScale3d() override { return QvGeScale3d(1.0, 1.0, 1.0); }

  void writeBoolean(bool value) override;
  void writeString(const QvString&) override {}
  void writeBytes(const void*, std::uint32_t) override {}
  void writeInt8(std::int8_t) override {}
  void writeUInt8(std::uint8_t) override {}
  void writeInt16(std::int16_t value) override;
  void writeInt32(std::int32_t value) override;
  void writeInt64(std::int64_t value) override;
  void writeRawInt32(std::int32_t) override {}
  void writeDouble(double value) override;
  void writeHandle(QvDbHandle value) override;
  void writeSoftOwner(QvDbObjectId id) override { writeReference(id); }
  void writeHardOwner(QvDbObjectId id) override { writeReference(id); }
  void writeSoftPointer(QvDbObjectId id) override { writeReference(id); }
  void writeHardPointer(QvDbObjectId id) override { writeReference(id); }
  void writePoint2d(const QvGePoint2d& value) override;
  void writePoint3d(const QvGePoint3d& value) override;
  void writeVector2d(const QvGeVector2d& value) override;
  void writeVector3d(const QvGeVector3d& value) override;
  void writeScale3d(const QvGeScale3d&) override {}

 private:
  QvResBuf* append(int code);
  // The next item, which must have code (or, with orCode, that code).
  QvResBuf* take(int code, int orCode = 0);
  QvDbObjectId readReference();
  void writeReference(QvDbObjectId id);

  QvResBufPtr start_;
  QvResBufPtr current_;
  std::uint64_t position_ = 0;
  QvDbDatabase* database_;
};

// Whether filer files into extended data (splines then keep a 16-bit degree and no fit data).
bool qvIsHatchXDataFiler(const QvDbDwgFiler* filer);
