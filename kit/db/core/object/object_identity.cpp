// An object's extension dictionary and the surgery on its identity: handing its id to a new
// object and exchanging ids with another object. Owned objects follow through an owner-updating
// id filer that the objects' own fields are written into.
#include <utility>

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_links.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/filers/id_filer.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_undo.h"
#include "kit/db/core/object/owned_entities.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"

namespace {

QvDbExtensionDictionaryOps& requireOps() {
  QvDbExtensionDictionaryOps* installed = qvExtensionDictionaryOps();
  if (installed == nullptr || qvDictionaryClass() == nullptr) qvRaise(eQvNotInitializedYet);
  return *installed;
}

// What the object's fields name as owned loses its owner, as far as the fields can be written:
// an object whose fields fail (a restore handing the id back from an object that could not take
// it) still gives its id up, what it could not disown following the id.
void disownWhatFieldsOwn(const QvDbObject& object) {
  QvStaticRxObject<QvOwnerIdUpdateFiler> disown{QvDbObjectId()};
  try {
    object.writeDwgFields(&disown);
  } catch (const QvError&) {
  }
}

// A cache node now stands for object: the graphics models of its database (told through its
// database reactors) draw it anew.
void redrawCached(QvDbDatabase* database, QvDbObject* object) {
  if (database == nullptr) return;
  for (QvDbDatabaseReactor* reactor : qvDatabaseReactors(database)) reactor->modifyNotice(database, object);
}

}  // namespace

QvDbExtensionDictionaryOps* qvExtensionDictionaryOps() { return qvDbServices().extensionDictionaries; }

QvRxClass* qvDictionaryClass() {
  thread_local QvRememberedClass remembered;
  return qvRegisteredClassNamed(remembered, {u"AcDbDictionary", u"QvDbDictionary"});
}

void QvDbObject::createExtensionDictionary() {
  requireReadAccess();
  const QvDbObjectId stored = impl_->extensionDictionary_;
  if (!stored.isErased()) return;
  QvDbExtensionDictionaryOps& ops = requireOps();
  QvDbObjectPtr dictionary;
  if (!stored.isNull()) reviveExtensionDictionary(dictionary);
  if (!dictionary) makeExtensionDictionary(dictionary);
  ops.setHardOwnership(dictionary.get(), true);
}

// The erased dictionary behind the stored id, unerased and emptied; null when it cannot be
// had or is no dictionary.
void QvDbObject::reviveExtensionDictionary(QvDbObjectPtr& dictionary) {
  QvDbObjectPtr erased = impl_->extensionDictionary_.openObject(kQvDbForWrite, true);
  if (!erased || !qvIsKindOf(erased.get(), qvDictionaryClass())) return;
  erased->requireWriteAccess(true, true);
  erased->erase(false);
  requireOps().removeAllEntries(erased.get());
  dictionary = erased;
}

void QvDbObject::makeExtensionDictionary(QvDbObjectPtr& dictionary) {
  QvDbDatabase* database = impl_->database_;
  if (database == nullptr) qvRaise(eQvNoDatabase);
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(qvDictionaryClass()->createInstance());
  dictionary = QvDbObjectPtr::cast(made.get());
  if (!dictionary) qvRaise(eQvNotInitializedYet);
  const bool graphicsModified = impl_->hasState(kQvOpenGraphicsModified);
  requireWriteAccess(true, true);
  impl_->extensionDictionary_ = database->addObject(dictionary.get(), impl_->id_);
  if (!graphicsModified) impl_->clearState(kQvOpenGraphicsModified);
}

bool QvDbObject::releaseExtensionDictionary() {
  requireReadAccess();
  QvDbObjectPtr dictionary = impl_->extensionDictionary_.openObject(kQvDbForRead);
  if (!dictionary) return true;
  if (requireOps().entryCount(dictionary.get()) > 0) return false;
  dictionary->upgradeToWrite();
  dictionary->erase(true);
  return true;
}

QvDbObjectPtr QvDbObject::openOrCreateXrecord(const QvString& name, int mergeStyle) {
  return xrecordEntry(name, true, mergeStyle);
}

QvDbObjectPtr QvDbObject::xrecordInExtensionDictionary(const QvString& name, bool create) {
  return xrecordEntry(name, create, -1);
}

QvDbObjectPtr QvDbObject::xrecordEntry(const QvString& name, bool create, int mergeStyle) {
  requireReadAccess();
  const QvDbXrecordEntryFunction entries = qvDbServices().xrecordEntries;
  if (entries == nullptr) qvRaise(eQvNotInitializedYet);
  createExtensionDictionary();
  const QvDbObjectPtr dictionary = impl_->extensionDictionary_.safeOpenObject(kQvDbForWrite);
  return entries(dictionary.get(), name, create, mergeStyle);
}

// Everything the object's fields name as owned gets the object's id as owner.
void QvDbObject::ownWhatFieldsOwn() {
  QvStaticRxObject<QvOwnerIdUpdateFiler> filer(impl_->id_);
  writeDwgFields(&filer);
}

void QvDbObject::transferIdentityTo(QvDbObject* replacement, bool moveXData, bool moveExtDict) {
  if (replacement == nullptr) qvRaise(eQvNullObjectPointer);
  QvDbObjectImpl& from = *impl_;
  QvDbObjectImpl& to = *replacement->impl_;
  if (from.id_.isNull() || !to.id_.isNull()) qvRaise(eQvIllegalReplacement);
  qvRequireOwnUndoRecord(*this);
  qvRecordHandOverUndo(*this);
  onHandOver(replacement);
  if (moveXData) to.xdata_ = std::move(from.xdata_);
  if (moveExtDict) to.extensionDictionary_ = std::exchange(from.extensionDictionary_, {});
  to.persistentReactors_ = std::exchange(from.persistentReactors_, {});
  to.transientReactors_ = std::exchange(from.transientReactors_, {});
  QvDbStub* stub = from.stub();
  QvDbDatabase* database = from.database_;
  disownWhatFieldsOwn(*this);
  from.id_.setNull();
  from.database_ = nullptr;
  stub->setObject(replacement);
  if (database != nullptr) database->ensureClassRegistered(replacement);
  // What the replacement holds from before it came in (a new mesh's vertices) comes in with it.
  if (QvOwnedEntities* entities = to.entityContainer(); entities != nullptr && database != nullptr)
    entities->makeResident();
  constexpr std::uint16_t kCarried = kQvOpenNew | kQvOpenErasedWhenOpened;
  to.openState_ = std::uint16_t((to.openState_ & ~kCarried) | (from.openState_ & kCarried));
  to.fullRecordDepth_ = std::exchange(from.fullRecordDepth_, 0);
  to.fullRecordStep_ = from.fullRecordStep_;
  to.transactionMarkDepth_ = std::exchange(from.transactionMarkDepth_, 0);
  from.clearState(kQvOpenEnlisted);
  from.setState(kQvOpenNew);
  replacement->ownWhatFieldsOwn();
  if (QvGsNode* node = from.graphicsCache_) {
    from.graphicsCache_ = nullptr;
    to.graphicsCache_ = node;
    // The cache of the old object now stands for the replacement.
    redrawCached(database, replacement);
  }
}

void QvDbObject::exchangeIdentityWith(QvDbObjectId otherId, bool swapXData, bool swapExtDict) {
  if (impl_->id_.isNull() || otherId.isNull()) qvRaise(eQvIllegalReplacement);
  QvDbObjectPtr other = otherId.safeOpenObject(kQvDbForWrite, true);
  requireWriteAccess(false, false);
  onSwapIdWith(otherId, swapXData, swapExtDict);
  qvRequireOwnUndoRecord(*this);
  recordExchangeUndo(otherId, swapXData, swapExtDict);
  other->requireWriteAccess(false, false);
  other->impl_->setUndoRecorded(true);
  QvDbObjectImpl& mine = *impl_;
  QvDbObjectImpl& theirs = *other->impl_;
  if (swapXData) std::swap(mine.xdata_, theirs.xdata_);
  if (swapExtDict) std::swap(mine.extensionDictionary_, theirs.extensionDictionary_);
  // The stubs keep their references: only the objects in them and their owners trade places.
  QvDbStub* myStub = mine.stub();
  QvDbStub* theirStub = theirs.stub();
  myStub->swapObjectWith(*theirStub);
  const QvDbObjectId myOwner = myStub->ownerId();
  myStub->setOwnerId(theirStub->ownerId());
  theirStub->setOwnerId(myOwner);
  myStub->clearFlags(kQvStubErasedBits);
  theirStub->clearFlags(kQvStubErasedBits);
  mine.id_ = QvDbObjectId(theirStub);
  theirs.id_ = QvDbObjectId(myStub);
  // A cache node stands for an id: each object takes the node of the id it now holds, and the
  // graphics models (told through their database reactors) draw both anew.
  std::swap(mine.graphicsCache_, theirs.graphicsCache_);
  if (!mine.hasState(kQvOpenCloneUntranslated)) ownWhatFieldsOwn();
  if (!theirs.hasState(kQvOpenCloneUntranslated)) other->ownWhatFieldsOwn();
  for (QvDbObject* object : {static_cast<QvDbObject*>(this), other.get()})
    if (object->impl_->graphicsCache_ != nullptr) redrawCached(object->impl_->database_, object);
}
