// The VX table's own way of adding records.
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_tables.h"

QvDbObjectId QvDbVXTable::addRecord(QvDbSymbolTableRecord* record) {
  requireWriteAccess();
  QvDbSymbolTableImpl* table = tableImpl();
  const std::size_t count = table->items().size();
  // The second record is named "1" whatever name it came with and goes in by the base class's way;
  // the others are appended below.
  if (count == 1) {
    record->setRecordName(QvString(u"1"));
    return QvDbSymbolTable::addRecord(record);
  }
  QvDbObjectId id = record->impl()->objectId();
  if (id.isNull())
    id = impl()->database()->addObject(record, objectId());
  else
    record->setOwnerId(objectId());
  table->appendRecord(id, QvDbSymbolTableImpl::Position(table->index().size()));
  // A lone entry is in order by itself; one appended behind two or more may not be, so the index
  // is then marked unsorted.
  table->setSorted(count == 0);
  return id;
}
