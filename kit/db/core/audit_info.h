// What an audit run records: counts of the errors found and fixed, and the error lines objects
// print while they are checked or repaired.
#pragma once

#include "kit/rx/wide_string.h"

class QvAuditInfo {
 public:
  virtual ~QvAuditInfo() = default;

  // One error line: the object's name, the bad value, the rule it breaks and what it becomes.
  // The kit's own audit records only count; hosts may show the lines.
  virtual void printError(const QvString& name, const QvString& value, const QvString& validation,
                          const QvString& defaultValue);

  int numErrors() const { return errorsFound_; }
  int numFixes() const { return errorsFixed_; }
  void errorsFound(int count) { errorsFound_ += count; }
  void errorsFixed(int count) { errorsFixed_ += count; }

 private:
  int errorsFound_ = 0;
  int errorsFixed_ = 0;
};
