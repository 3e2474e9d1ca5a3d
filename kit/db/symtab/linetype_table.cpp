// The linetype table's ByBlock and ByLayer slots.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// The slot name names (null when none) in table.
QvDbObjectId* slotNamed(QvDbLinetypeTableImpl& table, const QvString& name) {
  // The match ignores case, so "BYLAYER" finds the slot too. The result is the address of the
  // table's own field, which lets addRecord test it for null, write through it and tell by
  // comparison which slot it is.
  if (qvSameIgnoringCase(name, u"ByBlock")) return &table.byBlockId;
  if (qvSameIgnoringCase(name, u"ByLayer")) return &table.byLayerId;
  return nullptr;
}

// The cast is unchecked and hands out a mutable implementation even from a const table, so the
// callers make their own access checks.
QvDbLinetypeTableImpl& linetypes(const QvDbSymbolTable& table) {
  return *static_cast<QvDbLinetypeTableImpl*>(table.tableImpl());
}

}  // namespace

QvDbObjectId QvDbLinetypeTableImpl::idAtIndex(std::int16_t position) const {
  // The two reserved positions are answered from the slots before the ordinary list is asked. The
  // id is null while the slot is empty.
  if (position == kByLayerIndex) return byLayerId;
  if (position == kByBlockIndex) return byBlockId;
  return QvDbTableImplOf::idAtIndex(position);
}

std::int16_t QvDbLinetypeTableImpl::indexOfId(QvDbObjectId id) const {
  // A null id counts as ByLayer. As this test comes first, that holds even while both slots are
  // empty.
  if (id.isNull() || id == byLayerId) return kByLayerIndex;
  if (id == byBlockId) return kByBlockIndex;
  return QvDbTableImplOf::indexOfId(id);
}

QvString QvDbLinetypeTableImpl::nameAtIndex(std::int16_t position) const {
  // The names are fixed text, so no record is opened and an empty slot still has its name.
  if (position == kByLayerIndex) return QvString(u"ByLayer");
  if (position == kByBlockIndex) return QvString(u"ByBlock");
  return QvDbTableImplOf::nameAtIndex(position);
}

std::int16_t QvDbLinetypeTableImpl::indexOfName(const QvString& name) {
  if (qvSameIgnoringCase(name, u"ByLayer")) return kByLayerIndex;
  if (qvSameIgnoringCase(name, u"ByBlock")) return kByBlockIndex;
  return QvDbTableImplOf::indexOfName(name);
}

QvDbObjectId QvDbLinetypeTable::lookupRecordId(const QvString& name, bool includeErased) const {
  requireReadAccess();
  // A slot name never reaches the ordinary list: an empty slot gives a null id, and includeErased
  // plays no part.
  if (const QvDbObjectId* slot = slotNamed(linetypes(*this), name)) return *slot;
  return QvDbSymbolTable::lookupRecordId(name, includeErased);
}

bool QvDbLinetypeTable::hasRecordId(QvDbObjectId id) const {
  requireReadAccess();
  // Null must be refused before the comparison below, where it would equal an empty slot.
  if (id.isNull()) return false;
  const QvDbLinetypeTableImpl& table = linetypes(*this);
  if (id == table.byLayerId || id == table.byBlockId) return true;
  return QvDbSymbolTable::hasRecordId(id);
}

bool QvDbLinetypeTable::hasRecordName(const QvString& name) const {
  requireReadAccess();
  if (slotNamed(linetypes(*this), name) != nullptr) return true;
  return QvDbSymbolTable::hasRecordName(name);
}

QvDbSymbolTableIteratorPtr QvDbLinetypeTable::createIterator(bool atBeginning,
                                                             bool skipErased) const {
  requireReadAccess();
  const QvDbLinetypeTableImpl& table = linetypes(*this);
  // The slot records are passed apart from the ordinary list, ByBlock before ByLayer.
  return QvDbSymbolTableIterator::newIterator(&table.items(), atBeginning, skipErased,
                                              {&table.byBlockId, &table.byLayerId});
}

QvDbObjectId QvDbLinetypeTable::addRecord(QvDbSymbolTableRecord* record) {
  QvDbLinetypeTableImpl& table = linetypes(*this);
  // A null record has no name to test, so it takes the base's path along with the ordinary names.
  QvDbObjectId* slot = record != nullptr ? slotNamed(table, record->recordImpl()->name()) : nullptr;
  if (slot == nullptr) return QvDbSymbolTable::addRecord(record);
  QvDbDatabase* db = impl()->database();
  // These checks come before the first change, so a throw from one of them leaves the slot, the
  // record's owner and the database's cache as they were.
  if (db == nullptr) qvRaise(eQvNoDatabase);
  if (!table.isRecordClass(record->runtimeClass())) qvRaise(eQvNotThatKindOfClass);
  requireWriteAccess();
  if (!slot->isNull()) throw QvError_DuplicateRecordName(*slot);
  QvDbObjectId id = record->impl()->objectId();
  // A record without an id is added to the database with this table as owner; one that has an id
  // only changes owner.
  if (id.isNull()) {
    id = db->addObject(record, objectId());
  } else {
    record->setOwnerId(objectId());
  }
  *slot = id;
  // The database keeps its own copy of each slot's id, so the two must change together.
  QvDbDatabaseImpl* cache = db->databaseImpl();
  (slot == &table.byBlockId ? cache->byBlockLinetypeIdCache : cache->byLayerLinetypeIdCache) = id;
  return id;
}

QvResultCode QvDbLinetypeTable::readDwgFields(QvDbDwgFiler* filer) {
  if (QvResultCode result = QvDbSymbolTable::readDwgFields(filer)) return result;
  QvDbLinetypeTableImpl& table = linetypes(*this);
  // ByBlock comes first, then ByLayer, the order writeDwgFields uses; swapping one side alone
  // would exchange the two records.
  table.byBlockId = filer->readHardOwner();
  table.byLayerId = filer->readHardOwner();
  return eQvOk;
}

QvResultCode QvDbLinetypeTable::writeDwgFields(QvDbDwgFiler* filer) const {
  if (QvResultCode result = QvDbSymbolTable::writeDwgFields(filer)) return result;
  const QvDbLinetypeTableImpl& table = linetypes(*this);
  filer->writeHardOwner(table.byBlockId);
  filer->writeHardOwner(table.byLayerId);
  return eQvOk;
}

QvResultCode QvDbLinetypeTable::writeDxf(QvDbDxfFiler* filer) const {
  requireReadAccess();
  // This calls the object's part directly, not the symbol table's; filers other than file filers
  // get nothing beyond it.
  if (QvResultCode result = QvDbObject::writeDxf(filer)) return result;
  if (filer->filerKind() != kQvFileFiler) return eQvOk;
  // R12 files know no ByBlock and ByLayer records: the ordinary list alone.
  if (filer->dwgVersion() > kQvDwgVersionR12)
    writeRecordsDxf(filer);
  else
    writeRecordsDxf(filer, *QvDbSymbolTable::createIterator(true, true));
  return eQvOk;
}
