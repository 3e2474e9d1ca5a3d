// What an audit run records: counts of the errors found and fixed, and the error lines objects
// print while they are checked or repaired. Also the texts that name objects in those lines.
#pragma once

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/message_table.h"
#include "kit/rx/wide_string.h"

class QvDbObject;
class QvRxObject;

// The four texts of the last message an audit reported, and a flag its reporter may set.
struct QvAuditMessage {
  QvString name;
  QvString value;
  QvString validation;
  QvString defaultValue;
  bool flag = false;
};

class QvAuditInfo {
 public:
  virtual ~QvAuditInfo() = default;
  // One error of object: names it by its class and passes that with the three texts to
  // printError (QvDbAuditInfo adds the handle).
  virtual void printObjectError(const QvRxObject* object, const QvString& value,
                                const QvString& validation, const QvString& defaultValue);

  // One error line: the object's name, the bad value, the rule it breaks and what it becomes.
  // The kit's own audit records only count; hosts may show the lines.
  virtual void printError(const QvString& name, const QvString& value, const QvString& validation,
                          const QvString& defaultValue);

  // Whether the checks also repair what they find (false unless a caller asks).
  bool shouldFixErrors() const { return fixErrors_; }
  void setFixErrors(bool fix) { fixErrors_ = fix; }

  int errorsFoundCount() const { return errorsFound_; }
  int errorsFixedCount() const { return errorsFixed_; }
  void countErrorsFound(int count) { errorsFound_ += count; }
  void countErrorsFixed(int count) { errorsFixed_ += count; }

  // One summary line; nothing here.
  virtual void printInfo(const QvString& text);
  virtual QvAuditMessage lastMessage() const { return lastMessage_; }
  virtual void setLastMessage(const QvAuditMessage& message) { lastMessage_ = message; }
  void countAuditedObject() { ++audited_; }
  int auditedObjectCount() const { return audited_; }
  // Asked by repairs that change what the drawing shows.
  void markRegenWanted() { regenWanted_ = true; }
  bool regenWanted() const { return regenWanted_; }

 private:
  bool fixErrors_ = false;
  int errorsFound_ = 0;
  int errorsFixed_ = 0;
  int audited_ = 0;
  bool regenWanted_ = false;
  QvAuditMessage lastMessage_;
};

// The audit record of database audits: it names objects by class and handle.
class QvDbAuditInfo : public QvAuditInfo {
 public:
  // printError with qvAuditObjectText of object ("Null" for none or another kind of object).
  void printObjectError(const QvRxObject* object, const QvString& value,
                        const QvString& validation, const QvString& defaultValue) override;
};

// "$TLT_AUDIT_GENERATED": the start of the names repairs give to records that lost theirs.
QvString qvAuditGeneratedPrefix();
// The prefix, "_" and the bracketed handle of id.
QvString qvAuditGeneratedName(QvDbObjectId id);
// The prefix, "_" and number.
QvString qvAuditGeneratedNumberedName(int number);

// "(2A)": the handle in upper-case hexadecimal between brackets; "(0)" for the null handle.
QvString qvAuditHandleText(QvDbHandle handle);
// The bracketed handle of the id.
QvString qvAuditIdText(QvDbObjectId id);
// The class name of the object followed by its bracketed handle; "Null" for no object.
QvString qvAuditObjectText(const QvDbObject* object);
// A message of an error line, formatted by services (the kit's message table without them).
template <class... Args>
QvString qvAuditMessage(QvDbHostAppServices* services, QvResultCode code, const Args&... args) {
  const QvFormatArg list[] = {QvFormatArg(args)..., QvFormatArg(0)};
  const QvFormatArgs formatArgs(list, sizeof...(Args));
  return services != nullptr ? services->formatMessageArgs(code, formatArgs)
                             : qvMessageText(code, formatArgs);
}
