/*
 * Describes one check, by the name ACAD, the texts for a missing and a misplaced record and a
 * function that makes a new one, and leaves the work to qvKeepRecordFirst.
 */
#include "kit/db/symtab/acad_regapp_check.h"

#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/first_record_check.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

QvSmartPtr<QvDbSymbolTableRecord> newRegApp() {
  return QvDbSymbolTableRecordPtr::cast(QvDbRegAppTableRecord::newInstance().get());
}

}  // namespace

void qvCheckAcadRegApp(QvDbSymbolTable* table, QvAuditInfo* info) {
  qvKeepRecordFirst(table, info,
                    {qvDbNameAcad, eQvRegAppMissingText, eQvRegAppIndexText, &newRegApp});
}
