#include "kit/db/core/filers/clone_filers.h"

#include "kit/db/core/database/deep_clone.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"

namespace {

// Gives back the image a translating filer holds, references untouched.
class TranslationImage : public QvDbDwgCopyFiler {
 public:
  int filerKind() const override { return kQvIdXlateFiler; }
};

}  // namespace

QvDbCloneFiler::QvDbCloneFiler(QvDbIdMapping& mapping, bool wblock) : mapping_(mapping), wblock_(wblock) {
  setDatabase(mapping.originDatabase());
}

void QvDbCloneFiler::writeSoftOwner(QvDbObjectId id) {
  note(id, true);
  QvDbDwgCopyFiler::writeSoftOwner(id);
}

void QvDbCloneFiler::writeHardOwner(QvDbObjectId id) {
  note(id, true);
  QvDbDwgCopyFiler::writeHardOwner(id);
}

void QvDbCloneFiler::writeHardPointer(QvDbObjectId id) {
  if (wblock_) note(id, false);
  QvDbDwgCopyFiler::writeHardPointer(id);
}

void QvDbCloneFiler::noteReference(QvDbObjectId id, int referenceType) {
  if (referenceType == kQvHardOwnerRef || (!wblock_ && referenceType == kQvSoftOwnerRef))
    note(id, true);
  else if (wblock_ && referenceType == kQvHardPointerRef)
    note(id, false);
}

// An owned object is cloned as owned by the copy being made: its copy needs no placing in an
// owner. An object pointed at is placed by the owner step. An object cloned already is not
// noted again; owned, its copy is owned through this one.
void QvDbCloneFiler::note(QvDbObjectId id, bool owned) {
  if (id.isNull() || id.isErased()) return;
  QvDbIdMappingPair pair{id, QvDbObjectId()};
  if (mapping_.lookup(pair)) {
    if (owned && pair.cloned && !pair.ownerTranslated) {
      pair.ownerTranslated = true;
      mapping_.assign(pair);
    }
    return;
  }
  noted_.push_back({id, owned});
}

void QvDbCloneFiler::cloneNotedObjects() {
  for (const auto& [id, owned] : noted_) {
    QvDbObjectPtr object = id.openObject(kQvDbForRead);
    if (!object) continue;
    QvDbObjectPtr copy = wblock_ ? qvWblockCloneObject(*object, mapping_) : qvDeepCloneObject(*object, mapping_);
    QvDbIdMappingPair pair{id, QvDbObjectId()};
    if (copy && owned && mapping_.lookup(pair)) {
      pair.ownerTranslated = true;
      mapping_.assign(pair);
    }
  }
  noted_.clear();
}

QvDbObjectId QvDbXlateFiler::translate(QvDbObjectId id) const {
  if (id.isNull()) return id;
  QvDbIdMappingPair pair{id};
  if (mapping_.lookup(pair)) return pair.value;
  return id.stub()->database() == database() ? id : QvDbObjectId();
}

void QvDbXlateFiler::translateObject(QvDbObject* object) {
  QvDbObjectImpl* part = object->impl();
  if (!part->hasState(kQvOpenCloneUntranslated)) return;
  const bool graphicsModified = part->hasState(kQvOpenGraphicsModified);
  seek(0, kQvSeekFromStart);
  setDatabase(mapping_.originDatabase());
  object->writeDwgRecord(this);
  const std::uint64_t written = tell();
  seek(0, kQvSeekFromStart);
  setDatabase(mapping_.destinationDatabase());
  try {
    object->readDwgRecord(this);
  } catch (...) {
    // Half the references translated is no state at all: the filed image comes back as it was
    // (the buffer holds it whole, and its own ids pass through unchanged as plain copies).
    QvStaticRxObject<TranslationImage> restore;
    restore.setDatabase(mapping_.originDatabase());
    std::vector<std::uint8_t> image(static_cast<std::size_t>(written));
    seek(0, kQvSeekFromStart);
    if (!image.empty()) QvDbDwgCopyFiler::readBytes(image.data(), std::uint32_t(image.size()));
    if (!image.empty()) restore.writeBytes(image.data(), std::uint32_t(image.size()));
    restore.seek(0, kQvSeekFromStart);
    try {
      object->readDwgRecord(&restore);
    } catch (...) {  // the first failure is what the caller hears
    }
    throw;
  }
  part->clearState(kQvOpenCloneUntranslated);
  if (!graphicsModified) part->clearState(kQvOpenGraphicsModified);
}

void QvDbXlateFiler::translateMapping() {
  for (QvDbIdMapping::Iterator it = mapping_.pairs(); !it.atEnd(); it.advance()) {
    const QvDbIdMappingPair pair = it.currentPair();
    if (!pair.cloned || pair.value.isNull()) continue;
    QvDbObjectPtr copy = pair.value.openObject(kQvDbForWrite, true);
    if (copy) translateObject(copy.get());
    QvDbObjectPtr source = pair.key.openObject(kQvDbForRead, true);
    if (!source || !copy) continue;
    for (const QvDbObjectReactorPtr& reactor : source->transientReactors()) reactor->copyNotice(source.get(), copy.get());
    for (const QvDbObjectId& watcher : source->persistentReactorIds()) {
      if (watcher == pair.key) continue;
      if (QvDbObjectPtr notified = watcher.openObject(kQvDbForNotify, true)) notified->copyNotice(source.get(), copy.get());
    }
  }
}
