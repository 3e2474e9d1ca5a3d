// The errors of one audit step of an object: each reported with its texts as it is found, and
// booked together at the end as found (and fixed, when the audit repairs).
#pragma once

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object.h"

class QvAuditTally {
 public:
  QvAuditTally(QvDbObject* object, QvAuditInfo* info) : object_(object), info_(info) {}

  // The host services of the object's database (null outside one), for the message texts.
  QvDbHostAppServices* services() const {
    QvDbDatabase* database = object_->database();
    return database != nullptr ? database->appServices() : nullptr;
  }
  bool fixing() const { return info_->shouldFixErrors(); }
  void report(const QvString& value, const QvString& rule, const QvString& fixed) {
    info_->printObjectError(object_, value, rule, fixed);
    ++errors_;
  }
  // Counts the errors found (and fixed) so far; nothing when there were none.
  void book() {
    if (errors_ == 0) return;
    info_->countErrorsFound(errors_);
    if (fixing()) info_->countErrorsFixed(errors_);
    errors_ = 0;
  }

 private:
  QvDbObject* object_;
  QvAuditInfo* info_;
  int errors_ = 0;
};
