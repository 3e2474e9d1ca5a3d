// The run time's class dictionary: the locked dictionary without case that registration enters
// descriptors into, with a memo of the classes looked up by name. Every change of an entry
// (entered, replaced, renamed, removed) forgets the memo, so a look-up answers what the
// dictionary holds at that moment; the dictionary's references keep the remembered classes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kit/rx/dictionary_impl.h"
#include "kit/rx/rx_class.h"

class QvRxClassDictionary : public QvRxDictionaryImpl<QvKeyLessNoCase, QvMutex> {
  using Base = QvRxDictionaryImpl<QvKeyLessNoCase, QvMutex>;

 public:
  // The class entered under name (any case); null when there is none or the entry is no class.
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
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const {
      return std::hash<std::u16string_view>()(name);
    }
  };
  // Forgets every answer; a look-up that began before keeps its answer to itself.
  void forget() const;

  mutable std::mutex memoLock_;
  mutable std::unordered_map<std::u16string, QvRxClass*, NameHash, std::equal_to<>> memo_;
  // Each dictionary counts from a start of its own, far from every other's.
  static std::uint64_t firstCount();

  mutable std::atomic<std::uint64_t> changes_ = firstCount();
  mutable std::atomic<bool> answering_ = false;  // false while the memo holds no answer
};

using QvRxClassDictionaryPtr = QvSmartPtr<QvRxClassDictionary>;
// A new empty class dictionary holding one reference.
QvRxClassDictionaryPtr qvNewClassDictionary();
