#include "kit/db/core/object/object_impl.h"

#include <utility>
#include <vector>

#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/finishing_read.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/object/object_walk.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// The object's extension dictionary, open in mode; null when it does not open or is no
// dictionary (or dictionaries are not registered).
QvDbObjectPtr openedExtensionDictionary(QvDbObjectId id, QvDbOpenMode mode = kQvDbForWrite) {
  if (id.isNull() || qvExtensionDictionaryOps() == nullptr) return {};
  QvDbObjectPtr dictionary = id.openObject(mode);
  if (!dictionary || !qvIsKindOf(dictionary.get(), qvDictionaryClass())) return {};
  return dictionary;
}

// A step of the save preparation's walk in turn (a database serves one thread: one runs at a
// time).
struct SavePreparationStep {
  QvDbObjectId id;
  int fileKind;
  int version;
};

QvDbTurnQueue<SavePreparationStep>* gPreparing = nullptr;

bool dropsRoundTripData(const QvDbDatabase* database) {
  const QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  return services != nullptr && !services->readSAVEROUNDTRIP();
}

}  // namespace

QvDbObjectImpl::QvDbObjectImpl() = default;

QvDbObjectImpl::~QvDbObjectImpl() {
  while (!transientReactors_.isEmpty()) transientReactors_.removeAt(transientReactors_.length() - 1);
}

void QvDbObjectImpl::setUndoRecorded(bool on) {
  if (on)
    setState(kQvOpenChanged);
  else
    clearState(kQvOpenChanged | kQvOpenXDataModified);
}

bool QvDbObjectImpl::keepsXDataFor(int version) const {
  return xdata_ != nullptr && version > kQvDwgVersionR10;
}

void QvDbObjectImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // Once per save: the visited mark stays until the file controller clears it.
  if (QvDbStub* stub = object->objectId().stub(); stub != nullptr) {
    if (stub->hasFlags(kQvStubVisited)) return;
    stub->setFlags(kQvStubVisited);
  }
  QvDbObjectPtr replacement;
  QvDbObjectId replacementId;
  object->substituteForSave(replacement, replacementId, version);
  if (!replacementId.isNull()) replacement = replacementId.safeOpenObject(kQvDbForWrite);
  if (replacement) {
    // The substitute takes the object's id with its extended data and extension dictionary
    // (the save's undo mark gives the object its id back afterwards).
    object->upgradeToWrite();
    object->transferIdentityTo(replacement.get(), true, true);
    const QvDbObjectPtr substitute = replacement->objectId().safeOpenObject(kQvDbForWrite);
    substitute->impl()->prepareForSave(substitute.get(), fileKind, version);
  }
  // The extension dictionary goes with the object: without round-trip data an R2000 or older
  // file gets no field data.
  if (QvDbObjectPtr dictionary = openedExtensionDictionary(extensionDictionary_)) {
    if (version <= kQvDwgVersionR2000 && dropsRoundTripData(database_))
      qvExtensionDictionaryOps()->removeEntryNamed(dictionary.get(), QvString(u"ACAD_FIELD"));
    prepareForSaveInTurn(extensionDictionary_, fileKind, version);
  }
  if (database_ != nullptr) database_->databaseImpl()->conversionMeter.stepMeter();
}

bool QvDbObjectImpl::preparedForSave() const {
  return stub() != nullptr && stub()->hasFlags(kQvStubVisited);
}

void QvDbObjectImpl::prepareForSaveInTurn(QvDbObjectId id, int fileKind, int version) {
  if (id.isNull()) return;
  if (gPreparing != nullptr) {
    gPreparing->handOn({id, fileKind, version});
    return;
  }
  QvDbTurnQueue<SavePreparationStep> walk;
  struct Finish {
    ~Finish() { gPreparing = nullptr; }
  } finish;
  gPreparing = &walk;
  walk.handOn({id, fileKind, version});
  // Each step may hand on more: the queue grows while it is walked.
  walk.walk([](const SavePreparationStep& step) {
    if (step.id.isErased() || step.id.stub()->hasFlags(kQvStubVisited)) return;
    if (QvDbObjectPtr object = step.id.openObject(kQvDbForWrite))
      object->impl()->prepareForSave(object.get(), step.fileKind, step.version);
  });
}

// The extension dictionary is converted with the object, except while a file is being read,
// its finishing step included (the loader gives each object it reads the step itself); an
// extension dictionary that does not open as a dictionary is forgotten.
void QvDbObjectImpl::convertForVersion(QvDbObject*, int context, int version) {
  if (version <= kQvDwgVersionR12 || extensionDictionary_.isNull()) return;
  if (database_ != nullptr && database_->fileController() != nullptr) return;
  const bool finishingRead = qvReadingController(database_) != nullptr;
  if (!openedExtensionDictionary(extensionDictionary_, finishingRead ? kQvDbForRead : kQvDbForWrite)) {
    extensionDictionary_ = QvDbObjectId::kNull;
    return;
  }
  if (finishingRead) return;
  // A chain of extension dictionaries is converted link after link.
  qvWalkInTurn(QvDbObjectWalkKind::kVersionConversion, extensionDictionary_,
               [context, version](QvDbObjectId next) {
                 if (QvDbObjectPtr dictionary = openedExtensionDictionary(next))
                   dictionary->impl()->convertForVersion(dictionary.get(), context, version);
               });
}

bool QvDbObjectImpl::isBeingSaved() const {
  return database_ != nullptr && database_->isBeingSaved();
}

void QvDbObjectImpl::invalidOpenMode() { qvRaise(eQvInvalidInput); }

QvDbObjectId QvDbObjectImpl::ownerIdOfStub() const {
  return stub() == nullptr ? QvDbObjectId::kNull : stub()->ownerId();
}

void QvDbObjectImpl::setOwnerIdOfStub(QvDbObjectId owner) {
  if (stub() == nullptr) qvRaise(eQvNotInDatabase);
  stub()->setOwnerId(owner);
}

void QvDbObjectImpl::setErasedBit(bool erased) {
  if (stub() == nullptr) return;
  if (erased)
    stub()->setFlags(kQvStubErased);
  else
    stub()->clearFlags(kQvStubErased);
}

void QvDbObjectImpl::clearXData() { xdata_.reset(); }
