// Dictionaries map text keys to kit objects. Every entry keeps a stable entry index while it
// lives (a removed index is reused by the next new key, most recently removed first); lookups
// by key go through a separate array of entry indices kept in key order.
#pragma once

#include <cstdint>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvRxIterator : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxIterator)
  // True when the iterator stands outside the entries.
  virtual bool done() const = 0;
  // Moves on; true while not done.
  virtual bool next() = 0;
  // The current object holding one reference; code 28 when done.
  virtual QvRxObjectPtr object() const = 0;
};

class QvRxDictionaryIterator : public QvRxIterator {
  QV_RX_DECLARE_MEMBERS(QvRxDictionaryIterator)
  // The current key and entry index; code 28 when done.
  virtual QvString key() const = 0;
  virtual std::int32_t entryIndex() const = 0;
};

using QvRxDictionaryIteratorPtr = QvSmartPtr<QvRxDictionaryIterator>;

// Iteration kinds of newIterator.
enum QvRxDictIterKind : int {
  kQvDictIterKeyOrder = 0,   // sorted by key, forward
  kQvDictIterEntries = 1,    // entry index order, forward
  kQvDictIterBackward = 2,   // entry index order, backward from the last entry
};

class QvRxDictionary : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxDictionary)
  // A capacity hint: room for count entries in all (a dictionary may ignore it).
  virtual void reserveEntries(std::int32_t count) = 0;
  // The entry's object; null past the end or for a removed entry.
  virtual QvRxObjectPtr itemAtIndex(std::int32_t index) const = 0;
  // The object under key; null when absent.
  virtual QvRxObjectPtr itemByName(const QvString& key) const = 0;
  // Stores object in the live entry and returns the previous object. Code 26 past the end or
  // for a removed entry, code 5 for a null object.
  virtual QvRxObjectPtr replaceAtIndex(std::int32_t index, const QvRxObject* object) = 0;
  // Stores object under key: the replaced object (null for a new key); the entry index through
  // index when given. Code 5 for a null object (a live entry always holds one).
  virtual QvRxObjectPtr setItem(const QvString& key, const QvRxObject* object,
                                std::int32_t* index = nullptr) = 0;
  // Gives the entry a new key (removed entries too); false past the end.
  virtual bool renameAtIndex(std::int32_t index, const QvString& key) = 0;
  // Remove the entry and return its object; null (and no change) when there is none.
  virtual QvRxObjectPtr removeAtIndex(std::int32_t index) = 0;
  virtual QvRxObjectPtr removeByName(const QvString& key) = 0;
  // True when the index is within the entries and the entry holds an object.
  virtual bool hasIndex(std::int32_t index) const = 0;
  virtual bool hasName(const QvString& key) const = 0;
  // The entry index of key, -1 when absent.
  virtual std::int32_t indexOfName(const QvString& key) const = 0;
  // The entry's key (a removed entry keeps its last key); code 28 past the end.
  virtual QvString nameAtIndex(std::int32_t index) const = 0;
  // Live entries.
  virtual std::int32_t itemCount() const = 0;
  // A new iterator of kind 0, 1 or 2 (code 5 for another kind); it skips removed entries and
  // keeps the dictionary alive. An iterator of a locked dictionary holds its lock while it lives.
  virtual QvRxDictionaryIteratorPtr newIterator(int kind = kQvDictIterKeyOrder) = 0;
  // True when the key order tells upper from lower case.
  virtual bool keysCaseSensitive() const = 0;
};

using QvRxDictionaryPtr = QvSmartPtr<QvRxDictionary>;

// A new empty dictionary made by the QvRxDictionary class (case-sensitive keys, no lock): code
// 254 while the class is not registered.
QvRxDictionaryPtr qvNewDictionary();
// The same kind of dictionary, made directly (QvRxDictionary's creation function).
QvRxDictionaryPtr qvNewUnlockedDictionary();
// A dictionary whose keys compare without case and whose every operation holds a recursive
// lock: the run time's registries.
QvRxDictionaryPtr qvNewLockedDictionary();
// Case-insensitive keys, no lock.
QvRxDictionaryPtr qvNewCaseInsensitiveDictionary();
