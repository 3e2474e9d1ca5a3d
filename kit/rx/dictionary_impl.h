// The one dictionary implementation, a template over the key order (QvKeyLess, QvKeyLessNoCase)
// and the lock policy (QvMutex, QvMutexDummy), with its iterators.
//
// Entries live in an array by entry index; a removed entry stays in place (keeping its key) on
// a chain of removed entries, newest first, unless it was the last entry, which is dropped. The
// key-order array holds the indices of the live entries sorted by key; a rename only marks it
// unsorted and the next lookup sorts it again. Each entry keeps its key's units beside the key
// (a key held here is never written to), so an ordering step reads no string.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string_view>
#include <vector>

#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/error.h"
#include "kit/rx/grow_or_raise.h"
#include "kit/rx/rx_dictionary.h"

template <class KeyOrder, class Lock>
class QvRxDictionaryImpl : public QvRxDictionary {
  using Guard = std::lock_guard<Lock>;
  static constexpr std::int32_t kLive = -1;
  static constexpr std::int32_t kChainEnd = -2;

  struct Item {
    QvString key;
    QvRxObjectPtr value;
    std::int32_t nextFree = kLive;
    std::u16string_view units;  // key's
  };

 public:
  class Iterator;

  ~QvRxDictionaryImpl() override {
    while (!entries_.empty()) entries_.pop_back();
  }

  void reserveEntries(std::int32_t) override {}

  QvRxObjectPtr itemAtIndex(std::int32_t index) const override {
    Guard guard(lock_);
    return isLive(index) ? entries_[std::size_t(index)].value : nullptr;
  }

  QvRxObjectPtr itemByName(const QvString& key) const override {
    Guard guard(lock_);
    std::int32_t index = findIndex(key);
    return index < 0 ? nullptr : entries_[std::size_t(index)].value;
  }

  QvRxObjectPtr replaceAtIndex(std::int32_t index, const QvRxObject* object) override {
    Guard guard(lock_);
    if (!isLive(index)) qvRaise(eQvKeyNotFound);
    if (object == nullptr) qvRaise(eQvInvalidInput);
    return std::exchange(entries_[std::size_t(index)].value, QvRxObjectPtr(object));
  }

  QvRxObjectPtr setItem(const QvString& key, const QvRxObject* object,
                        std::int32_t* index) override {
    Guard guard(lock_);
    if (object == nullptr) qvRaise(eQvInvalidInput);
    const std::u16string_view units = qvKeyUnits(key);
    std::size_t position = lowerBound(units);
    if (foundAt(position, units)) {
      std::int32_t found = order_[position];
      if (index != nullptr) *index = found;
      return std::exchange(entries_[std::size_t(found)].value, QvRxObjectPtr(object));
    }
    std::int32_t added = addEntry(key, units, object, position);
    if (index != nullptr) *index = added;
    return nullptr;
  }

  bool renameAtIndex(std::int32_t index, const QvString& key) override {
    Guard guard(lock_);
    if (index < 0 || std::size_t(index) >= entries_.size()) return false;
    const std::u16string_view units = qvKeyUnits(key);
    Item& item = entries_[std::size_t(index)];
    item.key = key;
    item.units = units;
    sorted_ = false;
    return true;
  }

  QvRxObjectPtr removeAtIndex(std::int32_t index) override {
    Guard guard(lock_);
    if (!isLive(index)) return nullptr;
    return removeAtPosition(positionOfEntry(index));
  }

  QvRxObjectPtr removeByName(const QvString& key) override {
    Guard guard(lock_);
    const std::u16string_view units = qvKeyUnits(key);
    std::size_t position = lowerBound(units);
    return foundAt(position, units) ? removeAtPosition(position) : nullptr;
  }

  bool hasIndex(std::int32_t index) const override {
    Guard guard(lock_);
    return isLive(index);
  }

  bool hasName(const QvString& key) const override { return indexOfName(key) >= 0; }

  std::int32_t indexOfName(const QvString& key) const override {
    Guard guard(lock_);
    return findIndex(key);
  }

  QvString nameAtIndex(std::int32_t index) const override {
    Guard guard(lock_);
    if (index < 0 || std::size_t(index) >= entries_.size()) qvRaiseInvalidIndex();
    return entries_[std::size_t(index)].key;
  }

  std::int32_t itemCount() const override {
    Guard guard(lock_);
    return std::int32_t(entries_.size()) - removedCount_;
  }

  QvRxDictionaryIteratorPtr newIterator(int kind) override;

  bool keysCaseSensitive() const override { return KeyOrder::kCaseSensitive; }

 private:
  bool isLive(std::int32_t index) const {
    return index >= 0 && std::size_t(index) < entries_.size() &&
           entries_[std::size_t(index)].nextFree == kLive;
  }

  void sortIfNeeded() const {
    if (sorted_) return;
    qvGrowOrRaise([&] {
      std::stable_sort(order_.begin(), order_.end(), [&](std::int32_t a, std::int32_t b) {
        return KeyOrder()(entries_[std::size_t(a)].units, entries_[std::size_t(b)].units);
      });
    });
    sorted_ = true;
  }

  // The first key-order position whose key is not less than key.
  std::size_t lowerBound(std::u16string_view key) const {
    sortIfNeeded();
    auto at = std::lower_bound(order_.begin(), order_.end(), key,
                               [&](std::int32_t entry, std::u16string_view wanted) {
                                 return KeyOrder()(entries_[std::size_t(entry)].units, wanted);
                               });
    return std::size_t(at - order_.begin());
  }

  bool foundAt(std::size_t position, std::u16string_view key) const {
    return position < order_.size() &&
           !KeyOrder()(key, entries_[std::size_t(order_[position])].units);
  }

  std::int32_t findIndex(const QvString& key) const {
    const std::u16string_view units = qvKeyUnits(key);
    std::size_t position = lowerBound(units);
    return foundAt(position, units) ? order_[position] : -1;
  }

  // The key-order position of a live entry (renames may have made keys equal, so the entry
  // itself is looked for among the equal keys).
  std::size_t positionOfEntry(std::int32_t index) const {
    for (std::size_t position = lowerBound(entries_[std::size_t(index)].units);
         position < order_.size(); ++position)
      if (order_[position] == index) return position;
    return std::size_t(std::find(order_.begin(), order_.end(), index) - order_.begin());
  }

  // Stores a new live entry (reusing the most recently removed one) and enters it in the
  // key order at position. Everything that can fail happens before the entry changes.
  // units are key's (a copy of key shares them).
  std::int32_t addEntry(const QvString& key, std::u16string_view units, const QvRxObject* object,
                        std::size_t position) {
    if (removedCount_ == 0 &&
        entries_.size() >= std::size_t(std::numeric_limits<std::int32_t>::max()))
      qvRaise(eQvOutOfMemory);
    qvReserveOneMore(order_);
    if (removedCount_ == 0) qvReserveOneMore(entries_);
    std::int32_t index = std::int32_t(entries_.size());
    if (removedCount_ > 0) {
      index = freeHead_;
      Item& item = entries_[std::size_t(index)];
      freeHead_ = item.nextFree;
      item = Item{key, QvRxObjectPtr(object), kLive, units};
      --removedCount_;
    } else {
      entries_.push_back(Item{key, QvRxObjectPtr(object), kLive, units});
    }
    order_.insert(order_.begin() + std::ptrdiff_t(position), index);
    return index;
  }

  QvRxObjectPtr removeAtPosition(std::size_t position) {
    std::int32_t index = order_[position];
    order_.erase(order_.begin() + std::ptrdiff_t(position));
    QvRxObjectPtr object = std::move(entries_[std::size_t(index)].value);
    if (std::size_t(index) + 1 == entries_.size()) {
      entries_.pop_back();
    } else {
      entries_[std::size_t(index)].nextFree = freeHead_;
      freeHead_ = index;
      ++removedCount_;
    }
    return object;
  }

  mutable Lock lock_;
  mutable bool sorted_ = true;
  std::vector<Item> entries_;
  mutable std::vector<std::int32_t> order_;
  std::int32_t freeHead_ = kChainEnd;
  std::int32_t removedCount_ = 0;
};

// Walks the key-order array (kind 0) or the entries array (kinds 1 and 2), skipping removed
// entries. It keeps its dictionary alive and, for a locked dictionary, its lock held.
template <class KeyOrder, class Lock>
class QvRxDictionaryImpl<KeyOrder, Lock>::Iterator : public QvRxDictionaryIterator {
 public:
  Iterator(QvRxDictionaryImpl* dictionary, int kind)
      : dictionary_(dictionary), hold_(dictionary->lock_), byKey_(kind == kQvDictIterKeyOrder) {
    if (byKey_) dictionary->sortIfNeeded();
    step_ = kind == kQvDictIterBackward ? -1 : 1;
    position_ = step_ > 0 ? -1 : std::int64_t(length());
    advance();
  }

  bool done() const override { return position_ < 0 || position_ >= std::int64_t(length()); }

  bool next() override { return !done() && advance(); }

  QvRxObjectPtr object() const override {
    return dictionary_->entries_[std::size_t(checkedEntry())].value;
  }
  QvString key() const override { return dictionary_->entries_[std::size_t(checkedEntry())].key; }
  std::int32_t entryIndex() const override { return checkedEntry(); }

 private:
  bool advance() {
    do position_ += step_;
    while (!done() && !dictionary_->isLive(entryAt()));
    return !done();
  }
  std::size_t length() const {
    return byKey_ ? dictionary_->order_.size() : dictionary_->entries_.size();
  }
  std::int32_t entryAt() const {
    return byKey_ ? dictionary_->order_[std::size_t(position_)] : std::int32_t(position_);
  }
  std::int32_t checkedEntry() const {
    if (done()) qvRaiseInvalidIndex();
    return entryAt();
  }

  QvSmartPtr<QvRxDictionaryImpl> dictionary_;
  std::lock_guard<Lock> hold_;
  bool byKey_;
  int step_ = 1;
  std::int64_t position_ = 0;
};

template <class KeyOrder, class Lock>
QvRxDictionaryIteratorPtr QvRxDictionaryImpl<KeyOrder, Lock>::newIterator(int kind) {
  Guard guard(lock_);
  if (kind < kQvDictIterKeyOrder || kind > kQvDictIterBackward) qvRaise(eQvInvalidInput);
  return QvRxObjectImpl<Iterator, QvRxDictionaryIterator>::createObject(this, kind);
}
