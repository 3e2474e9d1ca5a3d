/*
 * Supplies the non-template work behind the style reference layers: the fallback to the ByLayer
 * linetype and the audit of a dimension style id.
 */
#include "kit/db/symtab/style_refs.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dim_override_audit.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// Whether id opens as a record the dimension style table takes.
bool isDimStyleRecord(QvDbObjectId id) {
  QvDbObjectPtr object = id.openObject(kQvDbForRead);
  // The null test must come first, since the class is asked of the opened object.
  return !object.isNull() && QvDbDimStyleTable::kRow.takesRecordClass(object->runtimeClass());
}

// The first live record of the database's dimension style table; null when there is none.
QvDbObjectId firstDimStyleId(QvDbDatabase* database) {
  if (database == nullptr) return QvDbObjectId();
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(
      database->dimStyleTableId().openObject(kQvDbForRead).get());
  if (table.isNull()) return QvDbObjectId();
  // Items are walked in stored order, not name order, and may include null holes: for a hole, an
  // erased record and a live one, the third is answered.
  for (QvDbObjectId id : table->tableImpl()->items())
    if (!id.isNull() && !id.isErased()) return id;
  return QvDbObjectId();
}

}  // namespace

QvDbObjectId qvLinetypeIdOrByLayer(QvDbObjectImpl& impl, QvDbObjectId& stored) {
  // Without a database there is no default to ask for, so the null stored id goes back.
  if (!stored.isNull() || impl.database() == nullptr) return stored;
  QvDbObjectId byLayer = impl.database()->byLayerLinetypeId();
  // An id of another database is answered but not stored, so the next call asks again.
  if (byLayer.database() == impl.database()) stored = byLayer;
  return byLayer;
}

void qvAuditDimStyleId(QvDbObject* object, QvDbObjectId& dimStyleId, QvAuditInfo* info) {
  if (!isDimStyleRecord(dimStyleId)) {
    QvDbDatabase* database = object->impl()->database();
    const QvDbObjectId fallback = firstDimStyleId(database);
    // The error counts even when no fallback exists; only an actual replacement counts as fixed.
    info->countErrorsFound(1);
    QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
    info->printObjectError(object,
                           qvAuditMessage(services, eQvDimStyleText, qvAuditIdText(dimStyleId)),
                           qvAuditMessage(services, eQvInvalidText), qvRecordNameOfId(fallback));
    if (info->shouldFixErrors() && !fallback.isNull()) {
      dimStyleId = fallback;
      info->countErrorsFixed(1);
    }
  }
  // Overrides are audited whether or not the style id was good, and after any replacement of it.
  qvAuditDimOverrides(object, info);
}
