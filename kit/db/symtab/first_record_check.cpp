#include "kit/db/symtab/first_record_check.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// The id of the first index entry of name (erased records count); null when none.
QvDbObjectId firstRecordId(QvDbSymbolTableImpl& table, const QvString& name) {
  QvDbSymbolTableImpl::Position at = 0;
  return table.findFirstPosition(name, at) ? table.items()[table.index()[at]] : QvDbObjectId();
}

}  // namespace

QvDbObjectId qvKeepRecordFirst(QvDbSymbolTable* table, QvAuditInfo* info,
                               const QvFirstRecordRule& rule) {
  QvDbSymbolTableImpl& impl = *table->tableImpl();
  const QvDbObjectPtr opened = impl.objectId().openObject(kQvDbForRead);
  const QvDbObject* named = opened ? opened.get() : table;
  QvDbDatabase* database = impl.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  const bool repair = info == nullptr || info->shouldFixErrors();
  int errors = 0;

  QvDbObjectId id = firstRecordId(impl, rule.name);
  if (id.isNull()) {
    if (info != nullptr) {
      ++errors;
      info->printObjectError(named, qvAuditMessage(services, rule.missingText, rule.name),
                             qvAuditMessage(services, eQvInvalidText),
                             qvAuditMessage(services, eQvCreatedText));
    }
    if (repair) {
      QvSmartPtr<QvDbSymbolTableRecord> record = rule.newRecord();
      record->setRecordName(rule.name);
      id = table->addRecord(record.get());
    }
  }
  if (!id.isNull() && !impl.items().empty() && impl.items()[0] != id) {
    if (info != nullptr) {
      ++errors;
      info->printObjectError(named, qvAuditMessage(services, rule.indexText, int(impl.indexOfId(id))),
                             qvAuditMessage(services, eQvNotText, 0),
                             qvAuditMessage(services, eQvSetToText, 0));
    }
    if (repair) impl.moveRecordToFront(id);
  }
  if (info != nullptr) {
    info->countErrorsFound(errors);
    if (repair) info->countErrorsFixed(errors);
  }
  return id;
}
