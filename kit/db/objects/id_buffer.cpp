/*
 * Keeps an ordered list of object ids in a database object and files it through one row table. DWG
 * goes through the two hand functions, which pass the whole list to the shared id list helpers,
 * while DXF uses the row for group 330. An iterator holds a smart pointer to the buffer and a
 * plain index, and looks at the live list on each call, so changes made during a walk show at
 * once.
 */
#include "kit/db/objects/id_buffer.h"

#include <algorithm>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/core/rows/text_list_row.h"
#include "kit/db/objects/id_list_filing.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbIdBuffer, "AcDbIdBuffer", QvDbObject, QvDbIdBuffer::constructInstance, kQvDwgVersionR13c3, 0,
                           0x8000, u"IDBUFFER", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbIdBuffer, QvDbIdBufferImpl)
QV_RX_DEFINE_MEMBERS(QvDbIdBufferIterator, QvRxObject, nullptr)

namespace {

void writeDwgIds(QvDbIdBufferImpl& impl, QvDbDwgFiler* filer) {
  qvWriteDwgIdList(filer, impl.ids, &QvDbDwgFiler::writeSoftPointer);
}
// Assigns the whole list, so ids held before the read are gone afterwards.
void readDwgIds(QvFieldContext<QvDbIdBufferImpl>& context, QvDbDwgFiler* filer) {
  context.impl.ids = qvReadDwgIdList(filer, &QvDbDwgFiler::readSoftPointer);
}

// DWG: a byte of its own, then the counted ids. DXF: one group per id, added to those held.
QV_FIELD_ROWS_BEGIN(QvDbIdBufferImpl)
    {QV_MEMBER(dwgByte), .type = QvFieldType::kUInt8, .dwg = kQvDwgPlain},
    {.member = "dwgIds", .dwg = kQvDwgPlain, .hand = {.writeDwg = writeDwgIds, .readDwg = readDwgIds}},
    {QV_ID_LIST_ROW(ids, 330)},
QV_FIELD_ROWS_END(kIdBufferFields)

const QvRowFiling<QvDbIdBufferImpl> kIdBufferFiling{.rows = kIdBufferFields, .marker = u"AcDbIdBuffer", .checksAccess = true};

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

QV_ROW_FILING(QvDbIdBuffer, QvDbObject, idBufferImpl, kIdBufferFiling)

// ---- the iterator

void QvDbIdBufferIterator::attach(const QvDbIdBuffer* buffer) {
  // The cast lets removeCurrent change the list of a buffer handed in as const; write access is
  // still checked there.
  buffer_ = QvSmartPtr<QvDbIdBuffer>(const_cast<QvDbIdBuffer*>(buffer));
  index_ = 0;
}

bool QvDbIdBufferIterator::done() const {
  // The count is taken anew, so ids appended during a walk are still reached.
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
  // The index stays where it is: with A, B, C and index 1, B goes and index 1 now holds C. A loop
  // that removes should therefore call next() only when it kept the current id.
  ids.erase(ids.begin() + index_);
}
