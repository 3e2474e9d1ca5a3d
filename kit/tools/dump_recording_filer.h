// The DXF filer kitdump reads objects through: an object's DXF filing written into it leaves
// its groups as (group code, value spelled as the dump spells it) in the order written. It
// answers as a file filer of version R2000 that writes default values, of the database of the
// object filed (references kept as handles turn into that database's ids); it reads nothing.
#pragma once

#include <string>
#include <vector>

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/rx/code_page.h"

struct QvDumpGroup {
  int code = 0;
  std::string value;
};

class QvDumpRecordingFilerBase : public QvDbDxfFiler {
 public:
  // Texts are spelled as their narrow bytes in codePage.
  void setCodePage(QvCodePageId codePage) { codePage_ = codePage; }
  void setDatabase(QvDbDatabase* database) { database_ = database; }
  const std::vector<QvDumpGroup>& groups() const { return groups_; }
  void clear() { groups_.clear(); }

  int filerKind() const override { return kQvFileFiler; }
  QvDbDatabase* database() const override { return database_; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  bool writesDefaultValues() const override { return true; }

  // Reading is not supported: code 4.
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

  void writeName(int code, const QvString& name) override { writeString(code, name); }
  void writeString(int code, const QvString& value) override;
  void writeBool(int code, bool value) override { integer(code, value ? 1 : 0); }
  void writeInt8(int code, std::int8_t value) override { integer(code, value); }
  void writeUInt8(int code, std::uint8_t value) override { integer(code, value); }
  void writeInt16(int code, std::int16_t value) override { integer(code, value); }
  void writeUInt16(int code, std::uint16_t value) override { integer(code, value); }
  void writeInt32(int code, std::int32_t value) override { integer(code, value); }
  void writeUInt32(int code, std::uint32_t value) override { integer(code, value); }
  void writeInt64(int code, std::int64_t value) override { integer(code, value); }
  void writeUInt64(int code, std::uint64_t value) override { integer(code, std::int64_t(value)); }
  // Handles and ids as handles ("0" for the null one).
  void writeHandle(int code, QvDbHandle value) override;
  void writeObjectId(int code, QvDbObjectId id) override { writeHandle(code, id.handle()); }
  void writeAngle(int code, double radians, int precision = kQvDxfFilerPrecision) override;
  void writeDouble(int code, double value, int precision = kQvDxfFilerPrecision) override;
  void writePoint2d(int code, const QvGePoint2d& value, int precision = kQvDxfFilerPrecision) override;
  void writePoint3d(int code, const QvGePoint3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeVector2d(int code, const QvGeVector2d& value, int precision = kQvDxfFilerPrecision) override;
  void writeVector3d(int code, const QvGeVector3d& value, int precision = kQvDxfFilerPrecision) override;
  void writeScale3d(int code, const QvGeScale3d& value, int precision = kQvDxfFilerPrecision) override;
  // Bytes in upper-case hexadecimal.
  void writeBinaryChunk(int code, const std::uint8_t* data, std::uint32_t length) override;

 private:
  void integer(int code, std::int64_t value);
  void reals(int code, const double* values, int count);
  void add(int code, std::string value) { groups_.push_back({code, std::move(value)}); }

  QvCodePageId codePage_ = kQvCodePageAnsi1252;
  QvDbDatabase* database_ = nullptr;
  std::vector<QvDumpGroup> groups_;
};

using QvDumpRecordingFiler = QvStaticRxObject<QvDumpRecordingFilerBase>;
