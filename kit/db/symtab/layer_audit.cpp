// The layer record's audit: its colour, linetype, plot style and material.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/layer_fields.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/rx/error.h"
#include "kit/rx/result_codes.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

constexpr int kRepairedColorIndex = 7;

}  // namespace

// Runs the plot style base's audit first, then checks the colour by hand and leaves the other
// fields to the rows. A record without a database ends after the base part, because the message
// texts and the row checks below need the database's services.
void QvDbLayerTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvPlotStyleRef<QvDbSymbolTableRecordImpl>::audit(object, info);
  QvDbDatabase* db = database();
  if (db == nullptr) return;
  // Reports name the record as opened through its id; when that open gives null, the object passed
  // in takes its place.
  const QvDbObjectPtr opened = objectId().openObject(kQvDbForRead);
  const QvDbObject* named = opened ? opened.get() : object;
  QvDbHostAppServices* services = db->appServices();
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  // Counts and prints one error, then answers whether to repair it. An audit that only checks
  // therefore still counts the error but leaves the colour as it was.
  const auto report = [&](const QvString& value, QvResultCode validation, const QvString& fixed) {
    ++errors;
    info->printObjectError(named, value, qvAuditMessage(services, validation), fixed);
    return fix;
  };

  const int method = color.colorMethod();
  // The index is the low 16 bits of the colour word, and 0 for other methods, which the test below
  // does not look at. By index, 0 and 256 are both reported and become 7, while 255 passes.
  const int index = method == kQvColorByAci ? int(color.entityColor() & 0xFFFF) : 0;
  if (method == kQvColorByAci && (index == 0 || index > 255)) {
    if (report(qvAuditMessage(services, eQvColorIndexText, index), eQvColorIndexRule,
               qvAuditMessage(services, eQvSetToText, kRepairedColorIndex)))
      color.setColorIndex(kRepairedColorIndex);
  } else if (method != kQvColorByColor && method != kQvColorByAci && method != kQvColorForeground) {
    if (report(qvAuditMessage(services, eQvColorMethodText, method), eQvColorMethodRule,
               qvAuditMessage(services, eQvSetToByAciText)))
      color.setColorIndex(kRepairedColorIndex);
  }

  // The linetype, the plot style and the material: the rows' checks.
  errors += qvLayerFields().audit(*this, named, services, info);

  // One total covers the colour and what the rows return; a fixing audit gives the same total as
  // fixed.
  info->countErrorsFound(errors);
  if (fix) info->countErrorsFixed(errors);
}
