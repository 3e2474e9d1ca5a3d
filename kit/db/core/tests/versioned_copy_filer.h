// The copy filer answering a file version of the test's choosing, for the forms that depend on
// the version (thickness, extrusion, colour).
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/filers/dwg_copy_filer.h"

class VersionedCopyFilerBase : public QvDbDwgCopyFiler {
 public:
  explicit VersionedCopyFilerBase(int version) : version_(version) {}
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version_;
  }

 private:
  int version_;
};

using VersionedCopyFiler = QvStaticRxObject<VersionedCopyFilerBase>;

// The versioned copy filer keeping the references a writer notes, in order.
class NotingCopyFilerBase : public VersionedCopyFilerBase {
 public:
  using VersionedCopyFilerBase::VersionedCopyFilerBase;
  void noteReference(QvDbObjectId id, int type) override { noted.emplace_back(id, type); }
  std::vector<std::pair<QvDbObjectId, int>> noted;
};
using NotingCopyFiler = QvStaticRxObject<NotingCopyFilerBase>;

// The copy filer on the stack.
using CopyFiler = QvStaticRxObject<QvDbDwgCopyFiler>;

// The copy filer answering a filer kind and a file version of the test's choosing: records
// written by hand through it are read back as a file, undo or other filer would deliver them.
class KindedCopyFilerBase : public VersionedCopyFilerBase {
 public:
  KindedCopyFilerBase(int kind, int version) : VersionedCopyFilerBase(version), kind_(kind) {}
  int filerKind() const override { return kind_; }
  void setController(QvDbFilerController* controller) override { controller_ = controller; }
  QvDbFilerController* controller() const override { return controller_; }

 private:
  int kind_;
  QvDbFilerController* controller_ = nullptr;
};

using KindedCopyFiler = QvStaticRxObject<KindedCopyFilerBase>;
