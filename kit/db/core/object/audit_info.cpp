/*
 * Words the lines an audit prints and the names repairs give out. Both printObjectError versions
 * turn the object into a name and end in the virtual printError, so a host that overrides
 * printError receives the lines of either; the base versions of printError and printInfo do
 * nothing. The id text, built on the handle text, serves both the object text and the generated
 * name made from an id.
 */
#include "kit/db/core/object/audit_info.h"

#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/formatter.h"
#include "kit/rx/rx_class.h"

void QvAuditInfo::printError(const QvString&, const QvString&, const QvString&, const QvString&) {}

QvString qvAuditHandleText(QvDbHandle handle) {
  return qvConcat(qvConcat(u"(", qvHandleHexText(handle)), u")");
}

QvString qvAuditIdText(QvDbObjectId id) { return qvAuditHandleText(id.handle()); }

QvString qvAuditObjectText(const QvDbObject* object) {
  if (object == nullptr) return u"Null";
  const QvRxClass* cls = object->runtimeClass();
  // Without a class description the name is empty and the bracketed handle stands alone.
  return qvConcat(cls != nullptr ? cls->className() : QvString(), qvAuditIdText(object->objectId()));
}

void QvAuditInfo::printObjectError(const QvRxObject* object, const QvString& value,
                                   const QvString& validation, const QvString& defaultValue) {
  const QvRxClass* cls = object != nullptr ? object->runtimeClass() : nullptr;
  printError(cls != nullptr ? cls->className() : QvString(), value, validation, defaultValue);
}

void QvAuditInfo::printInfo(const QvString&) {}

void QvDbAuditInfo::printObjectError(const QvRxObject* object, const QvString& value,
                                     const QvString& validation, const QvString& defaultValue) {
  const QvSmartPtr<QvDbObject> dbObject = QvSmartPtr<QvDbObject>::cast(object);
  printError(qvAuditObjectText(dbObject.get()), value, validation, defaultValue);
}

QvString qvAuditGeneratedPrefix() { return u"$TLT_AUDIT_GENERATED"; }

QvString qvAuditGeneratedName(QvDbObjectId id) {
  // Handle 2A gives $TLT_AUDIT_GENERATED_(2A).
  return qvConcat(qvConcat(qvAuditGeneratedPrefix(), u"_"), qvAuditIdText(id));
}

QvString qvAuditGeneratedNumberedName(int number) {
  const QvString prefix = qvAuditGeneratedPrefix();
  const QvFormatArg args[] = {QvFormatArg(prefix), QvFormatArg(number)};
  // Number 7 gives $TLT_AUDIT_GENERATED_7, without the brackets a handle has.
  return QvString(qvFormatWide(u"%ls_%d", QvFormatArgs(args)).c_str());
}
