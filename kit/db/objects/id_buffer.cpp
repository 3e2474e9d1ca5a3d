#include "kit/db/objects/id_buffer.h"

#include <algorithm>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/objects/id_list_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbIdBuffer, "AcDbIdBuffer", QvDbObject, QvDbIdBuffer::constructInstance, kQvDwgVersionR13c3, 0,
                           0x8000, u"IDBUFFER", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbIdBuffer, QvDbIdBufferImpl)
QV_RX_DEFINE_MEMBERS(QvDbIdBufferIterator, QvRxObject, nullptr)

namespace {

// The DXF group, filed by the hand code below: one per id.
QV_FIELD_ROWS_BEGIN(QvDbIdBufferImpl)
    {.member = "ids", .dxf = 330},
QV_FIELD_ROWS_END(kIdBufferFields)

int groupOf(const char* member) { return qvRowGroupOf(kIdBufferFields, member); }

const char16_t kIdBufferMarker[] = u"AcDbIdBuffer";

}  // namespace

QvDbIdBufferIteratorPtr QvDbIdBuffer::newIterator() const {
  requireReadAccess();
  QvDbIdBufferIteratorPtr iterator = QvRxObjectImpl<QvDbIdBufferIterator>::createObject();
  iterator->attach(this);
  return iterator;
}

std::int32_t QvDbIdBuffer::idCount() const {
  requireReadAccess();
  return std::int32_t(idBufferImpl()->ids.size());
}

void QvDbIdBuffer::addId(QvDbObjectId id) {
  requireWriteAccess();
  idBufferImpl()->ids.push_back(id);
}

QvResultCode QvDbIdBuffer::readDwgFields(QvDbDwgFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDwgFields(filer)) return result;
  QvDbIdBufferImpl& impl = *idBufferImpl();
  impl.dwgByte = filer->readUInt8();
  impl.ids = qvReadDwgIdList(filer, &QvDbDwgFiler::readSoftPointer);
  return eQvOk;
}

QvResultCode QvDbIdBuffer::writeDwgFields(QvDbDwgFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDwgFields(filer)) return result;
  const QvDbIdBufferImpl& impl = *idBufferImpl();
  filer->writeUInt8(impl.dwgByte);
  qvWriteDwgIdList(filer, impl.ids, &QvDbDwgFiler::writeSoftPointer);
  return eQvOk;
}

QvResultCode QvDbIdBuffer::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (QvResultCode result = QvDbObject::writeDxfFields(filer)) return result;
  filer->writeSubclassMarker(kIdBufferMarker);
  for (QvDbObjectId id : idBufferImpl()->ids) filer->writeObjectId(groupOf("ids"), id);
  return eQvOk;
}

QvResultCode QvDbIdBuffer::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (QvResultCode result = QvDbObject::readDxfFields(filer)) return result;
  if (!filer->atSubclassMarker(kIdBufferMarker)) return eQvOk;
  QvDbIdBufferImpl& impl = *idBufferImpl();
  while (!filer->atSubclassDataEnd()) {
    if (filer->nextGroupCode() == groupOf("ids")) {
      impl.ids.push_back(filer->readObjectId());
    } else {
      filer->readResBuf();
    }
  }
  return eQvOk;
}

// ---- the iterator

void QvDbIdBufferIterator::attach(const QvDbIdBuffer* buffer) {
  buffer_ = QvSmartPtr<QvDbIdBuffer>(const_cast<QvDbIdBuffer*>(buffer));
  index_ = 0;
}

bool QvDbIdBufferIterator::done() const {
  return buffer_.get() == nullptr || index_ >= buffer_->idCount();
}

QvDbObjectId QvDbIdBufferIterator::id() const {
  if (done() || index_ < 0) qvRaise(eQvInvalidIndex);
  return buffer_->idBufferImpl()->ids[std::size_t(index_)];
}

bool QvDbIdBufferIterator::seek(QvDbObjectId id) {
  for (start(); !done(); next())
    if (buffer_->idBufferImpl()->ids[std::size_t(index_)] == id) return true;
  return false;
}

void QvDbIdBufferIterator::removeCurrent() {
  if (buffer_.get() == nullptr) qvRaise(eQvInvalidIndex);
  buffer_->requireWriteAccess();
  std::vector<QvDbObjectId>& ids = buffer_->idBufferImpl()->ids;
  if (index_ < 0 || std::size_t(index_) >= ids.size()) qvRaise(eQvInvalidIndex);
  ids.erase(ids.begin() + index_);
}
