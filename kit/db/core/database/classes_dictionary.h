// A database's class map: the drawing classes whose objects it holds or has held, in entry
// order (entry p carries the DWG class number 500 + p), with a name index in ordinal order
// (case-sensitive). Entry indices are stable: a removed class leaves its entry (key kept,
// value null) unless it was the last, and an index is never handed out again. A class may
// occupy several entries; the name index then designates the newest. No locking: the map
// belongs to one database.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"

class QvRxClassesDictionaryImpl : public QvRxDictionary {
 public:
  QvRxClassesDictionaryImpl() = default;
  // Releases the entries in reverse entry order.
  ~QvRxClassesDictionaryImpl() override;

  void reserveEntries(std::int32_t count) override;
  QvRxObjectPtr itemAtIndex(std::int32_t index) const override;
  QvRxObjectPtr itemByName(const QvString& key) const override;
  // Code 26 for an index without a live entry, 5 for a null object.
  QvRxObjectPtr replaceAtIndex(std::int32_t index, const QvRxObject* object) override;
  // A present name has its (newest) entry's value replaced; a new name appends an entry.
  QvRxObjectPtr setItem(const QvString& key, const QvRxObject* object,
                        std::int32_t* index) override;
  bool renameAtIndex(std::int32_t index, const QvString& key) override;
  // Code 28 for an index past the end; null when the entry was removed already.
  QvRxObjectPtr removeAtIndex(std::int32_t index) override;
  // Null when absent (case matters).
  QvRxObjectPtr removeByName(const QvString& key) override;
  bool hasIndex(std::int32_t index) const override;
  bool hasName(const QvString& key) const override;
  std::int32_t indexOfName(const QvString& key) const override;
  // Code 28 for an index past the end.
  QvString nameAtIndex(std::int32_t index) const override;
  std::int32_t itemCount() const override;
  QvRxDictionaryIteratorPtr newIterator(int kind) override;
  bool keysCaseSensitive() const override { return true; }

  // Appends a new entry of key holding object and makes the name index designate it (a class
  // moved to the next class number). Code 5 for a null object.
  std::int32_t appendEntry(const QvString& key, const QvRxObject* object);
  // Appends a new entry of key holding object when the name index holds no key, with one
  // search of the index: the entry's index and true; else the index of key's entry and false.
  std::pair<std::int32_t, bool> appendUnlessNamed(const QvString& key, const QvRxObject* object);
  // The entries from first on that drop picks leave the map; the others move up over them in
  // their order, each keeping its name. Only the entries behind the last one the name index
  // does not designate (a removed entry, a class entered again later) take part: that one stays,
  // and so does what is before it. Allocates nothing, so nothing is lost to a failure.
  void removeTrailingEntries(std::int32_t first, bool (*drop)(const QvRxObject* value));
  // Appends an empty entry (no key, no value), one a class can fill later (fillEmptyEntry).
  void appendEmptyEntry();
  // Puts object under key into the empty entry at index and makes the name index designate it;
  // false (nothing changed) when index holds no such entry. Code 5 for a null object.
  bool fillEmptyEntry(std::int32_t index, const QvString& key, const QvRxObject* object);
  // A count that grows with every change of the entries.
  std::uint64_t revision() const { return revision_; }
  // The number of entries, removed ones in the middle included.
  std::int32_t entryCount() const { return std::int32_t(entries_.size()); }
  // setItem(cls->className(), cls) for cls (not null): a class entered so under the same name
  // since the entries last changed is not looked up again (at most kEnteredKept are kept).
  void enterUnderItsName(const QvRxClass* cls);

 private:
  class Iterator;
  struct Entry {
    QvString key;
    QvRxObjectPtr value;
  };
  using NameIndex = std::map<QvString, std::int32_t, QvKeyLess>;
  std::int32_t appendEntryAt(NameIndex::iterator at, const QvString& key, const QvRxObject* object);
  // The name index's place for entry index when it designates that entry, else its end.
  NameIndex::iterator designating(std::int32_t index);

  // Forgets what enterUnderItsName entered: called by every change of the entries.
  void changed() {
    enteredCount_ = 0;
    ++revision_;
  }

  std::vector<Entry> entries_;
  NameIndex byName_;
  // The classes enterUnderItsName entered since the entries last changed, each with the name
  // it was entered under.
  struct Entered {
    const QvRxClass* cls = nullptr;
    QvString name;
  };
  static constexpr std::size_t kEnteredKept = 32;
  std::array<Entered, kEnteredKept> entered_{};
  std::size_t enteredCount_ = 0;
  std::uint64_t revision_ = 0;
};
