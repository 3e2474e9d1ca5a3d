#include "kit/db/core/object_impl.h"

#include "kit/db/core/database.h"
#include "kit/db/core/database_impl.h"
#include "kit/db/core/object.h"
#include "kit/db/core/object_result_codes.h"
#include "kit/db/core/stub.h"
#include "kit/db/core/xdata_block.h"
#include "kit/rx/raise.h"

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
  return xdata_ != nullptr && version > 13;
}

void QvDbObjectImpl::prepareForSave(QvDbObject* object, int, int version) {
  // Once per save: the visited mark stays until the file controller clears it.
  if (QvDbStub* stub = object->objectId().stub(); stub != nullptr) {
    if (stub->hasFlags(kQvStubVisited)) return;
    stub->setFlags(kQvStubVisited);
  }
  QvDbObjectPtr replacement;
  QvDbObjectId replacementId;
  object->substituteForSave(replacement, replacementId, version);
  if (replacement || !replacementId.isNull()) {
    QV_NOT_BUILT("handing an object's identity to its substitute for an older version");
  }
  QV_NOT_BUILT_NOOP("extension dictionaries prepared for save");
  if (database_ != nullptr) database_->databaseImpl()->conversionMeter.stepMeter();
}

void QvDbObjectImpl::convertForVersion(QvDbObject*, int, int) {}

bool QvDbObjectImpl::isBeingSaved() const {
  return database_ != nullptr && database_->isBeingSaved();
}

void QvDbObjectImpl::setOpenMode(int mode) {
  switch (mode) {
    case -1:
      openState_ = std::uint16_t(openState_ & kQvOpenKeptOnClose);
      fullRecordDepth_ = -1;
      transactionMarkDepth_ = -1;
      nestingCount_ = 0;
      break;
    case kQvDbForRead: setState(kQvOpenForRead); break;
    case kQvDbForWrite: setState(kQvOpenForRead | kQvOpenForWrite); break;
    case kQvDbForNotify: setState(kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify); break;
    default: qvRaise(eQvInvalidInput);
  }
}

int QvDbObjectImpl::openMode() const {
  if (hasState(kQvOpenForWrite)) return kQvDbForWrite;
  if (hasState(kQvOpenForRead)) return kQvDbForRead;
  if (hasState(kQvOpenForNotify)) return kQvDbForNotify;
  return -1;
}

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
