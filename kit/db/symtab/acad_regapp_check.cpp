#include "kit/db/symtab/acad_regapp_check.h"

#include "kit/db/core/audit_info.h"
#include "kit/db/core/database.h"
#include "kit/db/core/standard_names.h"
#include "kit/db/symtab/audit_texts.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_table.h"

namespace {

// The id of the first index entry named "ACAD" (erased records count); null when none.
QvDbObjectId acadRecordId(QvDbSymbolTableImpl& table) {
  QvDbSymbolTableImpl::Position at = 0;
  return table.findFirstPosition(qvDbNameAcad, at) ? table.items()[table.index()[at]]
                                                    : QvDbObjectId();
}

}  // namespace

void qvCheckAcadRegApp(QvDbSymbolTable* table, QvAuditInfo* info) {
  QvDbSymbolTableImpl& impl = *table->tableImpl();
  const QvDbObjectPtr opened = impl.objectId().openObject(kQvDbForRead);
  const QvDbObject* named = opened ? opened.get() : table;
  QvDbDatabase* database = impl.database();
  QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
  const bool repair = info == nullptr || info->shouldFixErrors();
  int errors = 0;

  QvDbObjectId acad = acadRecordId(impl);
  if (acad.isNull()) {
    if (info != nullptr) {
      ++errors;
      info->printObjectError(named, qvAuditMessage(services, kQvAuditRegAppMissingText),
                             qvAuditMessage(services, kQvAuditInvalidText),
                             qvAuditMessage(services, kQvAuditCreatedText));
    }
    if (repair) {
      QvSmartPtr<QvDbRegAppTableRecord> record = QvDbRegAppTableRecord::newInstance();
      record->setRecordName(qvDbNameAcad);
      acad = table->addRecord(record.get());
    }
  }
  if (!acad.isNull() && !impl.items().empty() && impl.items()[0] != acad) {
    if (info != nullptr) {
      ++errors;
      info->printObjectError(named, qvAuditMessage(services, kQvAuditRegAppIndexText, int(impl.indexOfId(acad))),
                             qvAuditMessage(services, kQvAuditNotText, 0), qvAuditMessage(services, kQvAuditSetToText, 0));
    }
    if (repair) impl.moveRecordToFront(acad);
  }
  if (info == nullptr) return;
  info->countErrorsFound(errors);
  if (repair) info->countErrorsFixed(errors);
}
