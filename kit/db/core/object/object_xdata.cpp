// An object's extended data as result-buffer chains: one 1001 buffer naming an application,
// then its items, for each application. The data lives in the object's extended-data block.
#include <optional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"

namespace {

// The bytes one application's items may take when set through the object.
constexpr std::uint32_t kSetXDataSizeLimit = 16384;

}  // namespace

QvResBufPtr QvDbObject::xData(const QvString& appName) const {
  requireReadAccess();
  return impl_->xdataToResBuf(appName, false);
}

bool QvDbObject::hasXData(const QvString& appName) const {
  requireReadAccess();
  return impl_->hasXData(appName);
}

void QvDbObject::setXData(const QvResBuf* chain) {
  requireWriteAccess();
  impl_->setXDataFromResBuf(chain, false, kSetXDataSizeLimit);
}

// Read access is enough at the start: write access is requested by the callback, if the block
// calls it, so an object without extended data never asks for it.
void QvDbObject::transformXData(const QvGeTransform3d& matrix) {
  requireReadAccess();
  if (impl_->xdata_) impl_->xdata_->transform(matrix, [this] { requireWriteAccess(); });
}

QvResBufPtr QvDbObjectImpl::xdataToResBuf(const QvString& appName,
                                          bool handlesAsText) const {
  if (!xdata_) return QvResBufPtr();
  return xdata_->toResBuf(appName, handlesAsText, database_);
}

bool QvDbObjectImpl::hasXData(const QvString& appName) const {
  // The items are walked to their end, unread: damaged ones are read through their chain,
  // which raises as it always did.
  bool found = false;
  // Only a call with a null item sets found, and later calls keep it set.
  if (visitXDataInPlace(appName, [&](const QvXDataIterator* item) {
        found = found || item == nullptr;
        return true;
      }))
    return found;
  return !xdataToResBuf(appName, false).isNull();
}

QvXDataTextSearch QvDbObjectImpl::searchXDataTexts(const QvString& appName,
                                                   std::initializer_list<const char16_t*> texts) const {
  QvXDataTextLook look(texts);
  // When the data cannot be visited in place both answers are true, so true alone does not prove
  // that a text is there.
  if (!visitXDataInPlace(appName, look)) return {true, true};
  return look.found;
}

void QvDbObjectImpl::setXDataFromResBuf(const QvResBuf* chain, bool handlesAsText,
                                        std::uint32_t sizeLimit) {
  // A null chain changes nothing: the stored data and the state flags stay as they are.
  if (chain == nullptr) return;
  // Checked before anything is stored, so a chain that does not start with a 1001 buffer leaves
  // the object untouched.
  if (chain->typeCode() != kQvXDataAppName) throw QvError_InvalidResBuf();
  storeXData(chain, handlesAsText, sizeLimit);
  setState(kQvOpenXDataModified);
  setUndoRecorded(true);
}

// Works in two stages: the record is found and judged under the try, where a QvError means false
// with nothing changed, and only then is the object opened for writing and the record removed.
bool QvDbObjectImpl::dropSoleXDataRecordIf(QvDbObject* object, const QvString& appName,
                                           bool (*holds)(QvXDataIterator& items)) {
  if (!xdata_) return false;
  std::optional<std::uint32_t> found;
  try {
    found = xdata_->findSoleRecord(appName);
    if (!found) return false;
    // nextRecord moves the offset it is given on to the following record, so it gets a copy;
    // removeRecordAt below needs the record's own start.
    std::uint32_t end = *found;
    QvDbXDataAppEntry entry;
    xdata_->nextRecord(end, entry);
    QvXDataIterator items = xdata_->itemsOf(entry);
    if (!holds(items)) return false;
  } catch (const QvError&) {
    return false;
  }
  // Outside the try, so a refusal of write access reaches the caller instead of reading as
  // "nothing dropped".
  object->requireWriteAccess();
  xdata_->removeRecordAt(*found);
  setState(kQvOpenXDataModified);
  setUndoRecorded(true);
  return true;
}

void QvDbObjectImpl::storeXData(const QvResBuf* chain, bool handlesAsText,
                                std::uint32_t sizeLimit) {
  // The block is made at the first store; until then a null xdata_ stands for no extended data.
  if (!xdata_) xdata_ = std::make_unique<QvDbXDataBlock>();
  const auto warnSize = [this] { warnAboutObject(eQvXDataSizeExceeded); };
  xdata_->storeResBuf(chain, handlesAsText, database_, sizeLimit, warnSize);
}

// Null for an object outside a database, in which case warnAboutObject says nothing.
QvDbHostAppServices* QvDbObjectImpl::appServices() const {
  return database_ != nullptr ? database_->appServices() : nullptr;
}

void QvDbObjectImpl::warnAboutObject(QvResultCode code) const {
  if (QvDbHostAppServices* services = appServices())
    services->warnCodeForObject(code, id_.handle(), QvString());
}
