// A DXF filer whose file is the item list of one xrecord: each value written appends one item,
// and reading walks the items from the first. Classes write data they keep for other file
// versions into an xrecord with their ordinary DXF writing code, and read it back with their
// reading code. A point, vector or scale is one item holding x, y and z under its group code;
// angles are kept in radians; the filer answers kind 1 (no file) and version 29, so writers
// take their newest, non-file form.
#pragma once

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/symtab/xrecord.h"

class QvDbXrecDxfFiler : public QvDbDxfFiler {
 public:
  // Writing needs xrecord open for write, reading open for read.
  QvDbXrecDxfFiler(QvDbXrecord* xrecord, QvDbDatabase* database);

  int filerKind() const override { return kQvCopyFiler; }
  QvDbDatabase* database() const override { return database_; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  // Code 4: the filer takes no controller, keeps no status and cannot seek.
  void setController(QvDbFilerController* controller) override;
  QvResultCode status() const override;
  void resetStatus() override;
  void seek(std::int64_t offset, int origin) override;
  std::uint64_t tell() const override;
  int precision() const override;
  void setPrecision(int digits) override;
  bool atObjectEnd() override;
  bool atExtendedData() override;
  bool atSubclassMarker(const QvString& name) override;

  // False while an item is pushed back, else whether every item was read.
  bool atSubclassDataEnd() override;
  int nextGroupCode() override;
  // Code 4 when an item is pushed back already.
  void pushBackItem() override;

  void readString(QvString& value) override;
  bool readBool() override;
  std::int8_t readInt8() override;
  std::int16_t readInt16() override;
  std::int32_t readInt32() override;
  std::int64_t readInt64() override;
  std::uint8_t readUInt8() override;
  std::uint16_t readUInt16() override;
  std::uint32_t readUInt32() override;
  std::uint64_t readUInt64() override;
  QvDbHandle readHandle() override;
  QvDbObjectId readObjectId() override;
  double readAngle() override;
  double readDouble() override;
  QvGePoint2d readPoint2d() override;
  QvGePoint3d readPoint3d() override;
  QvGeVector2d readVector2d() override;
  QvGeVector3d readVector3d() override;
  QvGeScale3d readScale3d() override;
  void readBinaryChunk(QvBinaryData& value) override;

  void writeName(int code, const QvString& name) override;
  void writeString(int code, const QvString& value) override;
  void writeBool(int code, bool value) override;
  void writeInt8(int code, std::int8_t value) override;
  void writeUInt8(int code, std::uint8_t value) override;
  void writeInt16(int code, std::int16_t value) override;
  void writeUInt16(int code, std::uint16_t value) override;
  void writeInt32(int code, std::int32_t value) override;
  void writeUInt32(int code, std::uint32_t value) override;
  void writeInt64(int code, std::int64_t value) override;
  void writeUInt64(int code, std::uint64_t value) override;
  void writeHandle(int code, QvDbHandle value) override;
  void writeObjectId(int code, QvDbObjectId id) override;
  void writeAngle(int code, double radians, int precision = kQvDxfFilerPrecision) override;
  void writeDouble(int code, double value, int precision = kQvDxfFilerPrecision) override;
  void writePoint2d(int code, const QvGePoint2d& value, int precision = kQvDxfFilerPrecision) override;
  void writePoint3d(int code, const QvGePoint3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeVector2d(int code, const QvGeVector2d& value, int precision = kQvDxfFilerPrecision) override;
  void writeVector3d(int code, const QvGeVector3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeScale3d(int code, const QvGeScale3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) override;

 private:
  // The current item; 28 before the first read.
  const QvResBuf& current() const;
  // Appends item to the xrecord.
  void append(const QvResBufPtr& item);

  QvDbXrecordPtr xrecord_;
  // Over the xrecord's live items, as its iterator walks them (the filer keeps the xrecord).
  QvXrecordItemCursor cursor_;
  QvDbDatabase* database_;
  QvResBufPtr current_;
  bool pushedBack_ = false;
};
