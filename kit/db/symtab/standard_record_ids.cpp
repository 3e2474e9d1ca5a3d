#include "kit/db/symtab/standard_record_ids.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/likely_type_cast.h"

namespace {

// qvTableRecordIdByName, told by one look at its type id where the table is of just the type
// LikelyTable.
template <class LikelyTable>
QvDbObjectId recordIdByName(QvDbObjectId tableId, const QvString& name) {
  QvDbObjectPtr opened;
  if (tableId.openObjectWithResult(opened, kQvDbForRead) != 0) return QvDbObjectId();
  auto* table = qvLikelyTypeCast<QvDbSymbolTable, LikelyTable>(opened.get());
  return table != nullptr ? table->lookupRecordId(name) : QvDbObjectId();
}

}  // namespace

QvDbObjectId qvTableRecordIdByName(QvDbObjectId tableId, const QvString& name) {
  return recordIdByName<QvDbSymbolTable>(tableId, name);
}

QvDbObjectId qvContinuousLinetypeIdOf(QvDbDatabase* database) {
  using LinetypeTable = QvObjectWithImpl<QvDbLinetypeTable, QvDbLinetypeTableImpl>;
  return recordIdByName<LinetypeTable>(database->linetypeTableId(), qvDbNameContinuous);
}

QvDbObjectId qvLinetypeIdByName(QvDbDatabase* database, const QvString& name) {
  QvDbObjectPtr opened = database->linetypeTableId().safeOpenObject(kQvDbForRead);
  auto* table = dynamic_cast<QvDbSymbolTable*>(opened.get());
  return table != nullptr ? table->lookupRecordId(name) : QvDbObjectId();
}
