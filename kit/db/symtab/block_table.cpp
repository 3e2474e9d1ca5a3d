// The block table: its model-space and paper-space fields (in DWG files and as members of the
// table), and the numbering of anonymous records.

#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// Gives a mutable impl even for a const table, so const methods bind the result to a const
// reference. The cast is unchecked and relies on the callers passing a block table.
QvDbBlockTableImpl& spacesOf(const QvDbSymbolTable& table) {
  return *static_cast<QvDbBlockTableImpl*>(table.tableImpl());
}

}  // namespace

QvResultCode QvDbBlockTable::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbSymbolTable::readDwgFields(filer)) return result;
  QvDbBlockTableImpl& table = spacesOf(*this);
  // Model space before paper space, as writeDwgFields writes them. Both ids follow the base
  // table's data, and are not touched when the base reading fails.
  table.modelSpaceId = filer->readHardOwner();
  table.paperSpaceId = filer->readHardOwner();
  return eQvOk;
}

QvResultCode QvDbBlockTable::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTable::writeDwgFields(filer)) return result;
  const QvDbBlockTableImpl& table = spacesOf(*this);
  filer->writeHardOwner(table.modelSpaceId);
  filer->writeHardOwner(table.paperSpaceId);
  return eQvOk;
}

namespace {

const char16_t kModelSpaceName[] = u"*Model_Space";
const char16_t kPaperSpaceName[] = u"*Paper_Space";

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The name of the record of id opened for read (erased ones too); empty when it does not open.
QvString fixedRecordName(QvDbObjectId id) { return id.isNull() ? QvString() : qvRecordNameOfId(id); }

}  // namespace

bool qvIsSpaceBlockName(const QvString& name) {
  return qvSameIgnoringCase(name, kModelSpaceName) || qvSameIgnoringCase(name, kPaperSpaceName);
}

// True for the bare name and for the name followed by digits only: *Paper_Space and *Paper_Space12
// pass, *Paper_Space1a does not. A name shorter than the prefix fails the first comparison.
bool qvIsPaperLayoutBlockName(const QvString& name) {
  const int prefix = int(std::char_traits<char16_t>::length(kPaperSpaceName));
  if (!qvSameIgnoringCase(name.leftChars(prefix), kPaperSpaceName)) return false;
  for (int at = prefix; at < name.length(); ++at)
    if (!isDigit(name.charAt(at))) return false;
  return true;
}

QvDbObjectId QvDbBlockTable::addRecord(QvDbSymbolTableRecord* record) {
  requireWriteAccess();
  if (record == nullptr || !tableImpl()->isRecordClass(record->runtimeClass())) qvRaise(eQvInvalidInput);
  QvDbBlockTableImpl& table = spacesOf(*this);
  // A copy, taken before any renumbering, so that the loop below can compare against the original
  // name.
  const QvString name = record->recordImpl()->name();
  QvDbObjectId* field = nullptr;
  // Only the first record of each space name goes into a field. A second *Paper_Space finds the
  // field taken and falls through to the numbering below.
  if (qvSameIgnoringCase(name, kModelSpaceName) && table.modelSpaceId.isNull()) field = &table.modelSpaceId;
  if (qvSameIgnoringCase(name, kPaperSpaceName) && table.paperSpaceId.isNull()) field = &table.paperSpaceId;
  if (field != nullptr) {
    // Checked before the field is assigned, so a failure does not leave it half set.
    if (impl()->database() == nullptr) qvRaise(eQvNoDatabase);
    QvDbObjectId id = record->impl()->objectId();
    if (id.isNull()) {
      id = impl()->database()->addObject(record, objectId());
    } else {
      // A record that already has an id is in a database, so it only needs this table as its
      // owner.
      record->setOwnerId(objectId());
    }
    *field = id;
    // The database holds its own copy of the model space id, which must change together with the
    // field.
    if (field == &table.modelSpaceId) impl()->database()->databaseImpl()->modelSpaceIdCache = id;
    return id;
  }
  if (!name.isEmpty() && name.charAt(0) == u'*') {
    // An anonymous block is numbered by the table's size, or past it when a block read from a
    // file holds that name already: the first free number then.
    QvDbSymbolTableRecordImpl& made = *record->recordImpl();
    std::size_t number = table.items().size();
    made.numberAnonymousName(number);
    // The base lookup sees ordinary records only, and erased ones do not block a number. With 4
    // items, 4 is tried first, then 5 and so on. The name comparison ends the loop when numbering
    // leaves the name as it was, which could otherwise repeat for ever.
    while (made.name() != name && !QvDbSymbolTable::lookupRecordId(made.name(), false).isNull())
      made.numberAnonymousName(++number);
  }
  return QvDbSymbolTable::addRecord(record);
}

// The space records are held outside the item list, so they are compared first, by the names they
// carry themselves. includeErased governs only the base search.
QvDbObjectId QvDbBlockTable::lookupRecordId(const QvString& name, bool includeErased) const {
  const QvDbBlockTableImpl& table = spacesOf(*this);
  for (QvDbObjectId fixed : {table.modelSpaceId, table.paperSpaceId}) {
    if (fixed.isNull()) continue;
    const QvString fixedName = fixedRecordName(fixed);
    if (!fixedName.isEmpty() && qvCompareIgnoringCase(fixedName.c_str(), fixedName.length(), name.c_str(), name.length()) == 0)
      return fixed;
  }
  return QvDbSymbolTable::lookupRecordId(name, includeErased);
}

bool QvDbBlockTable::hasRecordId(QvDbObjectId id) const {
  requireReadAccess();
  if (id.isNull()) return false;
  const QvDbBlockTableImpl& table = spacesOf(*this);
  if (id == table.modelSpaceId || id == table.paperSpaceId) return true;
  return QvDbSymbolTable::hasRecordId(id);
}

bool QvDbBlockTable::hasRecordName(const QvString& name) const {
  requireReadAccess();
  if (qvSameIgnoringCase(name, kModelSpaceName) || qvSameIgnoringCase(name, kPaperSpaceName)) return true;
  return QvDbSymbolTable::hasRecordName(name);
}

QvDbSymbolTableIteratorPtr QvDbBlockTable::createIterator(bool atBeginning, bool skipErased) const {
  requireReadAccess();
  const QvDbBlockTableImpl& table = spacesOf(*this);
  // The iterator receives pointers to the table's own items and space fields, not copies, so it
  // depends on the table staying alive.
  return QvDbSymbolTableIterator::newIterator(&table.items(), atBeginning, skipErased,
                                              {&table.modelSpaceId, &table.paperSpaceId});
}

namespace {

QvDbSymbolTableRecordPtr openRecordForWrite(QvDbObjectId id) {
  const auto record = QvDbSymbolTableRecordPtr::cast(id.safeOpenObject(kQvDbForWrite, true).get());
  if (!record) qvRaise(eQvNotThatKindOfClass);
  return record;
}

}  // namespace

// Swaps roles: the block of id becomes the paper space, and the former one takes its place among
// the ordinary records.
void QvDbBlockTable::makePaperSpaceBlock(QvDbObjectId id) {
  requireWriteAccess();
  QvDbBlockTableImpl& table = spacesOf(*this);
  const QvDbSymbolTableImpl::Position entry = table.findIndexOfId(id);
  // A position equal to the index's size means not found, so id has to be an ordinary record of
  // this table. This and both opens come before the first change, so a failure leaves the table
  // intact.
  if (id.isNull() || entry == table.index().size()) qvRaise(eQvInvalidDrawing);
  const QvDbObjectId former = table.paperSpaceId;
  const QvDbSymbolTableRecordPtr formerRecord = openRecordForWrite(former);
  const QvDbSymbolTableRecordPtr record = openRecordForWrite(id);
  // Both records change their names: recorded for undo as any change is.
  formerRecord->requireWriteAccess();
  record->requireWriteAccess();
  // The index maps an entry to a position in the item list. That position is both the slot to
  // refill and the number for the former block's name.
  const QvDbSymbolTableImpl::Position item = table.index()[entry];
  table.replaceItem(item, former);
  table.paperSpaceId = id;
  QvDbSymbolTableRecordImpl& made = *record->recordImpl();
  // The qualified call takes the base class's name rather than an override's, so the new paper
  // space is indexed without a number.
  made.storeIndexName(made.QvDbSymbolTableRecordImpl::name());
  QvDbSymbolTableRecordImpl& moved = *formerRecord->recordImpl();
  QvString numbered;
  // With the base name *Paper_Space and item position 2, the former block becomes *Paper_Space2.
  numbered.format(u"%ls%d", moved.QvDbSymbolTableRecordImpl::name().c_str(), int(item));
  moved.storeIndexName(numbered);
  if (QvDbDatabase* database = impl()->database()) {
    QvDbObjectId& named = database->databaseImpl()->fileValues.paperSpaceId;
    // The id among the file values follows only if it named the former block; another value is
    // left alone.
    if (named == former) named = id;
  }
}
