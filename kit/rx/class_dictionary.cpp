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
  return asClass(objectByUnits(name));
}

std::uint64_t QvRxClassDictionary::changes() const { return changes_.load(); }

// An answer remembered of a dictionary by its address and count is so never taken for one a
// later dictionary made at the same address gives.
std::uint64_t QvRxClassDictionary::firstCount() {
  static std::atomic<std::uint64_t> made = 0;
  return (made.fetch_add(1) + 1) << 40;
}

QvRxObjectPtr QvRxClassDictionary::replaceAtIndex(std::int32_t index, const QvRxObject* object) {
  QvRxObjectPtr replaced = Base::replaceAtIndex(index, object);
  countChange();
  return replaced;
}

QvRxObjectPtr QvRxClassDictionary::setItem(const QvString& key, const QvRxObject* object,
                                           std::int32_t* index) {
  QvRxObjectPtr replaced = Base::setItem(key, object, index);
  countChange();
  return replaced;
}

bool QvRxClassDictionary::renameAtIndex(std::int32_t index, const QvString& key) {
  const bool renamed = Base::renameAtIndex(index, key);
  countChange();
  return renamed;
}

QvRxObjectPtr QvRxClassDictionary::removeAtIndex(std::int32_t index) {
  QvRxObjectPtr removed = Base::removeAtIndex(index);
  countChange();
  return removed;
}

QvRxObjectPtr QvRxClassDictionary::removeByName(const QvString& key) {
  QvRxObjectPtr removed = Base::removeByName(key);
  countChange();
  return removed;
}

QvRxObjectPtr QvRxClassDictionary::removeByNameHolding(const QvString& key, const QvRxObject* object) {
  QvRxObjectPtr removed = Base::removeByNameHolding(key, object);
  if (removed.get() != nullptr) countChange();
  return removed;
}

QvRxObjectPtr QvRxClassDictionary::setItemHashed(const QvString& key, std::uint32_t hash,
                                                 const QvRxObject* object) {
  QvRxObjectPtr replaced = Base::setItemHashed(key, hash, object);
  countChange();
  return replaced;
}

QvRxObjectPtr QvRxClassDictionary::removeByNameHashed(const QvString& key, std::uint32_t hash,
                                                      const QvRxObject* object) {
  QvRxObjectPtr removed = Base::removeByNameHashed(key, hash, object);
  if (object == nullptr || removed.get() != nullptr) countChange();
  return removed;
}

QvRxClassDictionaryPtr qvNewClassDictionary() {
  return QvRxObjectImpl<QvRxClassDictionary>::createObject();
}
