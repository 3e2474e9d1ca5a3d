// The filer an undo of a reference map passes an object through (kind 4): what it writes is
// read back with every reference the map holds replaced by its target.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/filers/dwg_copy_filer.h"

class QvDbUndoXlateFiler : public QvDbDwgCopyFiler {
 public:
  explicit QvDbUndoXlateFiler(QvDbDatabase* database) { setDatabase(database); }

  int filerKind() const override { return kQvIdXlateFiler; }
  QvDbObjectId readSoftOwner() override { return mapped(QvDbDwgCopyFiler::readSoftOwner()); }
  QvDbObjectId readHardOwner() override { return mapped(QvDbDwgCopyFiler::readHardOwner()); }
  QvDbObjectId readHardPointer() override { return mapped(QvDbDwgCopyFiler::readHardPointer()); }
  QvDbObjectId readSoftPointer() override { return mapped(QvDbDwgCopyFiler::readSoftPointer()); }

  // Enters from -> to (a key entered again keeps its first target).
  void addPair(QvDbObjectId from, QvDbObjectId to);
  // The pairs in the order entered.
  const std::vector<std::pair<QvDbObjectId, QvDbObjectId>>& pairs() const { return pairs_; }
  // The target of id when id is a key, else id.
  QvDbObjectId mapped(QvDbObjectId id) const;

 private:
  std::vector<std::pair<QvDbObjectId, QvDbObjectId>> pairs_;
};
