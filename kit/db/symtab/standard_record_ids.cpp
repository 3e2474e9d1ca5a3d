/*
 * Finds symbol table records by name by opening the table for read and asking it for a live record
 * of that name. The functions differ in how they treat a table that does not open: two test the
 * open's result code and answer a null id, while the last opens with safeOpenObject, which throws.
 */
#include "kit/db/symtab/standard_record_ids.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

// The record of name in table; null where the table opened to no symbol table.
QvDbObjectId recordIdIn(const QvDbSymbolTable* table, const QvString& name) {
  // lookupRecordId is called without its includeErased argument, so an erased record of that name
  // is not found.
  return table != nullptr ? table->lookupRecordId(name) : QvDbObjectId();
}

}  // namespace

QvDbSymbolTable* qvAsLinetypeTable(QvDbObject* object) {
  return qvLikelyPairCast<QvDbLinetypeTable, QvDbLinetypeTableImpl, QvDbSymbolTable>(object);
}

QvDbObjectId qvTableRecordIdByName(QvDbObjectId tableId, const QvString& name) {
  QvDbObjectPtr opened;
  if (tableId.openObjectWithResult(opened, kQvDbForRead) != 0) return QvDbObjectId();
  // The id may be of any kind of table, so the general dynamic_cast is used here instead of the
  // linetype shortcut.
  return recordIdIn(dynamic_cast<QvDbSymbolTable*>(opened.get()), name);
}

QvDbObjectId qvContinuousLinetypeIdOf(QvDbDatabase* database) {
  QvDbObjectPtr opened;
  if (database->linetypeTableId().openObjectWithResult(opened, kQvDbForRead) != 0) return QvDbObjectId();
  return recordIdIn(qvAsLinetypeTable(opened.get()), qvDbNameContinuous);
}

QvDbObjectId qvLinetypeIdByName(QvDbDatabase* database, const QvString& name) {
  QvDbObjectPtr opened = database->linetypeTableId().safeOpenObject(kQvDbForRead);
  return recordIdIn(qvAsLinetypeTable(opened.get()), name);
}
