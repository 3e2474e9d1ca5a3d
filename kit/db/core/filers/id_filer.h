// A DWG filer that sees only references: every value writer does nothing and every reader
// answers a neutral value, so an object's DWG writer run through it reaches just the four
// reference writers, which each subclass supplies (audit, purge, owner update). It never
// fails and has no descriptor of its own.
#pragma once

#include "kit/db/core/filers/dwg_filer.h"

class QvIdFiler : public QvDbDwgFiler {
 public:
  QvResultCode status() const override { return eQvOk; }
  void resetStatus() override {}
  int filerKind() const override { return kQvIdFiler; }
  // Version 29, maintenance release 1.
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  void setController(QvDbFilerController* controller) override { controller_ = controller; }
  QvDbFilerController* controller() const override { return controller_; }

  void seek(std::int64_t, int) override {}
  std::uint64_t tell() const override { return 0; }

  bool readBoolean() override { return false; }
  QvString readString() override { return QvString(); }
  void readBytes(void*, std::uint32_t) override {}
  std::int8_t readInt8() override { return 0; }
  std::uint8_t readUInt8() override { return 0; }
  std::int16_t readInt16() override { return 0; }
  std::int32_t readInt32() override { return 0; }
  std::int64_t readInt64() override { return 0; }
  std::int32_t readRawInt32() override { return 0; }
  double readDouble() override { return 0.0; }
  QvDbHandle readHandle() override { return QvDbHandle(); }
  QvDbObjectId readSoftOwner() override { return QvDbObjectId(); }
  QvDbObjectId readHardOwner() override { return QvDbObjectId(); }
  QvDbObjectId readHardPointer() override { return QvDbObjectId(); }
  QvDbObjectId readSoftPointer() override { return QvDbObjectId(); }
  QvGePoint2d readPoint2d() override { return QvGePoint2d(0, 0); }
  QvGePoint3d readPoint3d() override { return QvGePoint3d(0, 0, 0); }
  QvGeVector2d readVector2d() override { return QvGeVector2d(0, 0); }
  QvGeVector3d readVector3d() override { return QvGeVector3d(0, 0, 0); }
  QvGeScale3d readScale3d() override { return QvGeScale3d(1, 1, 1); }

  void writeBoolean(bool) override {}
  void writeString(const QvString&) override {}
  void writeBytes(const void*, std::uint32_t) override {}
  void writeInt8(std::int8_t) override {}
  void writeUInt8(std::uint8_t) override {}
  void writeInt16(std::int16_t) override {}
  void writeInt32(std::int32_t) override {}
  void writeInt64(std::int64_t) override {}
  void writeRawInt32(std::int32_t) override {}
  void writeDouble(double) override {}
  void writeHandle(QvDbHandle) override {}
  void writePoint2d(const QvGePoint2d&) override {}
  void writePoint3d(const QvGePoint3d&) override {}
  void writeVector2d(const QvGeVector2d&) override {}
  void writeVector3d(const QvGeVector3d&) override {}
  void writeScale3d(const QvGeScale3d&) override {}

 private:
  QvDbFilerController* controller_ = nullptr;
};

// An id filer that makes one id the owner of every object passed to it as owned: an owner
// reference written (or noted) with a non-null id gets owner stored in that id's stub.
// Pointer references pass without effect. Writing an object's fields through it makes the
// object the owner of everything it owns.
class QvOwnerIdUpdateFiler : public QvIdFiler {
 public:
  explicit QvOwnerIdUpdateFiler(QvDbObjectId owner) : owner_(owner) {}
  void writeSoftOwner(QvDbObjectId id) override { adopt(id); }
  void writeHardOwner(QvDbObjectId id) override { adopt(id); }
  void writeSoftPointer(QvDbObjectId) override {}
  void writeHardPointer(QvDbObjectId) override {}
  void noteReference(QvDbObjectId id, int referenceType) override {
    if ((referenceType & kQvSoftOwnerRef) != 0) adopt(id);
  }

 private:
  void adopt(QvDbObjectId id);
  QvDbObjectId owner_;
};
