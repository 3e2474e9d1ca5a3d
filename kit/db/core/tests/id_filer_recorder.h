// An id filer that records the kind and id of every reference an object writes through it.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/filers/id_filer.h"

class IdFilerRecorder : public QvIdFiler {
 public:
  void writeSoftOwner(QvDbObjectId id) override { note(kQvSoftOwnerRef, id); }
  void writeHardOwner(QvDbObjectId id) override { note(kQvHardOwnerRef, id); }
  void writeSoftPointer(QvDbObjectId id) override { note(kQvSoftPointerRef, id); }
  void writeHardPointer(QvDbObjectId id) override { note(kQvHardPointerRef, id); }
  std::vector<std::pair<int, QvDbObjectId>> references;

 private:
  void note(int kind, QvDbObjectId id) { references.emplace_back(kind, id); }
};
