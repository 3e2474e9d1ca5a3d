/*
 * Keeps one signed position over two lists laid end to end, the leading ids and then the table's
 * items. start() sets the direction and first position, step() moves it, and both slide on over
 * erased ids while skipping is on. Running off an end leaves the position at -1 or at the item
 * count, which done() reports and getRecordId() turns into an exception.
 */
#include "kit/db/symtab/symbol_table_iterator.h"

#include <utility>

#include "kit/db/core/object/object.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/error.h"

QV_RX_DEFINE_MEMBERS(QvDbSymbolTableIterator, QvRxObject, nullptr)

QvDbSymbolTableIterator::QvDbSymbolTableIterator(const std::vector<QvDbObjectId>* items)
    : items_(items) {}

QvDbSymbolTableIteratorPtr QvDbSymbolTableIterator::newIterator(
    const std::vector<QvDbObjectId>* items, bool atBeginning, bool skipErased,
    std::vector<const QvDbObjectId*> leading) {
  auto iterator = QvRxObjectImpl<QvDbSymbolTableIterator>::createObject(items);
  iterator->leading_ = std::move(leading);
  iterator->passErased(1);
  iterator->start(atBeginning, skipErased);
  return iterator;
}

std::int32_t QvDbSymbolTableIterator::itemCount() const {
  return std::int32_t(leading_.size() + items_->size());
}

QvDbObjectId QvDbSymbolTableIterator::idAt(std::int32_t position) const {
  const std::size_t at = std::size_t(position);
  // With two leading ids, positions 0 and 1 read through the pointers and position 2 is the
  // table's item 0.
  return at < leading_.size() ? *leading_[at] : (*items_)[at - leading_.size()];
}

bool QvDbSymbolTableIterator::inside(std::int32_t position) const {
  // As unsigned, -1 becomes 4294967295, so one comparison rejects both ends.
  return std::uint32_t(position) < std::uint32_t(itemCount());
}

bool QvDbSymbolTableIterator::erasedAt(std::int32_t position) const {
  return idAt(position).isErased();
}

void QvDbSymbolTableIterator::passErased(std::int32_t delta) {
  if (!skipErased_) return;
  while (inside(position_) && erasedAt(position_)) position_ += delta;
}

void QvDbSymbolTableIterator::start(bool atBeginning, bool skipErased) {
  direction_ = atBeginning ? 1 : -1;
  position_ = atBeginning ? 0 : itemCount() - 1;
  // Must be set before passErased(), which reads it. An empty list walked backwards starts at -1
  // and is done at once.
  skipErased_ = skipErased;
  passErased(direction_);
}

bool QvDbSymbolTableIterator::done() const { return !inside(position_); }

QvDbObjectId QvDbSymbolTableIterator::getRecordId() const {
  if (done()) throw QvError_InvalidIndex();
  return idAt(position_);
}

QvDbSymbolTableRecordPtr QvDbSymbolTableIterator::getRecord(QvDbOpenMode mode,
                                                            bool openErased) const {
  QvDbObjectPtr object = getRecordId().openObject(mode, openErased);
  if (!object) return nullptr;
  return QvDbSymbolTableRecordPtr(object);  // 63 when it is no record
}

// Stepping with the walk's direction d (forward) or against it: from outside at the near
// end the position first re-enters at the nearest item, then the ordinary move follows, so
// stepping forward from before the first item lands on the second live one.
void QvDbSymbolTableIterator::step(bool forward, bool skipErased) {
  skipErased_ = skipErased;
  const std::int32_t n = itemCount();
  const std::int32_t move = forward ? direction_ : -direction_;
  if (n > 0) {
    if (move > 0 && position_ < 0) {
      position_ = 0;
      passErased(1);
    } else if (move < 0 && position_ == n) {
      position_ = n - 1;
      passErased(-1);
    }
  }
  // Re-entry may have slid over erased items and out at the other end; then no further move is
  // made.
  if (inside(position_)) {
    position_ += move;
    passErased(move);
  }
}

void QvDbSymbolTableIterator::seekId(QvDbObjectId id) {
  for (std::int32_t at = 0; at < itemCount(); ++at) {
    // Erased items are not passed over here, so the position can land on one.
    if (idAt(at) == id) {
      position_ = at;
      return;
    }
  }
}

void QvDbSymbolTableIterator::seekRecord(const QvDbSymbolTableRecord* record) {
  seekId(record->impl()->objectId());
}
