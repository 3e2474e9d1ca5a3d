// A test object that owns a child, points at another object and keeps a number, filed through
// every DWG filer, taking clones as members; its reading fails on request when it passes a translating filer,
// its undo recording when asked.
#pragma once

#include "kit/db/core/filers/clone_filers.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_members.h"

class CloneNode : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(CloneNode)

  CloneNode() : QvDbObject(new QvDbObjectImpl) {}
  static QvRxObject* make() { return new CloneNode; }
  static QvSmartPtr<CloneNode> create() { return QvSmartPtr<CloneNode>::adopt(new CloneNode); }

  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override {
    if (filer->filerKind() == kQvUndoFiler) ++undoImages;
    QvDbObject::writeDwgFields(filer);
    filer->writeHardOwner(child);
    if (failRecording && filer->filerKind() == kQvUndoFiler) qvRaise(eQvOutOfMemory);
    filer->writeSoftPointer(link);
    filer->writeInt32(weight);
    return eQvOk;
  }
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override {
    QvDbObject::readDwgFields(filer);
    child = filer->readHardOwner();
    if (failReading && dynamic_cast<QvDbXlateFiler*>(filer) != nullptr) qvRaise(eQvInvalidInput);
    link = filer->readSoftPointer();
    weight = filer->readInt32();
    return eQvOk;
  }

  // A node keeps no list of members: a clone put into it only names it as its owner.
  void addCloneToOwner(QvDbIdMappingPair&, QvDbObject* owner, QvDbIdMapping&) override {
    setOwnerId(owner->objectId());
  }

  // Changes itself as it closes while changeOnClose is set (as a text realigns itself).
  void onClose() override {
    QvDbObject::onClose();
    if (changeOnClose && isWriteEnabled()) assignWeight(weight + 1);
  }

  // A setter as the kit's classes write them: write access first (which records for undo).
  void assignWeight(std::int32_t value) {
    requireWriteAccess();
    weight = value;
  }

  QvDbObjectId child;
  QvDbObjectId link;
  std::int32_t weight = 0;
  mutable int undoImages = 0;  // the times it wrote its fields into an undo filer
  static inline bool failReading = false;
  static inline bool failRecording = false;  // the undo record is cut short, as memory running out would
  static inline bool changeOnClose = false;
};
