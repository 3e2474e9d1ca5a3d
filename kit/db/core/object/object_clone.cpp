// Cloning one object: the base clone slots make the copy in the mapping's destination, carry
// the state over through a clone filer, record the pair and clone what the object owns.
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/clone_filers.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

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
  QV_NOT_BUILT_NOOP("the class a proxy stands for, copied into its clone");
  return copy;
}

// The copy reads the source's state through filer, gets its pair and the untranslated mark,
// and then the objects the source owns are cloned.
void fillCopy(const QvDbObject& source, QvDbObject& copy, QvDbCloneFiler& filer, QvDbIdMapping& mapping) {
  source.writeDwgRecord(&filer);
  filer.seek(0, kQvSeekFromStart);
  copy.readDwgRecord(&filer);
  mapping.assign({source.objectId(), copy.objectId(), true, false});
  copy.impl()->setState(kQvOpenCloneUntranslated);
  filer.cloneNotedObjects();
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
  fillCopy(*this, *copy, filer, mapping);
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
  if (mapping.cloneContext() == kQvCloneMove) QV_NOT_BUILT("moving an object into another database");
  QvDbObjectPtr copy = newObjectLike(*this);
  destination->addObject(copy.get());
  QvStaticRxObject<QvDbCloneFiler> filer(mapping, true);
  fillCopy(*this, *copy, filer, mapping);
  clone = copy;
}

// A copy whose owner keeps no list of its members: the copy only names its new owner. Owners
// that list members (dictionaries, block records, tables) take their copies themselves.
void QvDbObject::addCloneToOwner(QvDbObject* owner, QvDbIdMapping&) {
  if (owner == nullptr) qvRaise(eQvOwnerNotSet);
  setOwnerId(owner->objectId());
}
