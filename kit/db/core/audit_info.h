// What an audit run records: counts of the errors found and fixed, and the error lines objects
// print while they are checked or repaired. Also the texts that name objects in those lines.
#pragma once

#include "kit/db/core/handle.h"
#include "kit/db/core/object_id.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/wide_string.h"

class QvDbObject;

class QvAuditInfo {
 public:
  virtual ~QvAuditInfo() = default;

  // One error line: the object's name, the bad value, the rule it breaks and what it becomes.
  // The kit's own audit records only count; hosts may show the lines.
  virtual void printError(const QvString& name, const QvString& value, const QvString& validation,
                          const QvString& defaultValue);

  // An error line about object (named by qvAuditObjectText).
  void printObjectError(const QvDbObject* object, const QvString& value,
                        const QvString& validation, const QvString& defaultValue);

  // Whether the checks also repair what they find (false unless a caller asks).
  bool shouldFixErrors() const { return fixErrors_; }
  void setFixErrors(bool fix) { fixErrors_ = fix; }

  int numErrors() const { return errorsFound_; }
  int numFixes() const { return errorsFixed_; }
  void countErrorsFound(int count) { errorsFound_ += count; }
  void countErrorsFixed(int count) { errorsFixed_ += count; }

 private:
  bool fixErrors_ = false;
  int errorsFound_ = 0;
  int errorsFixed_ = 0;
};

// "(2A)": the handle in upper-case hexadecimal between brackets; "(0)" for the null handle.
QvString qvAuditHandleText(QvDbHandle handle);
// The bracketed handle of the id.
QvString qvAuditIdText(QvDbObjectId id);
// The class name of the object followed by its bracketed handle; "Null" for no object.
QvString qvAuditObjectText(const QvDbObject* object);
// The name repairs give a record that lost its own: "$TLT_AUDIT_GENERATED_" and the bracketed
// handle of id.
QvString qvAuditGeneratedName(QvDbObjectId id);
// A message of an error line, formatted by services (the kit's message table without them).
template <class... Args>
QvString qvAuditMessage(QvDbHostAppServices* services, QvResultCode code, const Args&... args) {
  const QvFormatArg list[] = {QvFormatArg(args)..., QvFormatArg(0)};
  const QvFormatArgs formatArgs(list, sizeof...(Args));
  return services != nullptr ? services->formatMessageArgs(code, formatArgs)
                             : qvMessageText(code, formatArgs);
}
