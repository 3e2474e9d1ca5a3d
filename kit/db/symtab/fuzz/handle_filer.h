// The DWG filers of the fuzz targets: they answer a filer kind and a version of the input's
// choosing, and read every reference as a handle of the fuzzed database (the low byte kept;
// odd handles made as stubs, even ones only found), and write references the same way (which
// makes seeds). The copy filer keeps a handle as 8 bytes; other filers say how they keep one.
#pragma once

#include <cstdint>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"

// Base's references as handles of the fuzzed database, kept as the filer's own handle value.
template <class Base>
class FuzzReferenceFiler : public Base {
 public:
  FuzzReferenceFiler(QvDbDatabase* database, int kind, int version)
      : database_(database), kind_(kind), version_(version) {}
  int filerKind() const override { return kind_; }
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version_;
  }
  QvDbObjectId readSoftOwner() override { return idOfHandle(); }
  QvDbObjectId readHardOwner() override { return idOfHandle(); }
  QvDbObjectId readSoftPointer() override { return idOfHandle(); }
  QvDbObjectId readHardPointer() override { return idOfHandle(); }
  void writeSoftOwner(QvDbObjectId id) override { writeHandleValue(std::uint64_t(id.handle())); }
  void writeHardOwner(QvDbObjectId id) override { writeHandleValue(std::uint64_t(id.handle())); }
  void writeSoftPointer(QvDbObjectId id) override { writeHandleValue(std::uint64_t(id.handle())); }
  void writeHardPointer(QvDbObjectId id) override { writeHandleValue(std::uint64_t(id.handle())); }

 protected:
  virtual std::uint64_t readHandleValue() = 0;
  virtual void writeHandleValue(std::uint64_t handle) = 0;

 private:
  QvDbObjectId idOfHandle() {
    const auto handle = QvDbHandle(readHandleValue() & 0xFF);
    return database_->idFromHandle(handle, (handle & 1) != 0);
  }
  QvDbDatabase* database_;
  int kind_;
  int version_;
};

// The copy filer whose references are 8-byte handles of the fuzzed database.
class FuzzHandleFiler : public FuzzReferenceFiler<QvDbDwgCopyFiler> {
 public:
  using FuzzReferenceFiler::FuzzReferenceFiler;

 protected:
  std::uint64_t readHandleValue() override { return std::uint64_t(readInt64()); }
  void writeHandleValue(std::uint64_t handle) override { writeInt64(std::int64_t(handle)); }
};
