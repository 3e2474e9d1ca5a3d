// The one dictionary implementation, a template over the key order (QvKeyLess, QvKeyLessNoCase)
// and the lock policy (QvMutex, QvMutexDummy), with its iterators.
//
// Entries live in an array by entry index; a removed entry stays in place (keeping its key) on
// a chain of removed entries, newest first, unless it was the last entry, which is dropped. Each
// entry keeps its key's units beside the key (a key held here is never written to), so an
// ordering step reads no string.
//
// Until the first rename the keys are unique and a hash table of entry indices by key answers
// look-ups, additions and removals; the key-order array (the indices of the entries sorted by
// key) is then brought up to date only when a walk in key order asks for it: entries added since
// are sorted on their own and merged in, removed ones dropped. A rename may make keys equal: it
// brings the key order up to date and leaves the hash table for good; from then on every
// look-up searches the key-order array, a rename marks it unsorted and the next look-up sorts it
// again.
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
  static constexpr std::int32_t kNoEntry = -1;

  struct Item {
    QvString key;
    QvRxObjectPtr value;
    std::int32_t nextFree = kLive;
    std::u16string_view units;  // key's
  };

  // A place of the hash table: an entry index (kNoEntry when free) and its key's hash.
  struct Slot {
    std::int32_t entry = kNoEntry;
    std::uint32_t hash = 0;
  };

 public:
  class Iterator;

  ~QvRxDictionaryImpl() override {
    while (!entries_.empty()) entries_.pop_back();
  }

  // Room for count entries in all, so that adding up to that many grows nothing; a count the
  // entries already reach does nothing.
  void reserveEntries(std::int32_t count) override {
    Guard guard(lock_);
    if (count <= 0 || std::size_t(count) <= entries_.size()) return;
    qvGrowOrRaise([&] {
      entries_.reserve(std::size_t(count));
      order_.reserve(std::size_t(count));
    });
    if (hashed_) growSlotsFor(std::size_t(count));
  }

  QvRxObjectPtr itemAtIndex(std::int32_t index) const override {
    Guard guard(lock_);
    return isLive(index) ? entries_[std::size_t(index)].value : nullptr;
  }

  // visit(object) for the object of each live entry in entry order, as an iterator over the
  // entries meets them, with the lock held throughout as such an iterator holds it; the
  // entries keep the objects, so no reference is taken for a call. visit must not change the
  // dictionary.
  template <class Visit>
  void forEachEntryObject(Visit&& visit) const {
    Guard guard(lock_);
    for (const Item& entry : entries_)
      if (entry.nextFree == kLive) visit(entry.value.get());
  }

  QvRxObjectPtr itemByName(const QvString& key) const override {
    Guard guard(lock_);
    std::int32_t index = findIndex(qvKeyUnits(key));
    return index < 0 ? nullptr : entries_[std::size_t(index)].value;
  }

  // The object of the entry whose key has these units, as the entry holds it (no reference is
  // taken: it stays while the entry holds it); null when there is none. No string is made.
  QvRxObject* objectByUnits(std::u16string_view key) const {
    Guard guard(lock_);
    std::int32_t index = findIndex(key);
    return index < 0 ? nullptr : entries_[std::size_t(index)].value.get();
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
    return setLocked(key, [](std::u16string_view units) { return KeyOrder::hash(units); }, object, index);
  }

  // The same with the key's hash given (KeyOrder::hash of its units): a caller that keeps the
  // hash spares the dictionary hashing the key again.
  QvRxObjectPtr setItemHashed(const QvString& key, std::uint32_t hash, const QvRxObject* object,
                              std::int32_t* index = nullptr) {
    Guard guard(lock_);
    return setLocked(key, [hash](std::u16string_view) { return hash; }, object, index);
  }

  bool renameAtIndex(std::int32_t index, const QvString& key) override {
    Guard guard(lock_);
    if (index < 0 || std::size_t(index) >= entries_.size()) return false;
    leaveHashTable();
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
    if (hashed_) {
      const std::u16string_view units = entries_[std::size_t(index)].units;
      return removeHashed(slotOf(units, KeyOrder::hash(units)));  // keys are unique: its own slot
    }
    return removeAtPosition(positionOfEntry(index));
  }

  QvRxObjectPtr removeByName(const QvString& key) override {
    Guard guard(lock_);
    return removeLocked(key, [](std::u16string_view units) { return KeyOrder::hash(units); }, nullptr);
  }

  // Removes the entry of key when it holds object, in one look-up; null when it holds another
  // object or there is none.
  QvRxObjectPtr removeByNameHolding(const QvString& key, const QvRxObject* object) {
    Guard guard(lock_);
    return removeLocked(key, [](std::u16string_view units) { return KeyOrder::hash(units); }, object);
  }

  // The two removals with the key's hash given (KeyOrder::hash of its units); a null object
  // removes whatever the entry holds.
  QvRxObjectPtr removeByNameHashed(const QvString& key, std::uint32_t hash, const QvRxObject* object) {
    Guard guard(lock_);
    return removeLocked(key, [hash](std::u16string_view) { return hash; }, object);
  }

  bool hasIndex(std::int32_t index) const override {
    Guard guard(lock_);
    return isLive(index);
  }

  bool hasName(const QvString& key) const override { return indexOfName(key) >= 0; }

  std::int32_t indexOfName(const QvString& key) const override {
    Guard guard(lock_);
    return findIndex(qvKeyUnits(key));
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
  // setItem under the lock; hashOf gives the hash of the key's units, asked only while the hash
  // table answers.
  template <class HashOf>
  QvRxObjectPtr setLocked(const QvString& key, HashOf hashOf, const QvRxObject* object, std::int32_t* index) {
    if (object == nullptr) qvRaise(eQvInvalidInput);
    const std::u16string_view units = qvKeyUnits(key);
    std::int32_t found = kNoEntry;
    std::size_t position = 0;
    std::uint32_t hash = 0;
    if (hashed_) {
      hash = hashOf(units);
      position = slotOf(units, hash);
      found = entryInSlot(position);
    } else {
      position = lowerBound(units);
      if (foundAt(position, units)) found = order_[position];
    }
    if (found != kNoEntry) {
      if (index != nullptr) *index = found;
      return std::exchange(entries_[std::size_t(found)].value, QvRxObjectPtr(object));
    }
    std::int32_t added = addEntry(key, units, object, position, hash);
    if (index != nullptr) *index = added;
    return nullptr;
  }

  // Removes the entry of key (when object is not null, only while it holds object) under the
  // lock; hashOf as for setLocked.
  template <class HashOf>
  QvRxObjectPtr removeLocked(const QvString& key, HashOf hashOf, const QvRxObject* object) {
    const std::u16string_view units = qvKeyUnits(key);
    if (hashed_) {
      const std::size_t slot = slotOf(units, hashOf(units));
      const std::int32_t found = entryInSlot(slot);
      if (found == kNoEntry || (object != nullptr && entries_[std::size_t(found)].value.get() != object))
        return nullptr;
      return removeHashed(slot);
    }
    std::size_t position = lowerBound(units);
    if (!foundAt(position, units) ||
        (object != nullptr && entries_[std::size_t(order_[position])].value.get() != object))
      return nullptr;
    return removeAtPosition(position);
  }

  bool isLive(std::int32_t index) const {
    return index >= 0 && std::size_t(index) < entries_.size() &&
           entries_[std::size_t(index)].nextFree == kLive;
  }

  bool less(std::int32_t a, std::int32_t b) const {
    return KeyOrder()(entries_[std::size_t(a)].units, entries_[std::size_t(b)].units);
  }

  // The key order up to date: with the hash table, the removed entries dropped and the entries
  // added since sorted and merged in; without, sorted again after a rename.
  void sortIfNeeded() const {
    if (hashed_) {
      settleOrder();
      return;
    }
    if (sorted_) return;
    qvGrowOrRaise([&] {
      std::stable_sort(order_.begin(), order_.end(), [&](std::int32_t a, std::int32_t b) { return less(a, b); });
    });
    sorted_ = true;
  }

  // Drops the key order's removed entries, keeping the order of the rest (no room is taken).
  void dropRemovedFromOrder() const {
    if (removedInOrder_ == 0) return;
    std::size_t kept = 0, keptSorted = 0;
    for (std::size_t position = 0; position < order_.size(); ++position) {
      if (!isLive(order_[position])) continue;
      if (position < sortedCount_) ++keptSorted;
      order_[kept++] = order_[position];
    }
    order_.resize(kept);
    sortedCount_ = keptSorted;
    removedInOrder_ = 0;
  }

  void settleOrder() const {
    dropRemovedFromOrder();
    if (sortedCount_ == order_.size()) return;
    const auto sortedEnd = order_.begin() + std::ptrdiff_t(sortedCount_);
    const auto byKey = [&](std::int32_t a, std::int32_t b) { return less(a, b); };
    std::sort(sortedEnd, order_.end(), byKey);
    qvGrowOrRaise([&] { std::inplace_merge(order_.begin(), sortedEnd, order_.end(), byKey); });
    sortedCount_ = order_.size();
  }

  // A rename may make keys equal, which the hash table cannot hold: the key order is brought up
  // to date and searched from now on.
  void leaveHashTable() {
    if (!hashed_) return;
    settleOrder();
    hashed_ = false;
    sorted_ = true;
    slots_ = std::vector<Slot>();
  }

  std::size_t slotMask() const { return slots_.size() - 1; }

  // The slot holding the entry of key, or the free slot where probing for it ended.
  std::size_t slotOf(std::u16string_view key, std::uint32_t hash) const {
    if (slots_.empty()) return 0;
    for (std::size_t slot = hash & slotMask();; slot = (slot + 1) & slotMask()) {
      const Slot& at = slots_[slot];
      if (at.entry == kNoEntry) return slot;
      if (at.hash == hash && KeyOrder::same(entries_[std::size_t(at.entry)].units, key)) return slot;
    }
  }

  std::int32_t entryInSlot(std::size_t slot) const { return slots_.empty() ? kNoEntry : slots_[slot].entry; }

  // Room in the hash table for one more entry (at most half the slots in use).
  void reserveSlot() { growSlotsFor(entries_.size() - std::size_t(removedCount_) + 1); }

  // Room in the hash table for used entries: the slots doubled (from 32) until used fill at
  // most half of them.
  void growSlotsFor(std::size_t used) {
    if (2 * used <= slots_.size()) return;
    std::size_t size = std::max<std::size_t>(32, 2 * slots_.size());
    while (2 * used > size) size *= 2;
    std::vector<Slot> grown;
    qvGrowOrRaise([&] { grown.resize(size); });
    const std::size_t mask = grown.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.entry == kNoEntry) continue;
      std::size_t at = slot.hash & mask;
      while (grown[at].entry != kNoEntry) at = (at + 1) & mask;
      grown[at] = slot;
    }
    slots_.swap(grown);
  }

  // Frees a slot, moving back the entries probed past it so that every probe still finds its
  // entry before a free slot.
  void freeSlot(std::size_t slot) {
    const std::size_t mask = slotMask();
    for (std::size_t next = (slot + 1) & mask; slots_[next].entry != kNoEntry; next = (next + 1) & mask) {
      const std::size_t home = slots_[next].hash & mask;
      // The entry at next may fill the hole when its home is not cyclically within (slot, next].
      const bool homeAfterHole = slot <= next ? (home > slot && home <= next) : (home > slot || home <= next);
      if (homeAfterHole) continue;
      slots_[slot] = slots_[next];
      slot = next;
    }
    slots_[slot] = Slot{};
  }

  std::int32_t findIndex(std::u16string_view units) const {
    if (hashed_) return entryInSlot(slotOf(units, KeyOrder::hash(units)));
    std::size_t position = lowerBound(units);
    return foundAt(position, units) ? order_[position] : -1;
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

  // The key-order position of a live entry (renames may have made keys equal, so the entry
  // itself is looked for among the equal keys).
  std::size_t positionOfEntry(std::int32_t index) const {
    for (std::size_t position = lowerBound(entries_[std::size_t(index)].units);
         position < order_.size(); ++position)
      if (order_[position] == index) return position;
    return std::size_t(std::find(order_.begin(), order_.end(), index) - order_.begin());
  }

  // Stores a new live entry (reusing the most recently removed one) and enters it in the
  // hash table and at the end of the key order, or without the hash table at position of the
  // key order. With the hash table position is the free slot the key's probe ended at, taken
  // unless the table grows. Everything that can fail happens before the entry changes. units
  // are key's (a copy of key shares them).
  std::int32_t addEntry(const QvString& key, std::u16string_view units, const QvRxObject* object,
                        std::size_t position, std::uint32_t hash) {
    if (removedCount_ == 0 &&
        entries_.size() >= std::size_t(std::numeric_limits<std::int32_t>::max()))
      qvRaise(eQvOutOfMemory);
    // An entry index about to be used again must not stand in the key order as removed.
    if (hashed_) dropRemovedFromOrder();
    qvReserveOneMore(order_);
    if (removedCount_ == 0) qvReserveOneMore(entries_);
    const std::size_t slotCount = slots_.size();
    if (hashed_) reserveSlot();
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
    if (hashed_) {
      slots_[slots_.size() == slotCount ? position : slotOf(units, hash)] = Slot{index, hash};
      order_.push_back(index);
    } else {
      order_.insert(order_.begin() + std::ptrdiff_t(position), index);
    }
    return index;
  }

  // Removes the entry of a slot; its place in the key order is dropped when the order is next
  // brought up to date.
  QvRxObjectPtr removeHashed(std::size_t slot) {
    const std::int32_t index = slots_[slot].entry;
    freeSlot(slot);
    ++removedInOrder_;
    return removeEntry(index);
  }

  QvRxObjectPtr removeAtPosition(std::size_t position) {
    std::int32_t index = order_[position];
    order_.erase(order_.begin() + std::ptrdiff_t(position));
    return removeEntry(index);
  }

  QvRxObjectPtr removeEntry(std::int32_t index) {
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
  bool hashed_ = true;
  mutable bool sorted_ = true;  // without the hash table
  std::vector<Item> entries_;
  mutable std::vector<std::int32_t> order_;
  // With the hash table: the leading part of order_ that is sorted, and how many removed
  // entries order_ still lists.
  mutable std::size_t sortedCount_ = 0;
  mutable std::size_t removedInOrder_ = 0;
  std::vector<Slot> slots_;  // a power of two of them, or none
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
