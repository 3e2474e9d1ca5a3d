/*
 * Implements name lookup, adding, renaming and reordering of a symbol table's records, and passes
 * save and version steps on to them. Name searches go through findFirstPosition, which sorts the
 * index if needed and then takes the lower bound. A change to the lists must either insert at that
 * bound or clear the sorted flag, so that the next search sorts again. With items Wall, Door, Roof
 * the sorted index is 1, 2, 0. Erased records keep their index entries, so several entries in a
 * row can hold one name, and a search for a live record walks that run.
 */
#include "kit/db/symtab/symbol_table.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/name_index_bound.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/message_table.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbSymbolTable, QvDbObject, qvNullCreationFunction)

namespace {

// Code 104 with the id of the record holding the name; its description names the record
// ("Duplicate record name "WALL"") when the record could be read as the error was made.
class QvDuplicateRecordNameContext : public QvDefaultErrorContext {
 public:
  explicit QvDuplicateRecordNameContext(QvDbObjectId id)
      : QvDefaultErrorContext(eQvDuplicateRecordName), id_(id), name_(qvRecordNameOfId(id)) {}
  QvDbObjectId id() const { return id_; }
  QvString description() const override {
    if (name_.isEmpty()) return QvDefaultErrorContext::description();
    const QvFormatArg names[] = {QvFormatArg(name_)};
    return qvMessageText(eQvDuplicateRecordNameText, names);
  }

 private:
  QvDbObjectId id_;
  // Read once in the constructor, so the description keeps the name the record had when the error
  // was made.
  QvString name_;
};

int compareNames(const QvString& a, const QvString& b) {
  return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length());
}

}  // namespace

QvError_DuplicateRecordName::QvError_DuplicateRecordName(QvDbObjectId recordId)
    : QvError(eQvDuplicateRecordName, new QvRxObjectImpl<QvDuplicateRecordNameContext>(recordId)),
      recordId_(recordId) {}

// ---- the name index ----

void QvDbSymbolTableImpl::sortIndex() {
  if (sorted_) return;
  // Names are gathered once per item, so the sort does not ask the records at each comparison.
  // Items without an index entry get a slot too, because names is subscripted by item position.
  // Entries of equal name end up in no fixed order.
  std::vector<QvString> names;
  names.reserve(items_.size());
  for (Position item = 0; item < items_.size(); ++item) names.push_back(itemName(item));
  std::sort(index_.begin(), index_.end(), [&](Position a, Position b) {
    return compareNames(names[a], names[b]) < 0;
  });
  sorted_ = true;
}

// The bound found last is tried first (entities come in runs on one layer): it is the bound
// again when the entry there does not order before name and the entry ahead of it does. Else
// the index is searched, each entry asked compared once.
QvDbSymbolTableImpl::Position QvDbSymbolTableImpl::lowerBound(const QvString& name, bool& holds) const {
  const auto order = [&](Position entry) { return compareNames(itemName(entry), name); };
  const Position hint = lastBound_;
  // The kept position may be stale after entries were removed, hence the range test. With entries
  // A, C, E and a hint of 1, both B and C are answered at once, B with holds false; D needs the
  // search, as C orders before it.
  if (hint <= index_.size() && (hint == 0 || order(index_[hint - 1]) < 0)) {
    // A hint at the end of the index has no entry to compare; 1 stands for an entry ordering after
    // name.
    const int atHint = hint < index_.size() ? order(index_[hint]) : 1;
    holds = atHint == 0;
    if (atHint >= 0) return hint;
  }
  const auto orderAt = [&](std::size_t at) { return order(index_[at]); };
  lastBound_ = Position(qvNameIndexLowerBound(index_.size(), orderAt, holds));
  return lastBound_;
}

QvDbSymbolTableImpl::Position QvDbSymbolTableImpl::lowerBound(const QvString& name) const {
  bool holds = false;
  return lowerBound(name, holds);
}

bool QvDbSymbolTableImpl::nameAtEntryEquals(Position at, const QvString& name) const {
  // The range test comes first because callers step at forward and may pass the last entry.
  return at < index_.size() &&
         qvSameIgnoringCase(itemName(index_[at]), std::u16string_view(name.c_str(), std::size_t(name.length())));
}

// Even when it answers false, at is the place where a record of that name would keep the index
// sorted; addRecord relies on this.
bool QvDbSymbolTableImpl::findFirstPosition(const QvString& name, Position& at) {
  sortIndex();
  bool holds = false;
  at = lowerBound(name, holds);
  return holds;
}

bool QvDbSymbolTableImpl::findPosition(const QvString& name, Position& at, bool includeErased) {
  if (!findFirstPosition(name, at)) return false;
  if (includeErased) return true;
  // The entry at the bound holds name; the entries after it are asked for theirs one by one.
  do {
    // The first entry of a run may be erased while a later one is live. If none is live, at ends
    // beyond the run and is no longer the lower bound.
    if (!items_[index_[at]].isErased()) return true;
  } while (nameAtEntryEquals(++at, name));
  return false;
}

QvDbObjectId QvDbSymbolTableImpl::findByName(const QvString& name, bool includeErased) {
  Position at = 0;
  return findPosition(name, at, includeErased) ? items_[index_[at]] : QvDbObjectId();
}

// A linear search, since the index is ordered by name and not by id. It does not need the index
// sorted.
QvDbSymbolTableImpl::Position QvDbSymbolTableImpl::findIndexOfId(QvDbObjectId id) const {
  for (Position at = 0; at < index_.size(); ++at) {
    if (items_[index_[at]] == id) return at;
  }
  return Position(index_.size());
}

QvResultCode QvDbSymbolTableImpl::renameRecord(const QvString& oldName, const QvString& newName,
                                               QvDbObjectId id) {
  Position at = 0;
  if (!findFirstPosition(oldName, at)) return eQvKeyNotFound;
  // Several records can share oldName when some are erased, so the run is walked until the entry
  // of id itself turns up.
  while (items_[index_[at]] != id) {
    if (!nameAtEntryEquals(++at, oldName)) return eQvKeyNotFound;
  }
  // With Door, Roof, Wall as items 0, 2, 1, renaming Door to Zone takes entry 0 out, finds bound 2
  // in what is left and gives the index 2, 1, 0. Taking the entry out first also keeps the record
  // from counting as its own duplicate.
  Position entry = index_[at];
  index_.erase(index_.begin() + at);
  Position place = 0;
  // An erased record may take a name a live one holds: the clash is refused only for a live id.
  bool erased = id.isErased();
  if (findPosition(newName, place, erased) && !erased) {
    // Puts the entry back at its old place, so a refused rename leaves the index as it was.
    index_.insert(index_.begin() + at, entry);
    return eQvDuplicateRecordName;
  }
  // The entry left the index, so the record's old name plays no part: the lower bound of the
  // new name keeps the index sorted, also for a change of letter case only.
  index_.insert(index_.begin() + lowerBound(newName), entry);
  // The record is opened with erased ones allowed, as id may be erased.
  auto record = QvDbSymbolTableRecordPtr(id.safeOpenObject(kQvDbForWrite, true));
  qvAssignRecordName(record.get(), newName);
  return eQvOk;
}

void QvDbSymbolTableImpl::moveRecordToFront(QvDbObjectId id) {
  Position found = findIndexOfId(id);
  if (found == index_.size()) return;
  // Two index entries change along with the swap. For items a, b, c and index 1, 0, 2, moving c
  // gives items c, b, a and index 1, 2, 0, which still reads b, a, c.
  Position k = index_[found];
  auto zero = std::find(index_.begin(), index_.end(), Position(0));
  // Item 0 may be a hole that no index entry points to.
  if (zero != index_.end()) *zero = k;
  std::swap(items_[0], items_[k]);
  index_[found] = 0;
  sorted_ = false;
}

// Leaves the sorted flag alone: a caller passes the name's lower bound or clears the flag itself.
QvDbSymbolTableImpl::Position QvDbSymbolTableImpl::appendRecord(QvDbObjectId id,
                                                                 Position indexPlace) {
  Position position = Position(items_.size());
  items_.push_back(id);
  indexPlace = std::min<Position>(indexPlace, Position(index_.size()));
  index_.insert(index_.begin() + indexPlace, position);
  return position;
}

void QvDbSymbolTableImpl::replaceItem(Position item, QvDbObjectId id) {
  if (item >= items_.size()) throw QvError_InvalidIndex();
  items_[item] = id;
  // The new record's name may belong elsewhere in the order.
  sorted_ = false;
}

// A hole takes up an item position, so the items after it keep theirs.
void QvDbSymbolTableImpl::appendHole() { items_.push_back(QvDbObjectId()); }

void QvDbSymbolTableImpl::clearRecords() {
  items_.clear();
  index_.clear();
  sorted_ = true;
}

// ---- position services ----

QvDbObjectId QvDbSymbolTableImpl::idAtIndex(std::int16_t position) const {
  if (position < 0 || std::size_t(position) >= items_.size()) throw QvError_InvalidIndex();
  return items_[std::size_t(position)];
}

std::int16_t QvDbSymbolTableImpl::indexOfId(QvDbObjectId id) const {
  Position at = findIndexOfId(id);
  if (at == index_.size()) throw QvError_InvalidKey();
  return std::int16_t(index_[at]);
}

QvString QvDbSymbolTableImpl::nameAtIndex(std::int16_t position) const {
  return qvRecordNameOfId(idAtIndex(position));
}

std::int16_t QvDbSymbolTableImpl::indexOfName(const QvString& name) {
  Position at = 0;
  if (!findFirstPosition(name, at)) throw QvError_InvalidKey();
  // The search gives an index position; indexOfId turns the id there into the item position
  // callers expect. An erased record can be found too.
  return indexOfId(items_[index_[at]]);
}

bool QvDbSymbolTableImpl::needsUniqueName(const QvDbSymbolTableRecord*) const { return true; }

bool QvDbSymbolTableImpl::isRecordClass(const QvRxClass* cls) const {
  QvRxClass* recordClass = QvDbSymbolTableRecord::staticClass();
  return cls != nullptr && recordClass != nullptr && cls->isDescendantOf(recordClass);
}

QvString QvDbSymbolTableImpl::tableName() const { return QvString(u"SYMBOL_TABLE_RECORD"); }

// ---- save and load steps ----

namespace {

// Runs step on each live record of table, opened for write, then closes it: the records the
// table's own iterator gives (the linetype table's ByBlock and ByLayer among them).
template <class Step>
void forEachLiveRecord(QvDbObject* table, Step step) {
  auto iterator = static_cast<QvDbSymbolTable*>(table)->createIterator(true, true);
  for (; !iterator->done(); iterator->step()) {
    QvDbObjectPtr record = iterator->getRecordId().openObject(kQvDbForWrite);
    // A record that does not open is passed over, and the others still get the step.
    if (!record) continue;
    step(record.get());
    record->closeObject();
  }
}

}  // namespace

void QvDbSymbolTableImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  forEachLiveRecord(object, [&](QvDbObject* record) {
    record->impl()->prepareForSave(record, fileKind, version);
  });
}

void QvDbSymbolTableImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // A loader gives each record it reads the step itself.
  if (database() != nullptr && database()->isLoadingObjects()) return;
  forEachLiveRecord(object, [&](QvDbObject* record) {
    record->impl()->convertForVersion(record, context, version);
  });
}

// ---- the table object ----

QvDbSymbolTable::QvDbSymbolTable(QvDbSymbolTableImpl* impl) : QvDbObject(impl) {}

QvDbObjectId QvDbSymbolTable::lookupRecordId(const QvString& name, bool includeErased) const {
  requireReadAccess();
  // Read access is enough although this may sort the index, which changes no record.
  return tableImpl()->findByName(name, includeErased);
}

QvDbSymbolTableRecordPtr QvDbSymbolTable::openRecord(const QvString& name, QvDbOpenMode mode,
                                                     bool openErased) const {
  QvDbObjectId id = lookupRecordId(name, openErased);
  if (id.isNull()) return nullptr;
  return QvDbSymbolTableRecordPtr::cast(id.openObject(mode, openErased).get());
}

bool QvDbSymbolTable::hasRecordId(QvDbObjectId id) const {
  requireReadAccess();
  const QvDbSymbolTableImpl* table = tableImpl();
  // Only indexed items count, so an id appended with appendUnindexed is not found.
  return table->findIndexOfId(id) != table->index().size();
}

bool QvDbSymbolTable::hasRecordName(const QvString& name) const {
  requireReadAccess();
  return !tableImpl()->findByName(name, false).isNull();
}

QvDbSymbolTableIteratorPtr QvDbSymbolTable::createIterator(bool atBeginning,
                                                           bool skipErased) const {
  requireReadAccess();
  return QvDbSymbolTableIterator::newIterator(&tableImpl()->items(), atBeginning, skipErased);
}

QvDbObjectId QvDbSymbolTable::addRecord(QvDbSymbolTableRecord* record) {
  checkRecordToAdd(record);
  QvDbSymbolTableImpl* table = tableImpl();
  const QvString name = record->recordImpl()->name();
  QvDbSymbolTableImpl::Position at = 0;
  if (table->findFirstPosition(name, at)) {
    // Erased namesakes do not block the name, but the whole run is checked, because a live record
    // may stand behind an erased one.
    for (; at < table->index().size(); ++at) {
      QvDbObjectId other = table->items()[table->index()[at]];
      if (compareNames(qvRecordNameOfId(other), name) != 0) break;
      if (!other.isErased()) throw QvError_DuplicateRecordName(other);
    }
    // The loop moved at through the run; the lower bound is taken again so the new entry goes
    // ahead of its erased namesakes.
    table->findFirstPosition(name, at);
  }
  return insertRecord(record, at);
}

void QvDbSymbolTable::checkRecordToAdd(QvDbSymbolTableRecord* record) {
  // The order of the tests decides which error is raised when several apply, and the record is
  // known to be non-null before its name is read.
  if (impl()->database() == nullptr) qvRaise(eQvNoDatabase);
  if (record == nullptr || !tableImpl()->isRecordClass(record->runtimeClass())) {
    qvRaise(eQvNotThatKindOfClass);
  }
  requireWriteAccess();
  if (record->recordImpl()->name().isEmpty()) qvRaise(eQvEmptyRecordName);
}

QvDbObjectId QvDbSymbolTable::insertRecord(QvDbSymbolTableRecord* record,
                                           QvDbSymbolTableImpl::Position at) {
  QvDbObjectId id = record->impl()->objectId();
  // A record with an id is already resident and only changes owner.
  if (id.isNull()) {
    id = impl()->database()->addObject(record, objectId());
  } else {
    record->setOwnerId(objectId());
  }
  tableImpl()->appendRecord(id, at);
  return id;
}
