/*
 * Extends extended data, reports repairs made while reading and looks up a multiline style, each
 * function working from its arguments alone with no shared state. The repair report reaches the
 * host through the filer's controller when there is no audit record.
 */
#include "kit/db/symtab/shared_services.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/raise.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {


}  // namespace

void qvSetAppXData(QvDbObject* object, QvResBuf* items) {
  const QvString app(u"ACAD");
  QvResBufPtr chain = object->xData(app);
  if (chain.isNull()) {
    // Extended data is grouped under an application name, so a new chain starts with that item; it
    // also gives the append below a last item to link to.
    chain = QvResBuf::create(kQvXDataAppName);
    chain->setString(app);
  }
  // Stored ACAD, a, b with items c, d becomes ACAD, a, b, c, d.
  QvResBuf::lastOfChain(chain.get())->setNext(items);
  object->setXData(chain.get());
}

QvDbHostAppServices* qvFilerServices(const QvDbFiler* filer) {
  QvDbFilerController* controller = filer->controller();
  return controller != nullptr ? controller->appServices() : nullptr;
}

void qvReportReadRepair(const QvDbFiler* filer, const QvDbObject* record, const QvString& value,
                        const QvString& rule, const QvString& fix) {
  // An audit record takes precedence and the host is then not warned. The warning leaves out rule
  // and fix; with neither audit nor services the repair goes unreported.
  if (QvAuditInfo* audit = filer->auditRecord()) {
    audit->printObjectError(record, value, rule, fix);
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else if (QvDbHostAppServices* services = qvFilerServices(filer)) {
    services->warnText(qvConcat(qvConcat(qvAuditObjectText(record), u": "), value));
  }
}

QvDbObjectId qvStandardMlineStyleId(QvDbDatabase* database) {
  if (database == nullptr) qvRaise(eQvNoDatabase);
  QvDbObjectPtr opened = database->mlineStyleDictionaryId(true).safeOpenObject(kQvDbForRead);
  QvDbDictionaryPtr styles = QvDbDictionaryPtr::cast(opened.get());
  if (!styles) qvRaise(eQvNotThatKindOfClass);
  // Only an empty dictionary raises here; one that has entries but no Standard goes on to the
  // look-up.
  if (styles->entryCount() == 0) qvRaise(eQvInvalidDrawing);
  return styles->lookupId(QvString(u"Standard"));
}
