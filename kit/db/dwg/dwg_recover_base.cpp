/*
 * Passes the recovering reader's findings and information lines to the audit record, and searches
 * the file for byte patterns. Findings are counted even with no audit record, while their text is
 * then dropped. The first search loads the whole stream into memory, and later ones reuse those
 * bytes until releaseFile.
 */
#include "kit/db/dwg/dwg_recover_base.h"

#include <algorithm>

#include "kit/db/core/database/database.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

void QvDbRecover::setAuditInfo(QvAuditInfo* info) {
  if (info == nullptr) qvRaise(eQvNullObjectPointer);
  auditInfo_ = info;
}

void QvDbRecover::startRecovery(QvDbDatabase& database) {
  // Set before the early return because message() needs it, and findings build their texts even
  // without an audit record.
  hostServices_ = database.appServices();
  if (auditInfo_ == nullptr) return;
  auditInfo_->setFixErrors(true);
  printInfo(message(eQvRecoverDwgFileText));
}

void QvDbRecover::reportFinding(const QvString& value, QvResultCode action, const QvString& validation) {
  reportFinding(value, validation, action == eQvOk ? QvString() : message(action));
}

void QvDbRecover::reportFinding(const QvString& value, const QvString& validation, const QvString& action) {
  ++errorCount_;
  if (auditInfo_ != nullptr) auditInfo_->printError(message(eQvDwgFileText), value, validation, action);
}

void QvDbRecover::reportObjectFinding(const QvDbObject* object, const QvString& value,
                                      const QvString& validation, const QvString& action) {
  ++errorCount_;
  if (auditInfo_ != nullptr) auditInfo_->printObjectError(object, value, validation, action);
}

void QvDbRecover::printInfo(const QvString& text) {
  if (auditInfo_ != nullptr) auditInfo_->printInfo(text);
}

std::uint64_t QvDbRecover::findInFile(QvStreamBuf& stream, std::string_view pattern) {
  // Once the bytes are held, stream is not looked at, so searching another file needs releaseFile
  // first.
  if (fileBytes_.empty()) {
    const std::uint64_t at = stream.position();
    const std::uint64_t length = stream.length();
    if (length == 0) {
      reportFinding(message(eQvFileTooShortText), eQvFailedText);
      qvRaise(eQvRecoveryFailed);
    }
    std::string bytes(length, '\0');
    stream.seek(0, kQvSeekFromStart);
    constexpr std::uint64_t kChunk = 1U << 20;
    // getBytes takes a 32-bit count, so the file is read in pieces: 2.5 MiB takes reads of 1, 1
    // and 0.5 MiB.
    for (std::uint64_t done = 0; done < length;) {
      const std::uint64_t count = std::min(kChunk, length - done);
      stream.getBytes(bytes.data() + done, std::uint32_t(count));
      done += count;
    }
    // Stored only after the last read, so a read that raises leaves no partial copy to be searched
    // later.
    fileBytes_ = std::move(bytes);
    stream.seek(std::int64_t(at < length ? at : 0), kQvSeekFromStart);
  }
  const std::size_t found = fileBytes_.find(pattern);
  return found == std::string::npos ? 0 : found;
}
