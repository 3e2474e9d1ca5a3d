// What every recovering DWG reader shares: the findings it reports to the read's audit record
// (each counted, named "Dwg file"), its information lines, and the search of the whole file for
// a section's sentinel when the section's address cannot be trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/db/core/object/audit_info.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/stream_buf.h"

class QvDbDatabase;
class QvDbHostAppServices;
class QvDbObject;

class QvDbRecover {
 public:
  // Keeps info, where findings go (20 for none).
  void setAuditInfo(QvAuditInfo* info);
  // Takes the database's host services for the texts, asks the audit record to repair and
  // tells it the recovery starts (708).
  void startRecovery(QvDbDatabase& database);
  // One finding: value, with the text of action (none for eQvOk) and validation.
  void reportFinding(const QvString& value, QvResultCode action, const QvString& validation = QvString());
  void reportFinding(const QvString& value, const QvString& validation, const QvString& action);
  // One finding about object in memory.
  void reportObjectFinding(const QvDbObject* object, const QvString& value, const QvString& validation,
                           const QvString& action);
  // One information line (not counted).
  void printInfo(const QvString& text);
  // The text of code filled from args, by the host services.
  template <class... Args>
  QvString message(QvResultCode code, const Args&... args) const {
    return qvAuditMessage(hostServices_, code, args...);
  }
  int errorCount() const { return errorCount_; }
  // The reader's closing lines.
  virtual void reportSummary() = 0;

  // The offset of the first place pattern stands in stream (its whole bytes read once and
  // kept until releaseFile), 0 when absent. A stream of no bytes is reported ("File too
  // short", "Failed") and gives 170. The stream's position is kept.
  std::uint64_t findInFile(QvStreamBuf& stream, std::string_view pattern);
  void releaseFile() { fileBytes_ = std::string(); }

 protected:
  virtual ~QvDbRecover() = default;

 private:
  QvAuditInfo* auditInfo_ = nullptr;
  QvDbHostAppServices* hostServices_ = nullptr;
  int errorCount_ = 0;
  std::string fileBytes_;
};
