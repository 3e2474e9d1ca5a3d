// The run time's class dictionary: the locked dictionary without case that registration enters
// descriptors into. A look-up by name answers what the dictionary holds at that moment, found
// by the name's units (no string is made); every change of an entry (entered, replaced,
// renamed, removed) is counted, so answers remembered elsewhere know when to ask again.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "kit/rx/dictionary_impl.h"
#include "kit/rx/rx_class.h"

class QvRxClassDictionary : public QvRxDictionaryImpl<QvKeyLessNoCase, QvMutex> {
  using Base = QvRxDictionaryImpl<QvKeyLessNoCase, QvMutex>;

 public:
  // The class entered under name (any case); null when there is none or the entry is no class.
  // The dictionary's reference keeps it.
  QvRxClass* classNamed(std::u16string_view name) const;
  // How many changes the entries have seen: answers remembered elsewhere hold while it stays.
  std::uint64_t changes() const;

  QvRxObjectPtr replaceAtIndex(std::int32_t index, const QvRxObject* object) override;
  QvRxObjectPtr setItem(const QvString& key, const QvRxObject* object,
                        std::int32_t* index = nullptr) override;
  bool renameAtIndex(std::int32_t index, const QvString& key) override;
  QvRxObjectPtr removeAtIndex(std::int32_t index) override;
  QvRxObjectPtr removeByName(const QvString& key) override;
  // Removes the entry of key (any case) when it holds object; null when it does not, and then
  // the entries have seen no change.
  QvRxObjectPtr removeByNameHolding(const QvString& key, const QvRxObject* object);
  // setItem and the removals with the key's hash given (QvKeyLessNoCase::hash of its units, as a
  // registered descriptor keeps it of its name); a null object removes whatever the entry holds.
  QvRxObjectPtr setItemHashed(const QvString& key, std::uint32_t hash, const QvRxObject* object);
  QvRxObjectPtr removeByNameHashed(const QvString& key, std::uint32_t hash, const QvRxObject* object);

 private:
  // Counts a change of the entries.
  void countChange() { changes_.fetch_add(1); }

  // Each dictionary counts from a start of its own, far from every other's.
  static std::uint64_t firstCount();

  std::atomic<std::uint64_t> changes_ = firstCount();
};

using QvRxClassDictionaryPtr = QvSmartPtr<QvRxClassDictionary>;
// A new empty class dictionary holding one reference.
QvRxClassDictionaryPtr qvNewClassDictionary();
