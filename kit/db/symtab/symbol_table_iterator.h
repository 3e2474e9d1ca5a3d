// Walks the records of one symbol table in item order (the order they were added, after a
// load the file's), forwards or backwards, passing over erased records when asked. It reads
// the table's item list in place on every call and keeps no reference to the table, so it
// is valid while the table lives and sees records appended after it was made.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_members.h"

class QvDbSymbolTableRecord;

class QvDbSymbolTableIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbSymbolTableIterator)

  // Over items (not owned), at position 0 going forwards, erased items passed over.
  explicit QvDbSymbolTableIterator(const std::vector<QvDbObjectId>* items);
  // A counted iterator over items, started with the two flags. The ids leading points at (not
  // owned, read in place like the items) come before the items, as the linetype table's
  // ByBlock and ByLayer slots do; a null one is passed over like an erased record.
  static QvSmartPtr<QvDbSymbolTableIterator> newIterator(
      const std::vector<QvDbObjectId>* items, bool atBeginning, bool skipErased,
      std::vector<const QvDbObjectId*> leading = {});

  // At the first item going forwards, or at the last going backwards; with skipErased the
  // position moves on over erased items.
  virtual void start(bool atBeginning = true, bool skipErased = true);
  // True when the position is outside the items.
  virtual bool done() const;
  // The item at the position; QvError_InvalidIndex (28) outside.
  virtual QvDbObjectId getRecordId() const;
  // That record opened in mode; null when the open fails; 28 outside; QvError_NotThatKindOfClass
  // (63) when the object is no record.
  virtual QvSmartPtr<QvDbSymbolTableRecord> getRecord(QvDbOpenMode mode = kQvDbForRead,
                                                      bool openErased = false) const;
  // One item in the walk's direction (forward) or against it; see the source for re-entry.
  virtual void step(bool forward = true, bool skipErased = true);
  // The first item equal to id becomes the position; unchanged when there is none.
  virtual void seekId(QvDbObjectId id);
  virtual void seekRecord(const QvDbSymbolTableRecord* record);

 private:
  bool inside(std::int32_t position) const;
  bool erasedAt(std::int32_t position) const;
  // Moves by delta while inside and on an erased item (only when skipping).
  void passErased(std::int32_t delta);
  std::int32_t itemCount() const;
  // The id at a position (the leading ids first).
  QvDbObjectId idAt(std::int32_t position) const;

  const std::vector<QvDbObjectId>* items_;
  std::vector<const QvDbObjectId*> leading_;
  std::int32_t position_ = 0;
  std::int32_t direction_ = 1;
  bool skipErased_ = true;
};

using QvDbSymbolTableIteratorPtr = QvSmartPtr<QvDbSymbolTableIterator>;
