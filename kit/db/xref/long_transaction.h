// A long transaction: the record of one reference edit. Entities of an origin block were
// cloned into a destination block of the database being edited; the clones (the work set) are
// edited in place and later copied back over their sources (check-in) or thrown away (abort).
// The long transaction lives without owner in the destination database for the length of the
// edit and is erased at its end; drawing files carry only its common part.
#pragma once

#include <cstdint>
#include <map>

#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

// Work set flags.
enum QvDbWorkSetFlag : std::uint8_t {
  kQvWorkSetPrimary = 0x01,     // cloned from an entity of the check-out, or added without cloning
  kQvWorkSetKept = 0x02,        // neither copied back nor erased at the end
  kQvWorkSetAdded = 0x04,       // added without cloning
  kQvWorkSetTranslated = 0x08,  // at check-in its copy's references are translated
  kQvWorkSetWasInvisible = 0x20,  // the source was invisible before the check-out and stays so
};

class QvDbLongTransaction;

class QvDbLongTransactionImpl : public QvDbObjectImpl {
 public:
  // 0 origin and destination in one database; 1 the origin is an external reference of the
  // destination; 2 any other database.
  std::int32_t kind = 0;
  QvDbObjectId originBlockId;
  QvDbObjectId destinationBlockId;
  QvDbObjectId lockReferenceId;
  QvDbObjectId lockReferenceLayerId;
  std::map<QvDbObjectId, std::uint8_t> workSet;
  QvDbIdMappingPtr mapping;
  // Kind 2: the external reference record of a third database into which the origin was
  // merged (its mapping let go for the edit, the origin merged into it again at the end);
  // null when there is none. Not filed: it lives as long as the edit.
  QvDbObjectId originHostBlockId;

  // The edited reference moved onto a new locked layer "LAYER-RefEditN" (the first N free),
  // its layer kept; nothing for a null id. 63 for an object that is no entity.
  void lockEditedReference(QvDbObjectId reference);
  // The sources of the primary work set members made invisible, or visible again (those that
  // were visible before).
  void hideSourceEntities();
  void showSourceEntities();
  // The RefEdit layer erased and the reference back on its layer; nothing without one.
  void unlockEditedReference();
  // Every work set member not kept erased.
  void eraseWorkSet();
  // Whether the work set holds key with all of the bits of with and none of without.
  bool holds(QvDbObjectId key, std::uint8_t with, std::uint8_t without = 0) const;
  // Undo (transaction open for write): a record of the id mapping as it is, and whether the
  // origin, another database, keeps the changes made there from now on as an undo step of its
  // own. The replay takes that step back in the origin and puts the mapping back; a redo does
  // the step again there and lets the mapping go.
  void recordUndoWithMapping(QvDbLongTransaction& transaction, bool originStep);
  // Undo of a check-out (transaction open for write), written before the clone: its replay
  // lets the mapping go and takes the origin's step back, a redo does the step again there and
  // puts the mapping back.
  void recordCheckOutUndo(QvDbLongTransaction& transaction, bool originStep);
};

class QvDbLongTransaction : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbLongTransaction)

  explicit QvDbLongTransaction(QvDbLongTransactionImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbLongTransactionImpl* transactionImpl() const { return static_cast<QvDbLongTransactionImpl*>(impl()); }

  // Erasing lets the id mapping go; it is never refused.
  QvResultCode checkErase(bool erasing) const override;
  // The common part; the undo filer also carries the work set, the four ids and the kind.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  void replayUndoRecord(QvDbDwgFiler* filer, const QvRxClass* classTag) override;
};
using QvDbLongTransactionPtr = QvSmartPtr<QvDbLongTransaction>;

// The long transaction in progress in database: the one last made current there, unless it
// was erased since; null when there is none.
QvDbObjectId qvCurrentLongTransaction(const QvDbDatabase* database);
// Makes id the long transaction in progress in the database of recorder (open for write),
// with an undo record of recorder that gives back the one replaced: an undo and a redo of the
// database take the change back and make it again.
void qvSetCurrentLongTransaction(QvDbLongTransaction& recorder, QvDbObjectId id);
