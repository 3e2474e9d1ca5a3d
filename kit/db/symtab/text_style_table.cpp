/*
 * Keeps shape file entries of the text style table out of its name handling: they need no unique
 * name and are appended unindexed, while ordinary styles take the base table's path. The font
 * table's part adds a record for the host's alternate font, and does nothing without a database, a
 * host or a name.
 */
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

bool QvDbTextStyleTableImpl::needsUniqueName(const QvDbSymbolTableRecord* record) const {
  if (record == nullptr) return true;
  const auto* style = QvDbTextStyleTableRecord::cast(record);
  if (style == nullptr) qvRaise(eQvNotThatKindOfClass);
  return !style->styleImpl()->style.isShapeFile();
}

// A null record or one of another class also goes to the base addRecord. A shape file record that
// already has an id keeps it and only changes owner; a new one needs the table's database, or
// eQvNoDatabase is raised before anything is appended.
QvDbObjectId QvDbTextStyleTable::addRecord(QvDbSymbolTableRecord* record) {
  requireWriteAccess();
  const auto* style = QvDbTextStyleTableRecord::cast(record);
  if (style == nullptr || !style->isShapeFile()) return QvDbSymbolTable::addRecord(record);
  QvDbObjectId id = record->objectId();
  if (id.isNull()) {
    QvDbDatabase* db = database();
    if (db == nullptr) qvRaise(eQvNoDatabase);
    id = db->addObject(record, objectId());
  } else {
    record->setOwnerId(objectId());
  }
  tableImpl()->appendUnindexed(id);
  return id;
}

void QvDbFontTable::addAlternateFontRecord() {
  QvDbDatabase* db = database();
  QvDbHostAppServices* services = db != nullptr ? db->appServices() : nullptr;
  if (services == nullptr) return;
  const QvString name = services->alternateFontName();
  if (name.isEmpty()) return;
  QvSmartPtr<QvDbFontTableRecord> record = QvDbFontTableRecord::newInstance();
  record->setRecordName(name);
  addRecord(record.get());
}
