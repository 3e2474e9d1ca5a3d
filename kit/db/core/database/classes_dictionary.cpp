/*
 * Keeps objects under both a number and a name: a vector of entries gives the numbers, and a
 * sorted name index maps each name to one entry number. Removing an entry inside the vector leaves
 * it there without a value, so the numbers of the others stay valid; only removeTrailingEntries
 * renumbers. Several entries may carry one name, but the index designates just one of them, the
 * last that was appended, filled or renamed to it. Methods that change both structures must leave
 * them in step, since lookups by name go through the index into the vector.
 */
#include "kit/db/core/database/classes_dictionary.h"

#include <algorithm>
#include <utility>

#include "kit/rx/grow_or_raise.h"
#include "kit/rx/raise.h"

// Walks the live entries by name (kind 0) or by entry index (1 forward, 2 backward).
class QvRxClassesDictionaryImpl::Iterator : public QvRxDictionaryIterator {
 public:
  Iterator(QvRxClassesDictionaryImpl* map, int kind) : map_(map) {
    if (kind == kQvDictIterKeyOrder) {
      for (const auto& [key, index] : map->byName_) order_.push_back(index);
    } else {
      // Entries whose name designates another entry are visited here too, while the walk by name
      // misses them.
      for (std::int32_t i = 0; i < map->entryCount(); ++i)
        if (map->entries_[std::size_t(i)].value) order_.push_back(i);
      if (kind == kQvDictIterBackward) order_.assign(order_.rbegin(), order_.rend());
    }
  }
  bool done() const override { return position_ >= order_.size(); }
  bool next() override { return !done() && ++position_ < order_.size(); }
  QvRxObjectPtr object() const override { return entry().value; }
  QvString key() const override { return entry().key; }
  std::int32_t entryIndex() const override {
    if (done()) qvRaiseInvalidIndex();
    return order_[position_];
  }

 private:
  const Entry& entry() const { return map_->entries_[std::size_t(entryIndex())]; }
  QvRxClassesDictionaryImpl* map_;
  std::vector<std::int32_t> order_;
  std::size_t position_ = 0;
};

// Pops from the back so that values are released in reverse order of their numbers, which the
// vector's own destructor does not promise.
QvRxClassesDictionaryImpl::~QvRxClassesDictionaryImpl() {
  while (!entries_.empty()) entries_.pop_back();
}

void QvRxClassesDictionaryImpl::reserveEntries(std::int32_t count) {
  if (count > 0) qvGrowOrRaise([&] { entries_.reserve(std::size_t(count)); });
}

QvRxObjectPtr QvRxClassesDictionaryImpl::itemAtIndex(std::int32_t index) const {
  return hasIndex(index) ? entries_[std::size_t(index)].value : nullptr;
}

QvRxObjectPtr QvRxClassesDictionaryImpl::itemByName(const QvString& key) const {
  std::int32_t index = indexOfName(key);
  return index < 0 ? nullptr : entries_[std::size_t(index)].value;
}

QvRxObjectPtr QvRxClassesDictionaryImpl::replaceAtIndex(std::int32_t index,
                                                        const QvRxObject* object) {
  if (!hasIndex(index)) qvRaise(eQvKeyNotFound);
  if (object == nullptr) qvRaise(eQvInvalidInput);
  changed();
  return std::exchange(entries_[std::size_t(index)].value, QvRxObjectPtr(object));
}

QvRxObjectPtr QvRxClassesDictionaryImpl::setItem(const QvString& key, const QvRxObject* object,
                                                 std::int32_t* index) {
  if (object == nullptr) qvRaise(eQvInvalidInput);
  std::int32_t found = indexOfName(key);
  if (found >= 0) {
    if (index != nullptr) *index = found;
    QvRxObjectPtr& value = entries_[std::size_t(found)].value;
    if (value.get() != object) changed();
    return std::exchange(value, QvRxObjectPtr(object));
  }
  std::int32_t added = appendEntry(key, object);
  if (index != nullptr) *index = added;
  return nullptr;
}

// Adds an entry even when the name exists: with A alone at 0, appending A gives 1, the name now
// finds 1, and entry 0 is reached by number only.
std::int32_t QvRxClassesDictionaryImpl::appendEntry(const QvString& key,
                                                    const QvRxObject* object) {
  return appendEntryAt(byName_.lower_bound(key), key, object);
}

std::pair<std::int32_t, bool> QvRxClassesDictionaryImpl::appendUnlessNamed(
    const QvString& key, const QvRxObject* object) {
  const NameIndex::iterator at = byName_.lower_bound(key);
  if (at == byName_.end() || byName_.key_comp()(key, at->first))
    return {appendEntryAt(at, key, object), true};
  if (at->second < 0 || at->second >= entryCount()) qvRaiseInvalidIndex();
  return {at->second, false};
}

void QvRxClassesDictionaryImpl::appendEmptyEntry() {
  if (entries_.size() >= std::size_t(INT32_MAX)) qvRaise(eQvOutOfMemory);
  qvGrowOrRaise([&] { entries_.push_back(Entry{}); });
  changed();
}

bool QvRxClassesDictionaryImpl::fillEmptyEntry(std::int32_t index, const QvString& key, const QvRxObject* object) {
  if (object == nullptr) qvRaise(eQvInvalidInput);
  if (index < 0 || index >= entryCount()) return false;
  Entry& entry = entries_[std::size_t(index)];
  // A removed entry keeps its key, so unless that key was empty it cannot be refilled; this takes
  // the blanks of appendEmptyEntry.
  if (entry.value || !entry.key.isEmpty()) return false;
  // The name goes in first: if that raises, the entry is still blank.
  qvGrowOrRaise([&] { byName_.insert_or_assign(key, index); });
  entry = Entry{key, QvRxObjectPtr(object)};
  changed();
  return true;
}

// at is where key's lower bound stands in the name index.
std::int32_t QvRxClassesDictionaryImpl::appendEntryAt(NameIndex::iterator at, const QvString& key,
                                                      const QvRxObject* object) {
  if (object == nullptr) qvRaise(eQvInvalidInput);
  if (entries_.size() >= std::size_t(INT32_MAX)) qvRaise(eQvOutOfMemory);
  const auto index = std::int32_t(entries_.size());
  const bool named = at != byName_.end() && !byName_.key_comp()(key, at->first);
  qvGrowOrRaise([&] {
    entries_.push_back(Entry{key, QvRxObjectPtr(object)});
    try {
      if (named)
        at->second = index;
      else
        byName_.emplace_hint(at, key, index);
    } catch (...) {
      // Takes the new entry back when the name cannot be inserted, so that vector and index stay
      // in step.
      entries_.pop_back();
      throw;
    }
  });
  changed();
  return index;
}

// The name index position that leads to this very entry, or the end when its name is gone or leads
// elsewhere. The index must be in range.
QvRxClassesDictionaryImpl::NameIndex::iterator QvRxClassesDictionaryImpl::designating(std::int32_t index) {
  const auto at = byName_.find(entries_[std::size_t(index)].key);
  return at != byName_.end() && at->second == index ? at : byName_.end();
}

// Works on the unbroken run of designated entries at the end, not reaching below first; a removed
// or shadowed entry stops the run. With first 2, five entries and entry 3 dropped, entry 4 moves
// to 3, its name is repointed and the count becomes 4.
void QvRxClassesDictionaryImpl::removeTrailingEntries(std::int32_t first, bool (*drop)(const QvRxObject* value)) {
  std::int32_t start = entryCount();
  while (start > std::max(first, 0) && designating(start - 1) != byName_.end()) --start;
  std::int32_t kept = start;
  for (std::int32_t index = start; index < entryCount(); ++index) {
    const NameIndex::iterator at = designating(index);
    Entry& entry = entries_[std::size_t(index)];
    if (drop(entry.value.get())) {
      byName_.erase(at);
      continue;
    }
    at->second = kept;
    if (kept != index) entries_[std::size_t(kept)] = std::move(entry);
    ++kept;
  }
  while (entryCount() > kept) entries_.pop_back();
  changed();
}

void QvRxClassesDictionaryImpl::enterUnderItsName(const QvRxClass* cls) {
  QvString name = cls->className();
  // A class recorded under its present name is not entered again; once it reports another name the
  // comparison fails and it is. With kEnteredKept pairs recorded, further classes still go through
  // setItem but are not remembered.
  for (std::size_t i = 0; i < enteredCount_; ++i)
    if (entered_[i].cls == cls && entered_[i].name == name) return;
  setItem(name, cls, nullptr);
  if (enteredCount_ < kEnteredKept) entered_[enteredCount_++] = {cls, std::move(name)};
}

bool QvRxClassesDictionaryImpl::renameAtIndex(std::int32_t index, const QvString& key) {
  if (!hasIndex(index)) return false;
  changed();
  Entry& entry = entries_[std::size_t(index)];
  auto at = byName_.find(entry.key);
  // Another entry may hold the old name by now, and then it keeps it. The new name is taken over
  // from whichever entry had it.
  if (at != byName_.end() && at->second == index) byName_.erase(at);
  entry.key = key;
  byName_.insert_or_assign(key, index);
  return true;
}

QvRxObjectPtr QvRxClassesDictionaryImpl::removeAtIndex(std::int32_t index) {
  if (index < 0 || index >= entryCount()) qvRaiseInvalidIndex();
  auto at = byName_.find(entries_[std::size_t(index)].key);
  // An entry whose name leads elsewhere stays and gives null.
  if (at == byName_.end() || at->second != index) return nullptr;
  changed();
  byName_.erase(at);
  QvRxObjectPtr removed = std::move(entries_[std::size_t(index)].value);
  // Only the last entry is cut off; others stay without a value so that later numbers hold.
  // Removing 1 and then 2 of three leaves two entries, the second without a value.
  if (index + 1 == entryCount()) entries_.pop_back();
  return removed;
}

QvRxObjectPtr QvRxClassesDictionaryImpl::removeByName(const QvString& key) {
  std::int32_t index = indexOfName(key);
  return index < 0 ? nullptr : removeAtIndex(index);
}

bool QvRxClassesDictionaryImpl::hasIndex(std::int32_t index) const {
  return index >= 0 && index < entryCount() && entries_[std::size_t(index)].value;
}

bool QvRxClassesDictionaryImpl::hasName(const QvString& key) const { return indexOfName(key) >= 0; }

std::int32_t QvRxClassesDictionaryImpl::indexOfName(const QvString& key) const {
  auto at = byName_.find(key);
  if (at == byName_.end()) return -1;
  if (at->second < 0 || at->second >= entryCount()) qvRaiseInvalidIndex();
  return at->second;
}

// A removed entry still inside the vector gives its old name.
QvString QvRxClassesDictionaryImpl::nameAtIndex(std::int32_t index) const {
  if (index < 0 || index >= entryCount()) qvRaiseInvalidIndex();
  return entries_[std::size_t(index)].key;
}

std::int32_t QvRxClassesDictionaryImpl::itemCount() const {
  std::int32_t live = 0;
  for (const Entry& entry : entries_) live += entry.value ? 1 : 0;
  return live;
}

QvRxDictionaryIteratorPtr QvRxClassesDictionaryImpl::newIterator(int kind) {
  if (kind < kQvDictIterKeyOrder || kind > kQvDictIterBackward) qvRaise(eQvInvalidInput);
  return QvRxObjectImpl<Iterator, QvRxDictionaryIterator>::createObject(this, kind);
}
