// The copy filer of the symbol-table fuzz targets: it answers a filer kind and a version of
// the input's choosing, and reads every reference as an 8-byte handle of the fuzzed database
// (the low byte kept; odd handles made as stubs, even ones only found), and writes references
// the same way (which makes seeds).
#pragma once

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"

// The copy filer whose references are handles of the fuzzed database.
class FuzzHandleFiler : public QvDbDwgCopyFiler {
 public:
  FuzzHandleFiler(QvDbDatabase* database, int kind, int version)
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
  void writeSoftOwner(QvDbObjectId id) override { writeHandleOf(id); }
  void writeHardOwner(QvDbObjectId id) override { writeHandleOf(id); }
  void writeSoftPointer(QvDbObjectId id) override { writeHandleOf(id); }
  void writeHardPointer(QvDbObjectId id) override { writeHandleOf(id); }

 private:
  QvDbObjectId idOfHandle() {
    const auto handle = QvDbHandle(std::uint64_t(readInt64()) & 0xFF);
    return database_->idFromHandle(handle, (handle & 1) != 0);
  }
  void writeHandleOf(QvDbObjectId id) { writeInt64(std::int64_t(std::uint64_t(id.handle()))); }
  QvDbDatabase* database_;
  int kind_;
  int version_;
};

