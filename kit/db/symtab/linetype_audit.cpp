// The linetype record's audit.
#include <cmath>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"

namespace {

// The description without characters below 32.
QvString printable(const QvString& text) {
  std::u16string kept;
  // Tabs and line breaks go too, being below 32; a space, which is 32, stays.
  for (int i = 0; i < text.length(); ++i)
    if (text.charAt(i) >= 32) kept.push_back(text.charAt(i));
  return QvString(kept.c_str(), int(kept.size()));
}

}  // namespace

void QvDbLinetypeTableRecordImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbSymbolTableRecordImpl::audit(object, info);
  // The smart pointer keeps the record open while errors are printed under it; if it does not
  // open, they are printed under the object passed in.
  const QvDbObjectPtr opened = objectId().openObject(kQvDbForRead);
  const QvDbObject* named = opened ? opened.get() : object;
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  const bool fix = info->shouldFixErrors();
  int errors = 0;
  const auto report = [&](const QvString& value, const QvString& validation, const QvString& fixed) {
    ++errors;
    info->printObjectError(named, value, validation, fixed);
  };
  // One dash alone makes no pattern, so the fix turns the linetype into a continuous one. The
  // stored length goes with the dash, and the cached one is invalidated so that the length check
  // further down starts afresh.
  if (dashes.size() == 1) {
    report(qvAuditMessage(services, eQvDashCountText), qvAuditMessage(services, eQvInvalidText),
           QvString(qvDbNameContinuous));
    if (fix) {
      dashes.clear();
      storedPatternLength = 0.0;
      invalidatePatternLength();
    }
  } else {
    for (QvLinetypeDash& dash : dashes) {
      if (dash.hasValidType()) continue;
      report(qvAuditMessage(services, eQvElementTypeText),
             qvAuditMessage(services, eQvNotAtMostText, int(QvLinetypeDash::kKnownTypeBits)),
             qvAuditMessage(services, eQvSetToText, 0));
      // The element is replaced whole, which keeps the number of elements.
      if (fix) dash = QvLinetypeDash();
    }
  }
  if (dashes.empty() && patternLength() != 0.0) {
    report(qvAuditMessage(services, eQvContinuousLengthText), qvAuditMessage(services, eQvNotRealText, 0.0),
           qvAuditMessage(services, eQvSetToRealText, 0.0));
    if (fix) {
      storedPatternLength = 0.0;
      invalidatePatternLength();
    }
  }
  const QvString kept = printable(description);
  // Comparing lengths is enough, because printable only drops characters.
  if (kept.length() != description.length()) {
    if (fix) description = kept;
    report(qvAuditMessage(services, eQvDescriptionText), description, QvString());
  }
  info->countErrorsFound(errors);
  // Each reported error has its repair under the same flag, so both counts are equal when fixing.
  if (fix) info->countErrorsFixed(errors);
}
