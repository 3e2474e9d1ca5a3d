// An associative hatch and the objects its loops were made from: the ties kept across a clone,
// given back at the first close and after an erase or its undo, and the changes of the sources
// handed to the hatch's evaluation watcher.
#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/object/eval_watcher.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/hatch/hatch.h"
#include "kit/rx/common_messages.h"

void QvDbHatchImpl::dropAssociations() {
  for (std::uint32_t i = 0; i < boundaryLoops.length(); ++i) boundaryLoops.at(i).sourceIds = QvArray<QvDbObjectId>();
}

void QvDbHatch::dropAssociations() {
  requireWriteAccess();
  hatchImpl()->dropAssociations();
}

void QvDbHatch::addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) {
  QvDbEntity::addCloneToOwner(pair, owner, mapping);
  QvDbHatchImpl& impl = *hatchImpl();
  if (!impl.associative) return;
  for (const QvDbHatchImpl::Loop& loop : impl.boundaryLoops)
    for (const QvDbObjectId id : loop.sourceIds) {
      QvDbIdMappingPair source{id};
      if (!mapping.lookup(source) || !source.cloned || source.value.isNull()) {
        impl.associative = false;
        continue;
      }
      if (const QvDbObjectPtr copy = source.value.openObject(kQvDbForWrite)) copy->removePersistentReactor(objectId());
    }
  if (!impl.associative) dropAssociations();
}

namespace {

// Puts the hatch among the persistent reactors of each of its sources; false (nothing more
// done) at a source that does not open for write.
bool tieToSources(const QvDbHatch& hatch) {
  for (const QvDbHatchImpl::Loop& loop : hatch.hatchImpl()->boundaryLoops)
    for (const QvDbObjectId id : loop.sourceIds) {
      QvDbObjectPtr source;
      if (id.isNull() || id.openObjectWithResult(source, kQvDbForWrite) != eQvOk) return false;
      if (!source->hasPersistentReactor(hatch.objectId())) source->addPersistentReactor(hatch.objectId());
    }
  return true;
}

}  // namespace

void QvDbHatch::onClose() {
  QvDbEntity::onClose();
  QvDbHatchImpl& impl = *hatchImpl();
  const QvDbDatabase* owner = database();
  if (!impl.associative || owner == nullptr || objectId().isNull() || owner->isReadingFile() || owner->isBeingSaved())
    return;
  const bool eraseChanged = objectId().isErased() != impl.hasState(kQvOpenErasedWhenOpened);
  if (isFlag5() || eraseChanged) {
    if (!tieToSources(*this)) {
      impl.associative = false;
      impl.dropAssociations();
    }
    return;
  }
  if (isUndoRecorded() && !isUndoing()) qvScheduleRecompute(this, this);
}

void QvDbHatch::geometryNotice(const QvDbObject* object) { qvScheduleRecomputeOnChange(this, object); }
