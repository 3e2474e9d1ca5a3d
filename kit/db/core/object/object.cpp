#include "kit/db/core/object/object.h"

#include "kit/db/core/object/base_function.h"
#include "kit/db/core/database/database_links.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_overrule.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/ids/pager.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/named_lookups.h"

// Abstract: its descriptor creates nothing (drawing version 19).
QV_RX_DEFINE_MEMBERS(QvDbObject, QvGiDrawable, qvNullCreationFunction, kQvDwgVersionR13)

QvDbObject::QvDbObject(QvDbObjectImpl* impl) : impl_(impl) {
  if (impl_ == nullptr) qvRaise(eQvNullObjectPointer);
}

QvDbObject::~QvDbObject() { delete impl_; }

void QvDbObject::addReference() { ++impl_->refCount_; }

long QvDbObject::referenceCount() const { return impl_->refCount_; }

namespace {

// Whether the close of an object open for write asks for its close notices: not where its
// class takes the base's sendCloseNotifications and it was neither opened for change nor
// modified graphically, since the base's then returns at once.
bool closeNoticesDue(QvDbObject& object) {
  return object.impl()->hasState(kQvOpenChanged | kQvOpenGraphicsModified) ||
         !qvTakesBaseFunction<&QvDbObject::sendCloseNotifications>(object);
}

// closeObject of a resident object, inline for the release that closes.
[[gnu::always_inline]] inline void closeResident(QvDbObject& object) {
  object.requireReadAccess();
  qvDbOnClose(object);
  QvDbObjectImpl& impl = *object.impl();
  if (impl.hasState(kQvOpenForWrite)) {
    if (closeNoticesDue(object)) object.sendCloseNotifications();
    impl.clearState(kQvOpenForWrite);
  }
}

// The release that leaves only the stub's reference (of a resident object): the close
// sequence, then the close of the open state. The sequence's errors cannot leave a release (it
// runs in pointer destructors). Inline in the release, which then closes without a call.
[[gnu::always_inline]] inline void closeOnLastOutsideRelease(QvDbObject& object) {
  QvDbObjectImpl& impl = *object.impl();
  try {
    closeResident(object);
  } catch (...) {
    impl.clearState(kQvOpenForWrite | kQvOpenNotifying);
  }
  impl.clearState(kQvOpenNew);
  const bool resident = !impl.objectId().isNull();
  if ((impl.referenceCount() == 2 && resident) || (impl.referenceCount() == 1 && !resident)) {
    impl.setOpenMode(-1);
    if (resident)
      if (QvDbPager* pager = qvDatabasePager(impl.database())) pager->touch(impl.stub());
  }
}

}  // namespace

void QvDbObject::releaseReference() {
  QvDbObjectImpl* impl = impl_;
  if (impl->refCount_ == 2 && !impl->id_.isNull()) {
    closeOnLastOutsideRelease(*this);
    if (impl->refCount_ != 1) {
      --impl->refCount_;
      return;
    }
    // The close sequence took the object out of its database: this reference is the last.
  }
  if (impl->refCount_ == 1) {
    QvDbStub* stub = impl->stub();
    // Only transient reactors hear of the deletion; without them the read open it runs under
    // would be closed at once.
    if ((stub == nullptr || !stub->hasFlags(kQvStubKeepAttached)) && !impl->transientReactors().isEmpty()) {
      impl->setOpenMode(kQvDbForRead);
      try {
        sendDeleteNotice();
      } catch (...) {  // a reactor's failure cannot stop the deletion
      }
    }
    impl->setOpenMode(-1);
    delete this;
    return;
  }
  --impl->refCount_;
}

bool QvDbObject::isResident() const { return !impl_->id_.isNull(); }

QvDbStub* QvDbObject::drawableId() const {
  requireReadAccess();
  return impl_->id_.stub();
}

void QvDbObject::setGraphicsCache(QvGsNode* node) {
  requireReadAccess();
  impl_->graphicsCache_ = node;
}

QvGsNode* QvDbObject::graphicsCache() const {
  requireReadAccess();
  return impl_->graphicsCache_;
}

void QvDbObject::setOwnerId(QvDbObjectId owner) {
  const bool graphicsModified = impl_->hasState(kQvOpenGraphicsModified);
  requireWriteAccess(true, true);
  impl_->setOwnerIdOfStub(owner);
  if (!graphicsModified) impl_->clearState(kQvOpenGraphicsModified);
}

QvResultCode QvDbObject::checkOpen(QvDbOpenMode) const { return eQvOk; }

// Objects keep no context data of their own; entities write theirs back (QvDbEntity::onClose).
void QvDbObject::onClose() {}

QvResultCode QvDbObject::checkErase(bool) const { return eQvOk; }

void QvDbObject::onHandOver(QvDbObject*) {}

void QvDbObject::onSwapIdWith(QvDbObjectId, bool, bool) {}

QvResultCode QvDbObject::readDxfR12Fields(QvDbDxfFiler*) { return eQvNotApplicable; }

QvResultCode QvDbObject::writeDxfR12Fields(QvDbDxfFiler*) const { return eQvOk; }

void QvDbObject::memberModified(const QvDbObject* member) { impl_->memberModified(this, member); }

void QvDbObject::copyNotice(const QvDbObject*, const QvDbObject*) {}
void QvDbObject::eraseNotice(const QvDbObject*, bool) {}
void QvDbObject::auxiliaryNotice(const QvDbObject*) {}
void QvDbObject::openForChangeNotice(const QvDbObject*) {}
void QvDbObject::modifyNotice(const QvDbObject*) {}
void QvDbObject::auxiliaryPairNotice(const QvDbObject*, const QvDbObject*) {}
void QvDbObject::undoNotice(const QvDbObject*) {}
void QvDbObject::xdataNotice(const QvDbObject*) {}
void QvDbObject::unaddNotice(const QvDbObject*) {}
void QvDbObject::readdNotice(const QvDbObject*) {}
void QvDbObject::closeNotice(QvDbObjectId) {}
void QvDbObject::geometryNotice(const QvDbObject*) {}

int QvDbObject::saveVersionFor(const QvDbFiler* filer, int* maintenanceVersion) const {
  int maintenance = 0;
  int version = filer->filingVersion(&maintenance);
  if (keepsOriginalVersion()) {
    if (const QvRxClass* cls = runtimeClass()) {
      int classMaintenance = 0;
      const int classVersion = cls->classVersion(&classMaintenance);
      if (version < classVersion) {
        version = classVersion;
        maintenance = classMaintenance;
      }
    }
  }
  if (maintenanceVersion != nullptr) *maintenanceVersion = maintenance;
  return version;
}

void QvDbObject::substituteForSave(QvDbObjectPtr& replacement, QvDbObjectId& replacementId,
                                   int) const {
  replacement.release();
  replacementId.setNull();
}

QvDbObjectId QvDbObject::setField(const QvString& name, QvDbObject* field) {
  requireWriteAccess();
  const QvDbFieldOps& fields = qvDbServices().fields;
  if (fields.attach == nullptr) qvRaise(eQvNotInitializedYet);
  return fields.attach(this, name, field);
}

QvDbObjectId QvDbObject::removeFieldByName(const QvString& name) {
  requireWriteAccess();
  const QvDbObjectId id = fieldId(name);
  if (!id.isNull()) removeField(id);
  return id;
}

QvResultCode QvDbObject::removeField(QvDbObjectId fieldId) {
  requireWriteAccess();
  const QvDbFieldOps& fields = qvDbServices().fields;
  if (fields.detach == nullptr) qvRaise(eQvNotInitializedYet);
  fields.detach(this, fieldId);
  return eQvOk;
}

namespace {

const char16_t kFieldDictionaryName[] = u"ACAD_FIELD";

// The entry of name in dictionary (a dictionary, else 63).
QvDbObjectId dictionaryEntry(QvDbObjectId dictionary, const QvString& name) {
  QvDbObjectPtr opened = dictionary.safeOpenObject(kQvDbForRead);
  QvRxClass* dictionaryClass = qvDictionaryClass();
  const QvDbNamedLookups* lookups = qvNamedLookups();
  if (dictionaryClass == nullptr || lookups == nullptr) qvRaise(eQvNotInitializedYet);
  if (!qvIsKindOf(opened.get(), dictionaryClass)) qvRaiseNotThatKindOfClass(opened->runtimeClass(), dictionaryClass);
  return lookups->entryId(opened.get(), name);
}

}  // namespace

QvDbObjectId QvDbObject::fieldDictionaryId() const {
  requireReadAccess();
  const QvDbObjectId extension = extensionDictionary();
  if (extension.isNull()) return QvDbObjectId();
  return dictionaryEntry(extension, QvString(kFieldDictionaryName));
}

QvDbObjectPtr QvDbObject::openFieldDictionary(QvDbOpenMode mode) const {
  const QvDbObjectId id = fieldDictionaryId();
  return id.isNull() ? QvDbObjectPtr() : id.safeOpenObject(mode);
}

bool QvDbObject::hasFields() const { return !fieldDictionaryId().isNull(); }

QvDbObjectId QvDbObject::fieldId(const QvString& name) const {
  const QvDbObjectId dictionary = fieldDictionaryId();
  if (dictionary.isNull()) return QvDbObjectId();
  return dictionaryEntry(dictionary, name);
}

QvDbObjectPtr QvDbObject::openField(const QvString& name, QvDbOpenMode mode) const {
  const QvDbObjectId id = fieldId(name);
  return id.isNull() ? QvDbObjectPtr() : id.safeOpenObject(mode);
}

QvRxClass* QvDbObject::classToSaveAs(QvRxClass* cls) const { return impl_->classToSaveAs(cls); }

QvDbObjectId QvDbObject::objectId() const {
  requireReadAccess();
  return impl_->id_;
}

QvDbDatabase* QvDbObject::database() const {
  requireReadAccess();
  return impl_->database_;
}

QvDbObjectId QvDbObject::ownerId() const {
  requireReadAccess();
  return impl_->ownerIdOfStub();
}

QvDbHandle QvDbObject::handleOf() const {
  requireReadAccess();
  return impl_->id_.handle();
}

bool QvDbObject::isResidentId() const {
  requireReadAccess();
  return !impl_->id_.isNull();
}

bool QvDbObject::isErasedState() const {
  requireReadAccess();
  return !impl_->id_.isNull() && impl_->id_.isErased();
}

bool QvDbObject::isEraseChanged() const {
  requireReadAccess();
  return impl_->id_.isErased() != impl_->hasState(kQvOpenErasedWhenOpened);
}

void QvDbObject::setFlag1() {
  requireReadAccess();
  impl_->setState(kQvOpenCloneUntranslated);
}

void QvDbObject::requireReadAccess() const {
  if (!impl_->hasState(kQvOpenForRead)) qvRaise(eQvNotOpenForRead);
}

void QvDbObject::requireNotifyAccess() const {
  if (!impl_->hasState(kQvOpenForNotify)) qvRaise(eQvInvalidOpenState);
}

void QvDbObject::upgradeToWrite() {
  requireReadAccess();
  if (impl_->hasState(kQvOpenForWrite)) return;
  QvDbObjectPtr reopened = impl_->id_.safeOpenObject(kQvDbForWrite, true);
  --impl_->refCount_;  // the extra reference goes at once, without a close
  reopened.detach();
}

QvDbObjectImpl* QvDbObject::adjustNestingCount(bool up) {
  if (up)
    ++impl_->nestingCount_;
  else if (impl_->nestingCount_ > 0)
    --impl_->nestingCount_;
  return impl_;
}

QvResultCode QvDbObject::erase(bool erasing) {
  if (impl_->id_.isNull()) return eQvNoDatabase;
  if (isErasedState() == erasing) return eQvOk;
  if (QvResultCode veto = qvDbCheckErase(*this, erasing)) return veto;
  requireWriteAccess(false, true);
  recordEraseUndo(erasing);
  impl_->setErasedBit(erasing);
  if (!erasing) replayHandleOfAdd(false);  // an object whose add was undone may come back
  if (erasing && !qvDatabaseHasUndoFiler(impl_->database_) &&
      !impl_->hasState(kQvOpenEnlisted) && impl_->mayDeleteOnErase())
    leaveDatabaseOnErase();
  return eQvOk;
}

// An erased object that nothing can bring back leaves its database at once: closed, reset to a
// new object's state and detached from its stub, which stays permanently erased.
void QvDbObject::leaveDatabaseOnErase() {
  closeObject();
  impl_->fullRecordDepth_ = 0;
  impl_->transactionMarkDepth_ = 0;
  impl_->nestingCount_ = 0;
  impl_->openState_ = std::uint16_t(kQvOpenNewObject | (impl_->openState_ & kQvOpenKept15));
  QvDbStub* stub = impl_->stub();
  impl_->id_.setNull();
  impl_->database_ = nullptr;
  stub->markErasedPermanently();
  stub->clearFlags(kQvStubJustRead);
}

void QvDbObject::closeObject() {
  if (impl_->id_.isNull()) return;
  closeResident(*this);
}
