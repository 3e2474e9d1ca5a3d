#include "kit/db/symtab/standard_record_ids.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/symbol_table.h"

QvDbObjectId qvTableRecordIdByName(QvDbObjectId tableId, const QvString& name) {
  QvDbObjectPtr opened;
  if (tableId.openObjectWithResult(opened, kQvDbForRead) != 0) return QvDbObjectId();
  auto* table = dynamic_cast<QvDbSymbolTable*>(opened.get());
  return table != nullptr ? table->lookupRecordId(name) : QvDbObjectId();
}

QvDbObjectId qvContinuousLinetypeIdOf(QvDbDatabase* database) {
  return qvTableRecordIdByName(database->linetypeTableId(), qvDbNameContinuous);
}

QvDbObjectId qvLinetypeIdByName(QvDbDatabase* database, const QvString& name) {
  QvDbObjectPtr opened = database->linetypeTableId().safeOpenObject(kQvDbForRead);
  auto* table = dynamic_cast<QvDbSymbolTable*>(opened.get());
  return table != nullptr ? table->lookupRecordId(name) : QvDbObjectId();
}
