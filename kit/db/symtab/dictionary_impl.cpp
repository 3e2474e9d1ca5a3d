/*
 * Keeps dictionary entries in two vectors: items_ holds them in the order added, and index_ holds
 * item numbers, which are what gets sorted, searched and erased. Appending leaves the index
 * unsorted, and the next lookup by name sorts it once. lowerBound cannot sort for itself, so its
 * callers do that first. A position means a place in index_ and holds only until the index is
 * changed or sorted.
 */
#include "kit/db/symtab/dictionary_impl.h"

#include <algorithm>

#include "kit/db/symtab/name_index_bound.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/grow_or_raise.h"

// A file's entries mostly come in name order: an index whose names ascend strictly is left as it
// stands, the one order sorting can give it (no two of its names are equal without case).
void QvDbDictionaryImpl::sortIndex() {
  if (sorted_) return;
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    return QvKeyLessNoCase()(items_[a].name, items_[b].name);
  };
  const auto notBefore = [&](std::uint32_t a, std::uint32_t b) { return !before(a, b); };
  if (std::adjacent_find(index_.begin(), index_.end(), notBefore) != index_.end())
    qvGrowOrRaise([&] { std::sort(index_.begin(), index_.end(), before); });
  sorted_ = true;
}

QvString QvDbDictionaryImpl::anonymousName(QvString name) {
  if (name.isEmpty() || name.charAt(0) != u'*') return name;
  QvString generated;
  // The counter is raised before use, so a counter of 4 turns "*U" into "*A5"; the text after the
  // star is dropped.
  generated.format(u"*A%d", ++anonymousCounter);
  return generated;
}

std::size_t QvDbDictionaryImpl::lowerBound(const QvString& name, bool& holds) const {
  const char16_t* units = name.c_str();
  const int length = name.length();
  const auto order = [&](std::size_t position) {
    const QvString& held = items_[index_[position]].name;
    return qvCompareIgnoringCase(held.c_str(), held.length(), units, length);
  };
  return qvNameIndexLowerBound(index_.size(), order, holds);
}

std::size_t QvDbDictionaryImpl::findName(const QvString& name) {
  sortIndex();
  bool holds = false;
  const std::size_t position = lowerBound(name, holds);
  return holds ? position : kNotFound;
}

std::size_t QvDbDictionaryImpl::findId(QvDbObjectId id) const {
  for (std::size_t position = 0; position < index_.size(); ++position)
    if (entryAt(position).id == id) return position;
  return kNotFound;
}

void QvDbDictionaryImpl::appendEntry(QvString name, QvDbObjectId id) {
  qvReserveOneMore(items_);
  qvReserveOneMore(index_);
  items_.push_back(QvDbDictItem{std::move(name), id});
  index_.push_back(std::uint32_t(items_.size() - 1));
  sorted_ = index_.size() == 1;
}

void QvDbDictionaryImpl::insertEntry(const QvString& name, QvDbObjectId id) {
  sortIndex();
  bool holds = false;
  const std::size_t position = lowerBound(name, holds);
  // Both vectors get room before either changes, so a failure to get it cannot leave an item that
  // index_ does not list.
  qvReserveOneMore(items_);
  qvReserveOneMore(index_);
  items_.push_back(QvDbDictItem{name, id});
  // With A and C as items 0 and 1, adding B makes it item 2 and the index 0, 2, 1.
  index_.insert(index_.begin() + std::ptrdiff_t(position), std::uint32_t(items_.size() - 1));
}

QvDbObjectId QvDbDictionaryImpl::removeAt(std::size_t position) {
  QvDbDictItem& item = entryAt(position);
  const QvDbObjectId removed = item.id;
  // The item is blanked and not erased: erasing it would shift the later items and make their
  // numbers in index_ wrong.
  item = QvDbDictItem{};
  index_.erase(index_.begin() + std::ptrdiff_t(position));
  return removed;
}

bool QvDbDictionaryImpl::renameEntry(const QvString& oldName, const QvString& newName) {
  const std::size_t old = findName(oldName);
  if (old == kNotFound) return false;
  const std::uint32_t item = index_[old];
  // The entry leaves the index before the search so that it cannot collide with itself: "abc" may
  // become "ABC". Erasing keeps the order, so no second sort is needed.
  index_.erase(index_.begin() + std::ptrdiff_t(old));
  bool taken = false;
  const std::size_t position = lowerBound(newName, taken);
  if (taken) {
    index_.insert(index_.begin() + std::ptrdiff_t(old), item);
    return false;
  }
  index_.insert(index_.begin() + std::ptrdiff_t(position), item);
  items_[item].name = newName;
  return true;
}

void QvDbDictionaryImpl::clearEntries(std::size_t count) {
  items_.clear();
  index_.clear();
  sorted_ = true;
  qvGrowOrRaise([&] {
    items_.reserve(count);
    index_.reserve(count);
  });
}
