// The id buffer: a persistent plain list of object ids (order kept, duplicates and null ids
// allowed), with an iterator that can also remove entries. Layer indexes keep their per-layer
// lists in id buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"

class QvDbIdBufferImpl : public QvDbObjectImpl {
 public:
  std::vector<QvDbObjectId> ids;
  // Filed first in DWG records and nowhere else; kept and written back as read.
  std::uint8_t dwgByte = 0;
};

class QvDbIdBufferIterator;
using QvDbIdBufferIteratorPtr = QvSmartPtr<QvDbIdBufferIterator>;

class QvDbIdBuffer : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbIdBuffer)

  explicit QvDbIdBuffer(QvDbIdBufferImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbIdBufferImpl* idBufferImpl() const { return static_cast<QvDbIdBufferImpl*>(impl()); }

  // A new iterator on the first id, keeping the buffer alive.
  QvDbIdBufferIteratorPtr newIterator() const;
  std::int32_t idCount() const;
  // Appends id (the buffer's owner fills it).
  void addId(QvDbObjectId id);
  // Removes every id for which drop(id) holds (write access); later ids move down.
  template <class Drop>
  void removeIdsIf(Drop drop) {
    requireWriteAccess();
    std::erase_if(idBufferImpl()->ids, drop);
  }

  // DWG: a file stream gets the live ids and their count, every other filer the whole list
  // position by position; a file stream's reader drops null ids. DXF: every id under 330.
  QV_ROW_FILING_OVERRIDES;
};
using QvDbIdBufferPtr = QvSmartPtr<QvDbIdBuffer>;

// Walks an id buffer by index; an index outside the list gives 28 and leaves the iterator as
// it was.
class QvDbIdBufferIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbIdBufferIterator)

  QvDbIdBufferIterator() = default;
  void attach(const QvDbIdBuffer* buffer);
  void start() { index_ = 0; }
  bool done() const;
  void next() { ++index_; }
  QvDbObjectId id() const;
  // From the start to the first id equal to id; whether it was found.
  bool seek(QvDbObjectId id);
  // Removes the id at the index (the buffer opened for write); later ids move down.
  void removeCurrent();

 private:
  QvSmartPtr<QvDbIdBuffer> buffer_;
  std::int32_t index_ = 0;
};
