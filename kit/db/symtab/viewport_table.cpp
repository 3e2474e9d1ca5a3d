// The viewport table's own rules: records share names, "*Active" names the active viewport.
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/raise.h"

QvDbObjectId QvDbViewportTable::addRecord(QvDbSymbolTableRecord* record) {
  checkRecordToAdd(record);
  QvDbSymbolTableImpl::Position at = 0;
  // Whether the name was found is not asked: a second record of the same name is allowed and goes
  // in at the position given.
  tableImpl()->findFirstPosition(record->recordImpl()->name(), at);
  return insertRecord(record, at);
}

// Several records may be named "*Active"; the first in the table's own order wins, so
// makeRecordActive can choose among them by moving one to the front.
QvDbObjectId QvDbViewportTable::activeRecordId() const {
  requireReadAccess();
  for (QvDbObjectId id : tableImpl()->items()) {
    if (id.isNull() || id.isErased()) continue;
    const QvString name = qvRecordNameOfId(id);
    if (qvCompareIgnoringCase(name.c_str(), name.length(), qvDbNameActive.c_str(),
                              qvDbNameActive.length()) == 0)
      return id;
  }
  return QvDbObjectId();
}

void QvDbViewportTable::makeRecordActive(QvDbObjectId id) {
  // A null id also returns here when the table has no active record.
  if (activeRecordId() == id) return;
  if (!hasRecordId(id)) qvRaise(eQvKeyNotFound);
  QvDbViewportTableRecordPtr record(id.safeOpenObject(kQvDbForWrite).get());
  requireWriteAccess();
  tableImpl()->moveRecordToFront(id);
}
