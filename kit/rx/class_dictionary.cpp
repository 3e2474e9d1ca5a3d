#include "kit/rx/class_dictionary.h"

QvRxClass* QvRxClassDictionary::classNamed(std::u16string_view name) const {
  std::uint64_t changesBefore = 0;
  {
    std::lock_guard<std::mutex> guard(memoLock_);
    if (auto found = memo_.find(name); found != memo_.end()) return found->second;
    changesBefore = changes_;
  }
  const QvRxObjectPtr entry = itemByName(QvString(name.data(), int(name.size())));
  auto* cls = dynamic_cast<QvRxClass*>(entry.get());
  std::lock_guard<std::mutex> guard(memoLock_);
  if (changes_ == changesBefore) memo_.emplace(std::u16string(name), cls);
  return cls;
}

std::uint64_t QvRxClassDictionary::changes() const {
  std::lock_guard<std::mutex> guard(memoLock_);
  return changes_;
}

// The answers are dropped one by one: clearing would empty every bucket, and the memo keeps
// the buckets of its fullest moment while registrations forget it after each class.
void QvRxClassDictionary::forget() const {
  std::lock_guard<std::mutex> guard(memoLock_);
  while (!memo_.empty()) memo_.erase(memo_.begin());
  ++changes_;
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

QvRxClassDictionaryPtr qvNewClassDictionary() {
  return QvRxObjectImpl<QvRxClassDictionary>::createObject();
}
