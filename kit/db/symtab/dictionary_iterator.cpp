/*
 * Walks a dictionary's entries with one number, position_, that counts through either the name
 * index or the item array. It reads the dictionary through a plain pointer and copies nothing, so
 * the dictionary must outlive the walk and changes to it show at once. The constructor and next()
 * both finish by passing over erased entries, which leaves the position on an entry to report or
 * at the end.
 */
#include "kit/db/symtab/dictionary_iterator.h"

#include "kit/db/symtab/dictionary_impl.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbDictionaryIterator, QvRxIterator, nullptr)

QvRxObjectPtr QvDbDictionaryIterator::object() const { return getObject(); }

QvDbObjectPtr QvDbDictionaryIterator::openObject(QvDbOpenMode mode) const {
  return objectId().openObject(mode);
}

namespace {

// One iterator over the dictionary's entries: by index position (name order) or by item.
class DictionaryWalk : public QvDbDictionaryIterator {
 public:
  DictionaryWalk(QvDbDictionaryImpl* dictionary, bool byName, bool skipErased)
      : dictionary_(dictionary), byName_(byName), skipErased_(skipErased) {
    // Sorting comes before the first skip, since a position taken in an unsorted index would name
    // another entry afterwards.
    if (byName_) dictionary_->sortIndex();
    passErased();
  }

  bool done() const override { return position_ >= count(); }
  bool next() override {
    if (position_ < 0) {
      position_ = 0;
      passErased();
    } else if (position_ < count()) {
      // With three entries, the middle one erased and skipped, the position goes 0, 2, 3, and 3 is
      // the end.
      ++position_;
      passErased();
    }
    return !done();
  }
  QvString name() const override { return current().name; }
  QvDbObjectId objectId() const override { return current().id; }
  // The search starts from the first entry wherever the walk stands and does not heed skipErased_,
  // so it can land on an erased entry. An id that is not found leaves the position alone.
  bool seek(QvDbObjectId id) override {
    for (std::int64_t at = 0; at < count(); ++at) {
      if (entry(at).id != id) continue;
      position_ = at;
      return true;
    }
    return false;
  }

 private:
  std::int64_t count() const {
    return std::int64_t(byName_ ? dictionary_->index().size() : dictionary_->items().size());
  }
  const QvDbDictItem& entry(std::int64_t at) const {
    return byName_ ? dictionary_->entryAt(std::size_t(at)) : dictionary_->items()[std::size_t(at)];
  }
  const QvDbDictItem& current() const {
    // Reading the name or id past the end raises; on an empty dictionary that holds from the
    // start.
    if (position_ < 0 || position_ >= count()) qvRaiseInvalidIndex();
    return entry(position_);
  }
  void passErased() {
    if (!skipErased_) return;
    while (position_ < count() && entry(position_).id.isErased()) ++position_;
  }

  QvDbDictionaryImpl* dictionary_;
  std::int64_t position_ = 0;
  bool byName_;
  bool skipErased_;
};

}  // namespace

QvDbDictionaryIteratorPtr qvNewDictionaryIterator(QvDbDictionaryImpl* dictionary, int kind,
                                                  bool skipErased) {
  return QvRxObjectImpl<DictionaryWalk, QvDbDictionaryIterator>::createObject(
      dictionary, kind == kQvDictionaryNameOrder, skipErased);
}
