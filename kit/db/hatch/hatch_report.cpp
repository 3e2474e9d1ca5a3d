/*
 * Reports hatch damage in one of two ways: an audit record on the filer gets a printed error and
 * both counters raised by one, otherwise the host services reached through the hatch's database
 * get a warning. With neither, nothing is reported. The gradient repair changes the flags first,
 * then chooses between the same two ways.
 */
#include "kit/db/hatch/hatch_report.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_messages.h"
#include "kit/rx/rx_class.h"

namespace {

// Null for a null hatch or one without a database.
QvDbHostAppServices* servicesOf(QvDbObject* hatch) {
  QvDbDatabase* database = hatch != nullptr ? hatch->database() : nullptr;
  return database != nullptr ? database->appServices() : nullptr;
}

}  // namespace

void qvReportHatchProblem(QvDbObject* hatch, QvDbFiler* filer, QvResultCode valueCode, QvResultCode fixCode) {
  QvDbHostAppServices* services = servicesOf(hatch);
  const QvString value = qvAuditMessage(services, valueCode);
  if (QvAuditInfo* info = filer != nullptr ? filer->auditRecord() : nullptr) {
    info->printObjectError(hatch, value, qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, fixCode));
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
  } else if (services != nullptr) {
    QvString text = qvAuditObjectText(hatch);
    text.append(QvString(u":\n"));
    text.append(value);
    services->warnText(text);
  }
}

void QvDbHatchImpl::repairGradientFlags(QvDbObject* hatch, QvDbFiler* filer) {
  // A gradient is left alone only when it is both solid and predefined; the repair is made whether
  // or not anyone can be told.
  if (!gradientFill || (solidFill && patternKind == kPredefined)) return;
  solidFill = true;
  patternKind = kPredefined;
  QvDbHostAppServices* services = servicesOf(hatch);
  if (QvAuditInfo* info = filer != nullptr ? filer->auditRecord() : nullptr) {
    info->countErrorsFound(1);
    info->countErrorsFixed(1);
    const QvString fixed = qvAuditMessage(services, eQvFixedText);
    info->printObjectError(hatch, qvAuditMessage(services, eQvGradientHatchFlagsText), fixed, fixed);
  } else if (services != nullptr) {
    // hatch is not null here, since services came from its database.
    const QvDbObjectId id = hatch->objectId();
    services->warnCodeForObject(eQvHatchGradientNotSolid, id.handle(), hatch->runtimeClass()->className());
  }
}
