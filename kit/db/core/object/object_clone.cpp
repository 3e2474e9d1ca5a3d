// Cloning one object: the base clone slots make the copy in the mapping's destination, carry
// the state over through a clone filer, record the pair and clone what the object owns.
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/clone_filers.h"
#include "kit/db/core/filers/id_filer.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/database/named_lookups.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_messages.h"

namespace {

// True when the object's id is in the mapping as cloned (or mapped onto an object already).
bool clonedBefore(QvDbObjectId id, const QvDbIdMapping& mapping) {
  QvDbIdMappingPair pair{id};
  return mapping.lookup(pair) && (pair.cloned || !pair.value.isNull());
}

QvDbObjectPtr newObjectLike(const QvDbObject& object) {
  const QvRxObjectPtr made = QvRxObjectPtr::adopt(object.runtimeClass()->createInstance());
  QvDbObjectPtr copy = QvDbObjectPtr::cast(made.get());
  if (!copy) qvRaise(eQvNotThatKindOfClass);
  // A proxy's copy stands for the same class.
  const QvProxyClassLink* kept = object.impl()->proxyStuff();
  if (QvProxyClassLink* link = copy->impl()->proxyStuff(); kept != nullptr && link != nullptr)
    link->setOriginalClass(kept->originalClass());
  return copy;
}

// The copy reads the source's state back from filer (written into it already), gets its pair
// under key (the source's id) and the untranslated mark, and then the objects the source owns
// are cloned.
void fillCopy(QvDbObjectId key, QvDbObject& copy, QvDbCloneFiler& filer, QvDbIdMapping& mapping) {
  filer.seek(0, kQvSeekFromStart);
  copy.readDwgRecord(&filer);
  mapping.assign({key, copy.objectId(), true, false});
  copy.impl()->setState(kQvOpenCloneUntranslated);
  filer.cloneNotedObjects();
}

// An object that moves to another database leaves its own first: a stand-in of its class takes
// its id there and is erased at once. The hand-over keeps the object's whole state in the
// origin's undo, so undoing there (or aborting the clone) brings it back under the id.
// What the object owns stays owned by the id it leaves until it moves after it, and the
// origin's transaction lets go of the object (the destination's takes it).
void leaveOrigin(QvDbObject& object) {
  object.upgradeToWrite();
  const QvDbObjectId former = object.objectId();
  QvDbDatabase* origin = object.database();
  if (former.isNull() || origin == nullptr) return;
  const QvDbObjectPtr standIn = newObjectLike(object);
  object.transferIdentityTo(standIn.get(), false, false);
  std::erase_if(origin->databaseImpl()->enlisted,
                [&](const QvDbObjectPtr& held) { return held.get() == &object; });
  QvStaticRxObject<QvOwnerIdUpdateFiler> owning(former);
  object.writeDwgFields(&owning);
  if (const QvResultCode veto = standIn->erase(true)) qvRaise(veto);
}

}  // namespace

void QvDbObject::cloneDeep(QvDbObject*, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool) const {
  clone.release();
  if (clonedBefore(impl_->id_, mapping)) return;
  QvDbDatabase* destination = mapping.destinationDatabase();
  if (destination == nullptr) qvRaise(eQvNoDatabase);
  QvDbObjectPtr copy = newObjectLike(*this);
  destination->addObject(copy.get());
  QvStaticRxObject<QvDbCloneFiler> filer(mapping, false);
  writeDwgRecord(&filer);
  fillCopy(impl_->id_, *copy, filer, mapping);
  clone = copy;
}

void QvDbObject::cloneForWblock(QvRxObject*, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool) const {
  clone.release();
  QvDbDatabase* source = impl_->database_;
  if (mapping.cloneContext() == kQvCloneInsertNamed && source != nullptr &&
      impl_->ownerIdOfStub() == source->paperSpaceId())
    return;
  if (clonedBefore(impl_->id_, mapping)) return;
  QvDbDatabase* destination = mapping.destinationDatabase();
  if (destination == nullptr) qvRaise(eQvNoDatabase);
  const QvDbObjectId key = impl_->id_;
  QvStaticRxObject<QvDbCloneFiler> filer(mapping, true);
  writeDwgRecord(&filer);
  QvDbObjectPtr copy;
  if (mapping.cloneContext() == kQvCloneMove) {
    copy = QvDbObjectPtr(const_cast<QvDbObject*>(this));  // the object itself is the clone
    leaveOrigin(*copy);
  } else {
    copy = newObjectLike(*this);
  }
  destination->addObject(copy.get());
  fillCopy(key, *copy, filer, mapping);
  clone = copy;
}

namespace {

const QvString kAnonymousKey(kQvAnonymousEntryKey);

bool isAnonymousKey(const QvString& key) { return key.leftChars(2) == kAnonymousKey; }

// The key a cloned dictionary entry goes in under: the source's key in its dictionary, with
// the mapping's prefix record name and "|" in front; "*A" for an anonymous or unlisted one.
QvString clonedEntryKey(QvDbObjectId source, const QvDbIdMapping& mapping, const QvDbNamedLookups& lookups) {
  if (source.stub() == nullptr) return kAnonymousKey;
  const QvDbObjectPtr sourceOwner = source.stub()->ownerId().openObject(kQvDbForRead);
  if (!sourceOwner) return kAnonymousKey;
  const QvString name = lookups.entryName(sourceOwner.get(), source);
  if (name.isEmpty() || isAnonymousKey(name)) return kAnonymousKey;
  const QvDbObjectId prefix = mapping.prefixRecordId();
  const QvDbSymbolLookupOps* records = qvSymbolLookupOps();
  if (prefix.isNull() || records == nullptr) return name;
  QvString key = records->recordNameOfId(prefix);
  return key.appendWide(u"|").append(name);
}

}  // namespace

void QvDbObject::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  if (owner == nullptr) qvRaise(eQvOwnerNotSet);
  const QvRxClass* dictionaryClass = qvDictionaryClass();
  QvDbExtensionDictionaryOps* entries = qvExtensionDictionaryOps();
  const QvDbNamedLookups* lookups = qvNamedLookups();
  if (dictionaryClass == nullptr || !qvIsKindOf(owner, dictionaryClass) || entries == nullptr || lookups == nullptr)
    qvRaise(eQvInvalidOwnerObject);
  removePersistentReactor(ownerId());
  const QvString key = clonedEntryKey(pair.key, mapping, *lookups);
  const QvDbObjectId existing = isAnonymousKey(key) ? QvDbObjectId() : lookups->entryId(owner, key);
  if (existing.isNull()) {
    if (!entries->putEntry(owner, key, this)) qvRaise(eQvInvalidOwnerObject);
    return;
  }
  pair.value = existing;
  if (mapping.duplicateRecordPolicy() != 2) {
    QvDbDatabase* destination = mapping.destinationDatabase();
    setOwnerId(destination != nullptr ? destination->impl()->objectId() : QvDbObjectId());
    return;
  }
  // The clone takes the entry's id: the entry, now under the clone's former id, leaves the
  // owner's watch.
  const QvDbObjectId former = objectId();
  exchangeIdentityWith(existing, false, false);
  QvDbObjectPtr(former.safeOpenObject(kQvDbForWrite))->removePersistentReactor(owner->objectId());
  addPersistentReactor(owner->objectId());
}
