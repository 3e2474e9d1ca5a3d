// The implementation record of a dictionary: the items in the order they were added (a removed
// entry leaves a hole: empty name, null id), the name index (item positions of the entries
// that are no holes, in name order while the sorted flag is set), the hard-ownership flag, the
// merge style and the counter of anonymous names. The plain operations here take no access
// checks and send no notices: the public object and the filers call them.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/object_impl.h"
#include "kit/db/symtab/dictionary_long_names.h"
#include "kit/rx/wide_string.h"

class QvDbDictionary;

struct QvDbDictItem {
  QvString name;
  QvDbObjectId id;
  bool isHole() const { return id.isNull() && name.isEmpty(); }
};

class QvDbDictionaryImpl : public QvDbObjectImpl {
 public:
  // The position an absent name reports.
  static constexpr std::size_t kNotFound = std::size_t(-1);

  // Sorts the index by the items' names unless it is sorted already.
  void sortIndex();
  // A name beginning with "*" becomes "*A<n>" with the counter raised by one; others stay.
  QvString anonymousName(QvString name);
  // The index position of the entry named name (sorting first), or kNotFound.
  std::size_t findName(const QvString& name);
  // The index position of the first entry (stored order) whose item holds id, or kNotFound.
  std::size_t findId(QvDbObjectId id) const;
  // Appends an entry as the readers do: no duplicate check, its position at the end of the
  // index; the sorted flag stays set only for the first entry.
  void appendEntry(QvString name, QvDbObjectId id);
  // Adds a new entry and keeps the index sorted (the name must be absent).
  void insertEntry(const QvString& name, QvDbObjectId id);
  // Turns the entry at index position into a hole and answers its id.
  QvDbObjectId removeAt(std::size_t position);
  // Gives the entry named oldName the name newName; false when either is absent or taken.
  bool renameEntry(const QvString& oldName, const QvString& newName);
  // Empties items and index, sets the sorted flag and makes room for count entries.
  void clearEntries(std::size_t count);

  const std::vector<QvDbDictItem>& items() const { return items_; }
  const std::vector<std::uint32_t>& index() const { return index_; }
  const QvDbDictItem& entryAt(std::size_t position) const { return items_[index_[position]]; }
  QvDbDictItem& entryAt(std::size_t position) { return items_[index_[position]]; }
  bool isSorted() const { return sorted_; }
  void markUnsorted() { sorted_ = false; }

  bool hardOwnership = false;
  std::int32_t mergeStyle = 1;
  std::int32_t anonymousCounter = 0;

  // Hooks of the object record: the audit, and the save step that passes itself on to the
  // entries and shortens names for R13 and R14 targets.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After each load of the dictionary from an R14 or older file: the long names its round-trip
  // xrecord keeps are given back to the entries saved under short names.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The whole after-load step: long names and the hard-ownership flag taken back, the entries
  // told.
  void restoreAfterLoad(QvDbObject* object, int argument, int version);
  // Gives the entries saved under short names their long names back (a taken name keeps the
  // short one).
  void restoreLongNames(QvDbObject* object, const QvDbLongNamePairs& pairs);

 private:
  // The first index position whose name is not below name (the index sorted); holds tells
  // whether the entry there is named name.
  std::size_t lowerBound(const QvString& name, bool& holds) const;

  bool sorted_ = true;
  std::vector<QvDbDictItem> items_;
  std::vector<std::uint32_t> index_;
};
