#include "kit/db/xref/long_transaction_manager.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/entity.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/xref/long_transaction.h"
#include "kit/db/xref/xref_resolution.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"

QV_RX_DEFINE_MEMBERS(QvApLongTransactionManager, QvRxObject, nullptr)

namespace {

const char16_t kManagerKey[] = u"QvApLongTransactionManager";

using IdMap = std::map<QvDbObjectId, QvDbIdMappingPair>;

// Translates the references of an object through an ordered map: an id with a pair becomes
// its value (for a hard owner, with the exchange on, the two objects exchange identities); an
// id of the filer's database stays; any other is dropped.
class SwappingFiler : public QvDbDwgCopyFiler {
 public:
  QvDbObjectId readSoftOwner() override { return translate(QvDbDwgCopyFiler::readSoftOwner(), false); }
  QvDbObjectId readHardOwner() override { return translate(QvDbDwgCopyFiler::readHardOwner(), exchange_); }
  QvDbObjectId readHardPointer() override { return translate(QvDbDwgCopyFiler::readHardPointer(), false); }
  QvDbObjectId readSoftPointer() override { return translate(QvDbDwgCopyFiler::readSoftPointer(), false); }

  // Translates object (open for write) through mapping.
  void translateObject(QvDbObject& object, const IdMap& mapping, bool exchange) {
    mapping_ = &mapping;
    exchange_ = exchange;
    seek(0, kQvSeekFromStart);
    setDatabase(object.database());
    object.writeDwgRecord(this);
    seek(0, kQvSeekFromStart);
    object.readDwgRecord(this);
    mapping_ = nullptr;
  }

 private:
  QvDbObjectId translate(QvDbObjectId id, bool exchange) const {
    if (id.isNull() || mapping_ == nullptr) return id;
    const auto found = mapping_->find(id);
    if (found == mapping_->end()) return id.stub()->database() == database() ? id : QvDbObjectId();
    const QvDbObjectId value = found->second.value;
    if (exchange && value != id) {
      if (QvDbObjectPtr owned = id.openObject(kQvDbForWrite)) owned->exchangeIdentityWith(value, true, true);
    }
    return value;
  }

  const IdMap* mapping_ = nullptr;
  bool exchange_ = false;
};

// The kinds of long transaction: origin and destination in one database, the origin the
// drawing of an external reference of the destination, or another database.
constexpr std::int32_t kSameDatabase = 0;
constexpr std::int32_t kHostedXref = 1;
constexpr std::int32_t kOtherDatabase = 2;
// The duplicate-record policies of the clones between two databases: out, the records the
// work set needs find the destination's records of their names (bound as by insert), or come
// in under numbered names ("$0$name", bound as by bind); back, the numbers are stripped so
// that they find the origin's records again.
constexpr int kExistingRecords = 1;
constexpr int kPrefixedNames = 4;
constexpr int kStrippedNames = 5;

// Clones ids of from into owner: a deep clone within one database, else a wblock clone with
// policy.
void cloneInto(QvDbDatabase& from, const std::vector<QvDbObjectId>& ids, QvDbObjectId owner, QvDbIdMapping& mapping,
               int policy) {
  if (owner.database() == &from)
    qvDeepCloneObjects(from, ids, owner, mapping);
  else
    qvWblockCloneObjects(from, ids, owner, mapping, policy);
}

// The policy of a check-out into destination from another database: BINDTYPE 0 (bind) gives
// the records numbered names, any other (insert) the destination's records of their names.
int checkOutPolicy(QvDbDatabase& destination) {
  const QvResBufPtr bindType = destination.valueByName(u"BINDTYPE");
  return bindType && bindType->getInt16() != 0 ? kExistingRecords : kPrefixedNames;
}

// The external reference record of host whose resolved drawing external is (null when there
// is none): its entities are edited in the host while the reference's mapping is let go, and
// the drawing is merged into the host again once the edit ends.
QvDbObjectId attachedXrefBlock(QvDbDatabase& external, QvDbDatabase& host) {
  if (&external == &host) return QvDbObjectId();
  QvDbSymbolTablePtr blocks(host.blockTableId().safeOpenObject(kQvDbForRead));
  for (QvDbSymbolTableIteratorPtr it = blocks->createIterator(); !it->done(); it->step()) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecordPtr::cast(it->getRecordId().openObject(kQvDbForRead).get());
    if (block && block->xrefDatabase() == &external) return it->getRecordId();
  }
  return QvDbObjectId();
}

// The external reference record of the database into which external was merged (its records
// stand for the host's: the layer of its entity leads into the host); null when it is merged
// nowhere.
QvDbObjectId mergedHostBlock(QvDbDatabase& external, QvDbObjectId entity) {
  QvDbEntityPtr opened = QvDbEntityPtr::cast(entity.safeOpenObject(kQvDbForRead).get());
  QvDbDatabase* host = opened ? opened->layerId().database() : nullptr;
  return host != nullptr && host != &external ? attachedXrefBlock(external, *host) : QvDbObjectId();
}

// The drawing of the external reference block merged into its host again.
void resolveIntoHost(QvDbObjectId block) {
  QvDbBlockTableRecordPtr record(block.safeOpenObject(kQvDbForWrite));
  const QvResultCode code = qvResolveIntoHost(*record);
  if (code != eQvOk) qvRaise(code);
}

// The pairs of a mapping, in key order.
IdMap pairsOf(const QvDbIdMapping& mapping) {
  IdMap pairs;
  for (QvDbIdMapping::Iterator it = mapping.pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    pairs[pair.key] = pair;
  }
  return pairs;
}

QvDbLongTransactionPtr openTransaction(QvDbObjectId id) {
  QvDbLongTransactionPtr transaction = QvDbLongTransactionPtr::cast(id.safeOpenObject(kQvDbForWrite).get());
  if (!transaction) qvRaise(eQvNotThatKindOfClass);
  return transaction;
}

// Every copy takes the place of the source it replaces: the copy and the source exchange
// identities (so the source's id and handle hold the edited data), the references inside
// both are translated to the right partners, and the old data, now under the copy's id, is
// erased.
void exchangeIdentities(const IdMap& checkOut, QvDbLongTransactionImpl& transaction, const IdMap& checkIn) {
  IdMap forward;  // source to copy
  IdMap reverse;  // copy to source
  for (const auto& [source, pair] : checkOut) {
    if (source == transaction.originBlockId) continue;
    const auto copy = checkIn.find(pair.value);
    if (copy != checkIn.end() && !copy->second.value.isNull()) {
      forward[source] = {source, copy->second.value, copy->second.cloned, true};
      reverse[copy->second.value] = {copy->second.value, source, copy->second.cloned, true};
    } else if (pair.cloned && transaction.holds(pair.value, kQvWorkSetPrimary, kQvWorkSetKept)) {
      source.safeOpenObject(kQvDbForWrite)->erase(true);
    }
  }
  QvStaticRxObject<SwappingFiler> filer;
  for (const auto& [work, flags] : transaction.workSet) {
    if ((flags & kQvWorkSetPrimary) == 0) continue;
    const auto copy = checkIn.find(work);
    if (copy == checkIn.end()) continue;
    const auto source = reverse.find(copy->second.value);
    if (source == reverse.end() || source->second.value == copy->first) continue;
    const QvDbObjectId copyId = copy->second.value;
    const QvDbObjectId sourceId = source->second.value;
    {
      QvDbObjectPtr edited = copyId.safeOpenObject(kQvDbForWrite);
      QvDbObjectPtr(sourceId.safeOpenObject(kQvDbForWrite));
      edited->exchangeIdentityWith(sourceId, true, true);
    }
    // The old data now under the copy's id, then the edited data under the source's.
    filer.translateObject(*copyId.safeOpenObject(kQvDbForWrite), forward, true);
    filer.translateObject(*sourceId.safeOpenObject(kQvDbForWrite), reverse, false);
  }
  for (const auto& [work, flags] : transaction.workSet) {
    if ((flags & kQvWorkSetAdded) != 0) continue;
    const auto copy = checkIn.find(work);
    if (copy == checkIn.end() || copy->second.value.isNull()) continue;
    if ((flags & kQvWorkSetTranslated) != 0) {
      filer.translateObject(*copy->second.value.safeOpenObject(kQvDbForWrite), reverse, false);
      continue;
    }
    const auto source = reverse.find(copy->second.value);
    if (source != reverse.end() && source->second.value != copy->second.value)
      copy->second.value.safeOpenObject(kQvDbForWrite)->erase(true);
  }
}

// In an origin other than the edited database, what a step of the edit changes there is an
// undo step of its own, so that an undo of the step in the edited database takes it back
// there: whether the origin records it (a mark started, outside a transaction, with undo on).
bool startOriginStep(QvDbDatabase& origin, const QvDbDatabase& edited) {
  if (&origin == &edited || origin.transactionDepth() != 0) return false;
  origin.startUndoMark();
  return origin.impl()->nestingCount() == 0 && !origin.isUndoRecordingOff();
}

class LongTransactionManager : public QvApLongTransactionManager {
 public:
  LongTransactionManager() {
    // Proxies stand for objects of classes not built: they cannot be edited.
    for (const char16_t* name : {u"AcDbProxyObject", u"AcDbProxyEntity"})
      if (const QvRxClass* cls = qvFindRegisteredClass(name)) excluded_.push_back(cls);
  }

  // A cloned reference to an overlay: the overlay's record takes bit 0 of its
  // external-reference state (the load-failed bit).
  static void markClonedOverlay(QvDbObjectId clone) {
    QvDbBlockReferencePtr reference = QvDbBlockReferencePtr::cast(clone.safeOpenObject(kQvDbForRead).get());
    if (!reference) return;
    QvDbBlockTableRecordPtr block(reference->blockTableRecord().openObject(kQvDbForRead));
    if (!block || !block->isOverlayReference()) return;
    block->upgradeToWrite();
    block->setXrefFailureFlags(QvDbBlockTableRecordImpl::kXrefLoadFailed, true);
  }

  QvResultCode checkOutObjects(QvDbObjectId& out, const std::vector<QvDbObjectId>& ids, QvDbObjectId destinationBlock,
                               QvDbIdMapping& errorMapping, QvDbObjectId lockReference) override {
    if (ids.empty() || !destinationBlock.openObject(kQvDbForRead)) return eQvInvalidInput;
    QvDbDatabase* destination = destinationBlock.database();
    if (destination == nullptr) return eQvInvalidInput;
    std::vector<QvDbObjectId> cloned;
    std::vector<QvDbObjectId> added;
    QvDbObjectId origin;
    bool excluded = false;
    bool afterSeparator = false;
    for (const QvDbObjectId& id : ids) {
      if (id.isNull()) {
        afterSeparator = true;
        continue;
      }
      QvDbObjectPtr object = id.openObject(kQvDbForRead);
      if (!object) return eQvNotAnEntityToMove;
      if (!QvDbEntityPtr::cast(object.get())) qvRaise(eQvNotThatKindOfClass);
      if (origin.isNull()) origin = object->ownerId();
      if (origin.isNull() || object->ownerId() != origin) return eQvInvalidOwnerObject;
      if (isClassExcluded(object->runtimeClass())) {
        errorMapping.assign({id, QvDbObjectId(), false, false});
        excluded = true;
      }
      (afterSeparator ? added : cloned).push_back(id);
    }
    if (excluded) return eQvExcludedFromLongTransaction;
    QvDbDatabase* originDatabase = origin.database();
    if (originDatabase == nullptr) return eQvInvalidOwnerObject;
    const QvDbObjectId xrefBlock = attachedXrefBlock(*originDatabase, *destination);
    // An origin merged into a third database: its records must stand for themselves while
    // its entities are cloned, or the clones would point into that database.
    const QvDbObjectId firstId = cloned.empty() ? added.front() : cloned.front();
    const QvDbObjectId otherHost = xrefBlock.isNull() && originDatabase != destination
                                       ? mergedHostBlock(*originDatabase, firstId)
                                       : QvDbObjectId();

    QvDbLongTransactionPtr made = QvDbLongTransaction::newInstance();
    QvDbLongTransactionImpl& transaction = *made->transactionImpl();
    transaction.kind = originDatabase == destination ? kSameDatabase : xrefBlock.isNull() ? kOtherDatabase : kHostedXref;
    transaction.originBlockId = origin;
    transaction.destinationBlockId = destinationBlock;
    transaction.mapping = QvDbIdMapping::create();
    transaction.originHostBlockId = otherHost;
    out = destination->addObject(made.get());
    for (QvApLongTransactionObserver* observer : observers_) observer->onCheckOutStart(*made, ids);
    bool cancelled = false;
    for (QvApLongTransactionObserver* observer : observers_) {
      cancelled = cancelled || observer->cancelRequested;
      observer->cancelRequested = false;
    }
    if (cancelled) {
      for (QvApLongTransactionObserver* observer : observers_) observer->onAbort(*made);
      qvSetCurrentLongTransaction(*made, QvDbObjectId());
      made->erase(true);
      return eQvInvalidInput;
    }
    const QvDbObjectId releasedBlock = xrefBlock.isNull() ? otherHost : xrefBlock;
    if (!releasedBlock.isNull()) {
      // The drawing's records stand for themselves while it is edited.
      QvDbBlockTableRecordPtr block(releasedBlock.safeOpenObject(kQvDbForWrite));
      qvReleaseXrefMapping(*block);
    }
    // After the release: an undo lets the check-out's mapping go before the drawing's comes
    // back, both pairing the drawing's records.
    transaction.recordCheckOutUndo(*made, startOriginStep(*originDatabase, *destination));
    qvSetCurrentLongTransaction(*made, out);
    try {
      if (!cloned.empty())
        cloneInto(*originDatabase, cloned, destinationBlock, *transaction.mapping, checkOutPolicy(*destination));
    } catch (...) {
      // The drawing stands on the host's records again.
      if (!releasedBlock.isNull()) resolveIntoHost(releasedBlock);
      throw;
    }
    for (const QvDbObjectId& id : added) transaction.workSet[id] = kQvWorkSetPrimary | kQvWorkSetAdded;
    for (const QvDbObjectId& id : cloned) {
      QvDbIdMappingPair pair{id};
      if (!transaction.mapping->lookup(pair) || pair.value.isNull()) continue;
      QvDbEntityPtr source = QvDbEntityPtr::cast(id.safeOpenObject(kQvDbForRead).get());
      if (!source) qvRaise(eQvNotThatKindOfClass);
      transaction.workSet[pair.value] =
          source->visibility() == 1 ? kQvWorkSetPrimary | kQvWorkSetWasInvisible : kQvWorkSetPrimary;
      if (QvDbBlockReferencePtr::cast(source.get())) markClonedOverlay(pair.value);
    }
    for (QvDbIdMapping::Iterator it = transaction.mapping->pairs(); !it.atEnd(); it.advance()) {
      const QvDbIdMappingPair pair = it.currentPair();
      if (pair.cloned && !pair.value.isNull()) transaction.workSet.emplace(pair.value, 0);
    }
    for (QvApLongTransactionObserver* observer : observers_) observer->onCheckOutEnd(*made);
    transaction.lockEditedReference(lockReference);
    return eQvOk;
  }

  QvResultCode checkInObjects(QvDbObjectId id, bool keepWorkSet) override {
    QvDbLongTransactionPtr transaction = openTransaction(id);
    QvDbDatabase* database = transaction->database();
    QvDbDatabase* origin = transaction->transactionImpl()->originBlockId.database();
    if (origin == nullptr) origin = database;
    for (QvApLongTransactionObserver* observer : observers_) observer->onCheckInStart(*transaction);
    // What the check-in changes in another origin is a step of its own there, started before
    // its transaction, so that an undo of the check-in here takes it back there too.
    const bool originStep = startOriginStep(*origin, *database);
    // One transaction of each database: a failure takes both back.
    database->startTransaction();
    if (origin != database) origin->startTransaction();
    try {
      QvDbLongTransactionImpl& impl = *transaction->transactionImpl();
      impl.recordUndoWithMapping(*transaction, originStep);
      std::vector<QvDbObjectId> copyBack;
      bool livePrimary = false;
      for (const auto& [work, flags] : impl.workSet) {
        if ((flags & kQvWorkSetPrimary) == 0 || work.isErased()) continue;
        livePrimary = true;
        if ((flags & (kQvWorkSetKept | kQvWorkSetAdded)) == 0) copyBack.push_back(work);
      }
      const IdMap checkOut = impl.mapping ? pairsOf(*impl.mapping) : IdMap();
      if (!livePrimary) {
        for (const auto& [source, pair] : checkOut)
          if (impl.holds(pair.value, kQvWorkSetPrimary)) source.safeOpenObject(kQvDbForWrite)->erase(true);
      } else {
        impl.mapping = QvDbIdMapping::create();
        if (!copyBack.empty()) cloneInto(*database, copyBack, impl.originBlockId, *impl.mapping, kStrippedNames);
        exchangeIdentities(checkOut, impl, pairsOf(*impl.mapping));
      }
      if (!keepWorkSet) impl.eraseWorkSet();
      for (QvApLongTransactionObserver* observer : observers_) observer->onCheckInEnd(*transaction);
      const QvDbObjectId xrefBlock = hostToMergeInto(impl, *origin, *database);
      if (!xrefBlock.isNull()) resolveIntoHost(xrefBlock);
      end(*transaction);
      if (origin != database) origin->endTransaction();
      database->endTransaction();
    } catch (...) {
      transaction.release();
      try {
        if (origin != database) origin->abortTransaction();
        database->abortTransaction();
      } catch (...) {  // the first failure is what the caller hears
      }
      throw;
    }
    return eQvOk;
  }

  QvResultCode abortTransaction(QvDbObjectId id, bool keepWorkSet) override {
    QvDbLongTransactionPtr transaction = openTransaction(id);
    QvDbLongTransactionImpl& impl = *transaction->transactionImpl();
    QvDbDatabase* origin = impl.originBlockId.database();
    const bool originStep =
        impl.kind == kHostedXref && origin != nullptr && startOriginStep(*origin, *transaction->database());
    impl.showSourceEntities();
    impl.recordUndoWithMapping(*transaction, originStep);
    if (!keepWorkSet) impl.eraseWorkSet();
    for (QvApLongTransactionObserver* observer : observers_) observer->onAbort(*transaction);
    const QvDbObjectId xrefBlock =
        origin != nullptr ? hostToMergeInto(impl, *origin, *transaction->database()) : QvDbObjectId();
    end(*transaction);
    if (!xrefBlock.isNull()) resolveIntoHost(xrefBlock);
    return eQvOk;
  }

  QvDbObjectId currentTransactionOf(const QvDbDatabase* database) const override {
    return qvCurrentLongTransaction(database);
  }

  void addObserver(QvApLongTransactionObserver* observer) override {
    if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
      observers_.push_back(observer);
  }
  void removeObserver(QvApLongTransactionObserver* observer) override { std::erase(observers_, observer); }

  QvResultCode excludeClass(const QvRxClass* cls) override {
    if (cls == nullptr) return eQvNullObjectPointer;
    if (cls == QvDbObject::staticClass() || cls == QvDbEntity::staticClass()) return eQvWrongObjectType;
    if (std::find(excluded_.begin(), excluded_.end(), cls) == excluded_.end()) excluded_.push_back(cls);
    return eQvOk;
  }
  bool isClassExcluded(const QvRxClass* cls) const override {
    return cls != nullptr && std::any_of(excluded_.begin(), excluded_.end(),
                                         [&](const QvRxClass* listed) { return cls->isDescendantOf(listed); });
  }

 private:
  // The external reference record the origin is merged into again at the end of the edit:
  // the edited database's (kind 1) or the third database's it was merged into (kind 2).
  static QvDbObjectId hostToMergeInto(const QvDbLongTransactionImpl& impl, QvDbDatabase& origin,
                                      QvDbDatabase& edited) {
    if (impl.kind == kHostedXref) return attachedXrefBlock(origin, edited);
    if (impl.kind == kOtherDatabase && !impl.originHostBlockId.isErased()) return impl.originHostBlockId;
    return QvDbObjectId();
  }

  // The reference back on its layer, the database without current long transaction, the
  // long transaction erased.
  void end(QvDbLongTransaction& transaction) {
    transaction.transactionImpl()->unlockEditedReference();
    qvSetCurrentLongTransaction(transaction, QvDbObjectId());
    transaction.erase(true);
  }

  std::vector<QvApLongTransactionObserver*> observers_;
  std::vector<const QvRxClass*> excluded_;
};

}  // namespace

QvApLongTransactionManagerPtr qvLongTransactionManager() {
  return QvApLongTransactionManagerPtr::cast(qvSystemRegistry()->itemByName(kManagerKey).get());
}

void qvPublishLongTransactionManager() {
  QvSmartPtr<LongTransactionManager> manager = QvRxObjectImpl<LongTransactionManager>::createObject();
  qvSystemRegistry()->setItem(kManagerKey, manager.get(), nullptr);
}

void qvWithdrawLongTransactionManager() { qvSystemRegistry()->removeByName(kManagerKey); }
