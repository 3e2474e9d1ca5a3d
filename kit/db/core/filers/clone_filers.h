// The filers of a clone, over the copy filer's paged buffer. A clone filer (deep clone, kind 6;
// wblock clone, kind 9) carries one object's state to its copy and notes on the way what the
// copy must take along: owned objects, and for wblock the targets of hard pointers. The
// translating filer (kind 4) passes a copy's state through the id mapping so that its
// references point to the copies.
#pragma once

#include <utility>
#include <vector>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/ids/id_mapping.h"

class QvDbObject;

class QvDbCloneFiler : public QvDbDwgCopyFiler {
 public:
  // wblock: kind 9 noting hard pointers too, else kind 6.
  QvDbCloneFiler(QvDbIdMapping& mapping, bool wblock);

  int filerKind() const override { return wblock_ ? kQvWblockCloneFiler : kQvDeepCloneFiler; }
  void writeSoftOwner(QvDbObjectId id) override;
  void writeHardOwner(QvDbObjectId id) override;
  void writeHardPointer(QvDbObjectId id) override;
  // Notes id as a reference of the type written would be (nothing goes into the stream).
  void noteReference(QvDbObjectId id, int referenceType) override;

  // Clones every noted object not cloned meanwhile, in the order noted, with the same mapping;
  // their copies stand in their copied owners.
  void cloneNotedObjects();

 private:
  void note(QvDbObjectId id, bool owned);

  QvDbIdMapping& mapping_;
  bool wblock_;
  std::vector<std::pair<QvDbObjectId, bool>> noted_;  // the id, and whether it is owned
};

class QvDbXlateFiler : public QvDbDwgCopyFiler {
 public:
  explicit QvDbXlateFiler(QvDbIdMapping& mapping) : mapping_(mapping) {}

  int filerKind() const override { return kQvIdXlateFiler; }
  QvDbObjectId readSoftOwner() override { return translate(QvDbDwgCopyFiler::readSoftOwner()); }
  QvDbObjectId readHardOwner() override { return translate(QvDbDwgCopyFiler::readHardOwner()); }
  QvDbObjectId readHardPointer() override { return translate(QvDbDwgCopyFiler::readHardPointer()); }
  QvDbObjectId readSoftPointer() override { return translate(QvDbDwgCopyFiler::readSoftPointer()); }

  // Translates every copy of the mapping still marked new, and tells each source's reactors
  // of its copy.
  void translateMapping();
  // Passes object (open for write) through the mapping when it is a new copy. When that
  // fails, the object's state from before is given back before the error goes on.
  void translateObject(QvDbObject* object);

 private:
  // A mapped id becomes its value; an id of the destination stays; any other id is dropped.
  QvDbObjectId translate(QvDbObjectId id) const;

  QvDbIdMapping& mapping_;
};
