// The database's named container of objects: the named-object dictionary, the dictionaries
// below it and every extension dictionary. An entry is a name and the id of an object the
// dictionary owns. Entries keep the order they were added in and are found by name without
// regard to case (the run time's simple upper-case mapping). A removed entry leaves a hole in
// the item array (empty name, null id) that the DWG writer writes as an empty entry and the
// DWG reader drops again.
//
// Names that begin with "*" are anonymous: they take the next generated name "*A<n>", and an
// empty name always does. Access: reads need read access (61), changes write access (62), the
// erase notice notify access (12).
#pragma once

#include <cstdint>

#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/wide_string.h"

class QvDbDictionaryImpl;
class QvDbDictionaryIterator;
using QvDbDictionaryIteratorPtr = QvSmartPtr<QvDbDictionaryIterator>;

// The kinds of QvDbDictionary::createIterator.
enum QvDbDictionaryIteratorKind : int {
  kQvDictionaryNameOrder = 0,  // by name without case
  kQvDictionaryItemOrder = 1,  // in the order entries were added (file order)
};

class QvDbDictionary : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbDictionary)

  // Takes over impl (the pair of object_with_impl.h makes both). A new dictionary is empty,
  // sorted and soft-owning, with merge style 1 and anonymous counter 0.
  explicit QvDbDictionary(QvDbDictionaryImpl* impl);
  // A new dictionary holding one reference for the caller (the descriptor's creation function).
  static QvRxObject* constructInstance();

  // Reading.
  // The id under name, status 0; the null id and status 26 when absent. Erased entries are
  // found like any other.
  QvDbObjectId lookupId(const QvString& name, QvResultCode* status = nullptr) const;
  // The entry's object opened in mode (never an erased one); null when absent or not opened.
  QvDbObjectPtr openEntry(const QvString& name, QvDbOpenMode mode) const;
  bool hasName(const QvString& name) const;
  bool hasId(QvDbObjectId id) const;
  // The name of the entry holding id; empty when none does.
  QvString nameOf(QvDbObjectId id) const;
  // The entries (holes not counted, erased entries counted).
  std::int32_t entryCount() const;
  // Hands the name and the id of each entry (a hole is none; a name a file holds twice is
  // handed twice) to visit, in no set order: asking after several names, one walk of a small
  // dictionary costs less than a look-up each.
  template <class Visit>
  void forEachEntry(const Visit& visit) const {
    forEachEntryThrough(
        [](const void* context, const QvString& name, QvDbObjectId id) { (*static_cast<const Visit*>(context))(name, id); },
        &visit);
  }
  // forEachEntry handing the names alone.
  template <class Visit>
  void forEachName(const Visit& visit) const {
    forEachEntry([&](const QvString& name, QvDbObjectId) { visit(name); });
  }
  // An iterator of kind (QvDbDictionaryIteratorKind; any value but 0 gives item order) that
  // passes over erased entries and holes.
  QvDbDictionaryIteratorPtr createIterator(int kind = kQvDictionaryNameOrder) const;
  bool isTreatElementsAsHard() const;
  // No access check.
  int mergeStyle() const override;

  // Changes.
  // Enters object under name and answers its id. A non-resident object is made resident with
  // this dictionary as owner; a resident one gets it as owner. An empty name or one beginning
  // with "*" takes the next anonymous name. A taken name keeps its entry: the object it held
  // (when another) is erased and the entry holds the new one. The dictionary becomes a
  // persistent reactor of the object.
  QvDbObjectId putEntry(const QvString& name, QvDbObject* object);
  // Leaves a hole where the entry was and answers the removed id (null when absent). The object
  // is neither erased nor told.
  QvDbObjectId removeByName(const QvString& name);
  void removeById(QvDbObjectId id);
  // False (nothing changed) for an empty new name, an absent old name or a taken new name. A
  // new name beginning with "*" takes the next anonymous name, even when the rename fails.
  // A new name differing from the old only in letter case is a real change.
  bool renameEntry(const QvString& oldName, const QvString& newName);
  void setTreatElementsAsHard(bool hard);
  // No access check.
  void setMergeStyle(int style);

  // An entry's object being erased (not by undo) leaves the dictionary.
  void eraseNotice(const QvDbObject* object, bool erasing) override;
  // Checks notify access and does nothing more.
  void auxiliaryNotice(const QvDbObject* object) override;

  // Filing: the common part, then the entries.
  QV_ROW_FILING_OVERRIDES;

  QvDbDictionaryImpl* dictionaryImpl() const;

 private:
  // forEachEntry's walk: visit is called with context and each entry's name and id.
  void forEachEntryThrough(void (*visit)(const void* context, const QvString& name, QvDbObjectId id),
                           const void* context) const;
};

using QvDbDictionaryPtr = QvSmartPtr<QvDbDictionary>;

// The operations the object base uses for extension dictionaries (entry count, emptying,
// hard ownership), for the services record the database module sets.
QvDbExtensionDictionaryOps* qvDictionaryExtensionOps();

// Walks a dictionary's entries in name or item order, passing over erased entries. Positions
// outside the entries give QvError_InvalidIndex (28).
class QvDbDictionaryIterator : public QvRxIterator {
  QV_RX_DECLARE_MEMBERS(QvDbDictionaryIterator)

  // The entry's object opened for read (null when it does not open).
  QvRxObjectPtr object() const override;
  QvDbObjectPtr getObject() const { return openObject(kQvDbForRead); }
  virtual QvString name() const = 0;
  virtual QvDbObjectId objectId() const = 0;
  // The entry's object opened in mode, never an erased one; null when it does not open.
  QvDbObjectPtr openObject(QvDbOpenMode mode) const;
  // Moves to the first entry holding id, counted from the start; false (position kept) when
  // none does.
  virtual bool seek(QvDbObjectId id) = 0;
};
