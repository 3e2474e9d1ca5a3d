#include "kit/rx/class_dictionary.h"

#include <typeinfo>

#include "kit/rx/rx_class_impl.h"

namespace {

// The entry as a class, null when it is none: the two kinds of descriptor registration makes
// are told by their type alone (a cast down a descriptor's layers costs far more), any other
// kind by a cast.
QvRxClass* asClass(QvRxObject* entry) {
  if (entry == nullptr) return nullptr;
  const std::type_info& type = typeid(*entry);
  if (type == typeid(QvRxObjectImpl<QvDxfClassImpl, QvRxClass>) ||
      type == typeid(QvStaticRxObject<QvDxfClassImpl>))
    return static_cast<QvDxfClassImpl*>(entry);
  return dynamic_cast<QvRxClass*>(entry);
}

}  // namespace

QvRxClass* QvRxClassDictionary::classNamed(std::u16string_view name) const {
  std::uint64_t changesBefore = 0;
  {
    std::lock_guard<std::mutex> guard(memoLock_);
    if (auto found = memo_.find(name); found != memo_.end()) return found->second;
    changesBefore = changes_.load();
  }
  const QvRxObjectPtr entry = itemByName(QvString(name.data(), int(name.size())));
  QvRxClass* cls = asClass(entry.get());
  std::lock_guard<std::mutex> guard(memoLock_);
  // Said before the count is read again: a change counted after that read finds the memo
  // answering and forgets it (under the lock, so after this answer is in).
  answering_.store(true);
  if (changes_.load() == changesBefore) memo_.emplace(std::u16string(name), cls);
  return cls;
}

std::uint64_t QvRxClassDictionary::changes() const { return changes_.load(); }

// An answer remembered of a dictionary by its address and count is so never taken for one a
// later dictionary made at the same address gives.
std::uint64_t QvRxClassDictionary::firstCount() {
  static std::atomic<std::uint64_t> made = 0;
  return (made.fetch_add(1) + 1) << 40;
}

// The change is counted before the memo is looked at: a look-up that read the count before
// that has said it answers (classNamed), so a memo said to hold nothing holds no answer older
// than the change. The answers are dropped one by one: clearing would empty every bucket, and
// the memo keeps the buckets of its fullest moment while registrations forget it after each
// class.
void QvRxClassDictionary::forget() const {
  changes_.fetch_add(1);
  if (!answering_.load()) return;
  std::lock_guard<std::mutex> guard(memoLock_);
  while (!memo_.empty()) memo_.erase(memo_.begin());
  answering_.store(false);
}

QvRxObjectPtr QvRxClassDictionary::replaceAtIndex(std::int32_t index, const QvRxObject* object) {
  QvRxObjectPtr replaced = Base::replaceAtIndex(index, object);
  forget();
  return replaced;
}

QvRxObjectPtr QvRxClassDictionary::setItem(const QvString& key, const QvRxObject* object,
                                           std::int32_t* index) {
  QvRxObjectPtr replaced = Base::setItem(key, object, index);
  forget();
  return replaced;
}

bool QvRxClassDictionary::renameAtIndex(std::int32_t index, const QvString& key) {
  const bool renamed = Base::renameAtIndex(index, key);
  forget();
  return renamed;
}

QvRxObjectPtr QvRxClassDictionary::removeAtIndex(std::int32_t index) {
  QvRxObjectPtr removed = Base::removeAtIndex(index);
  forget();
  return removed;
}

QvRxObjectPtr QvRxClassDictionary::removeByName(const QvString& key) {
  QvRxObjectPtr removed = Base::removeByName(key);
  forget();
  return removed;
}

QvRxObjectPtr QvRxClassDictionary::removeByNameHolding(const QvString& key, const QvRxObject* object) {
  QvRxObjectPtr removed = Base::removeByNameHolding(key, object);
  if (removed.get() != nullptr) forget();
  return removed;
}

QvRxObjectPtr QvRxClassDictionary::setItemHashed(const QvString& key, std::uint32_t hash,
                                                 const QvRxObject* object) {
  QvRxObjectPtr replaced = Base::setItemHashed(key, hash, object);
  forget();
  return replaced;
}

QvRxObjectPtr QvRxClassDictionary::removeByNameHashed(const QvString& key, std::uint32_t hash,
                                                      const QvRxObject* object) {
  QvRxObjectPtr removed = Base::removeByNameHashed(key, hash, object);
  if (object == nullptr || removed.get() != nullptr) forget();
  return removed;
}

QvRxClassDictionaryPtr qvNewClassDictionary() {
  return QvRxObjectImpl<QvRxClassDictionary>::createObject();
}
