/*
 * Builds the texts that name objects in audit lines, where id, object and generated-name texts all
 * end in the same bracketed handle, and passes object errors on to the virtual printError, whose
 * base version drops them.
 */
#include "kit/db/core/audit_info.h"

#include "kit/db/core/handle_text.h"
#include "kit/db/core/object.h"
#include "kit/rx/rx_class.h"

void QvAuditInfo::printError(const QvString&, const QvString&, const QvString&, const QvString&) {}

void QvAuditInfo::printObjectError(const QvDbObject* object, const QvString& value,
                                   const QvString& validation, const QvString& defaultValue) {
  printError(qvAuditObjectText(object), value, validation, defaultValue);
}

QvString qvAuditHandleText(QvDbHandle handle) {
  return qvConcat(qvConcat(u"(", qvHandleHexText(handle)), u")");
}

QvString qvAuditIdText(QvDbObjectId id) { return qvAuditHandleText(id.handle()); }

QvString qvAuditObjectText(const QvDbObject* object) {
  if (object == nullptr) return u"Null";
  const QvRxClass* cls = object->runtimeClass();
  // An object without a runtime class still gets its bracketed handle, with nothing in front.
  return qvConcat(cls != nullptr ? cls->className() : QvString(), qvAuditIdText(object->objectId()));
}

QvString qvAuditGeneratedName(QvDbObjectId id) {
  return qvConcat(u"$TLT_AUDIT_GENERATED_", qvAuditIdText(id));
}
