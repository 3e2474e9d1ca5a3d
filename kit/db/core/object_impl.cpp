#include "kit/db/core/object_impl.h"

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

bool QvDbObjectImpl::keepsXDataFor(int) const { return xdata_ && !xdata_->bytes().empty(); }

void QvDbObjectImpl::audit(QvDbObject*, QvAuditInfo*) { QV_NOT_BUILT("audit of one object"); }

void QvDbObjectImpl::auditXData(QvDbObject*, QvAuditInfo*) {
  QV_NOT_BUILT("audit of extended data");
}

void QvDbObjectImpl::prepareForSave(QvDbObject*, int, int) {
  QV_NOT_BUILT_NOOP("save preparation: substitutes, id hand-over, extension dictionary");
}

void QvDbObjectImpl::convertForVersion(QvDbObject*, int, int) {}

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
