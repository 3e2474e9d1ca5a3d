// DXF items kept as DWG bits, as a proxy keeps the data of a record read from a DXF file: each
// item is its group code (a bit short) and its value coded by the code's value kind; texts go
// to the string stream (which may be the data stream itself), object ids to the reference list
// beside the items (kind = (code - 330) / 10). Reading hands the items out as any DXF filer
// does, so a class's own DXF reader can read them; writing captures items. An in-memory filer
// (kind 1) without a controller: positioning and precision answer code 4.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"

class QvDbProxyDxfFiler : public QvDbDxfFiler {
 public:
  // Reads the items of data up to dataBits (or a group code 0), texts from strings, ids from
  // references (may be null: none to hand out).
  QvDbProxyDxfFiler(QvDbDatabase* database, int version, QvDbDwgFiler& data, QvDbDwgFiler& strings,
                    std::vector<QvDbTypedId>* references, std::uint64_t dataBits);
  // Writes items into data (texts into strings), ids into references.
  QvDbProxyDxfFiler(QvDbDatabase* database, int version, QvDbDwgFiler& data, QvDbDwgFiler& strings,
                    std::vector<QvDbTypedId>* references);

  // Ends a write with the end code 0.
  void finishWriting();

  int filerKind() const override { return kQvCopyFiler; }
  QvDbDatabase* database() const override { return database_; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override;

  bool atSubclassDataEnd() override;
  bool atObjectEnd() override;
  bool atExtendedData() override;
  bool atSubclassMarker(const QvString& name) override;
  int nextGroupCode() override;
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
  // The reading cycle: a code read ahead, a code handed out with its value pending, the value
  // read; writing is a state of its own.
  enum class State { kReady, kCodeAhead, kValuePending, kWriting };

  // A value read needs its code handed out (69 otherwise); the state becomes ready.
  void takeValue();
  void skipValue();
  void readAhead();
  bool atDataEnd() const;
  void putCode(int code);

  QvDbDatabase* database_;
  int version_;
  QvDbDwgFiler& data_;
  QvDbDwgFiler& strings_;
  std::vector<QvDbTypedId>* references_;
  std::uint64_t dataEnd_ = 0;
  State state_;
  std::size_t referenceIndex_ = 0;
  int code_ = 0;
  std::uint64_t saved_ = 0;
  bool savedInData_ = true;
};
