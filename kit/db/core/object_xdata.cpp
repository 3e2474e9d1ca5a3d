// An object's extended data as result-buffer chains: one 1001 buffer naming an application,
// then its items, for each application. The block that holds the data and its records comes
// with the extended-data store; until then no object has extended data.
#include "kit/db/core/object.h"
#include "kit/rx/raise.h"

namespace {

constexpr int kAppNameCode = 1001;
// The bytes one application's items may take when set through the object.
constexpr std::uint32_t kSetXDataSizeLimit = 16384;

}  // namespace

QvResBufPtr QvDbObject::xData(const QvString& appName) const {
  requireReadAccess();
  return impl_->xdataToResBuf(appName, false);
}

void QvDbObject::setXData(const QvResBuf* chain) {
  requireWriteAccess();
  impl_->setXDataFromResBuf(chain, false, kSetXDataSizeLimit);
}

QvResBufPtr QvDbObjectImpl::xdataToResBuf(const QvString& /*appName*/,
                                          bool /*handlesAsText*/) const {
  QV_NOT_BUILT_NOOP("extended data blocks: no object holds one yet, so there is no data");
  return QvResBufPtr();
}

void QvDbObjectImpl::setXDataFromResBuf(const QvResBuf* chain, bool handlesAsText,
                                        std::uint32_t sizeLimit) {
  if (chain == nullptr) return;
  if (chain->typeCode() != kAppNameCode) throw QvError_InvalidResBuf();
  storeXData(chain, handlesAsText, sizeLimit);
  setState(kQvOpenXDataModified);
  setUndoRecorded(true);
}

void QvDbObjectImpl::storeXData(const QvResBuf* /*chain*/, bool /*handlesAsText*/,
                                std::uint32_t /*sizeLimit*/) {
  QV_NOT_BUILT("storing extended data: the extended-data block and its application records");
}
