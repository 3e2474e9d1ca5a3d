#include "kit/host/kit_entry_points.h"

#include <utility>

#include "kit/host/kit_start.h"
#include "kit/host/replacing_output.h"
#include "kit/host/static_module_map.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_real_precision.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

QvKitHostSession::~QvKitHostSession() {
  if (!started_) return;
  try {
    stop();
  } catch (const QvError&) {
    // A destructor cannot report; the kit then keeps running until the next stop.
  }
}

void QvKitHostSession::start(QvKitServicesPtr services) {
  if (started_) return;
  qvSystemHooks().staticModuleMap = qvKitStaticModuleMap();
  services_ = services ? std::move(services) : qvNewKitServices();
  services_->setMeterSilent(true);  // the converter's output carries only its own lines
  qvStartDrawingKit(static_cast<ExSystemServices*>(services_.get()));
  started_ = true;
}

void QvKitHostSession::stop() {
  if (!started_) return;
  qvStopDrawingKit();
  started_ = false;
  services_.release();
}

QvDbDatabasePtr QvKitHostSession::readAndAudit(const QvString& input, QvAuditInfo* audit) {
  if (!started_) qvRaise(eQvNotInitializedYet);
  QvDbDatabasePtr database(services_->readDrawingFile(input, false, false, kQvShareDenyNone, QvString()).get());
  QvDbAuditInfo ownRecord;
  if (audit == nullptr) audit = &ownRecord;
  audit->setFixErrors(true);
  database->audit(audit);
  return database;
}

QvDbDatabasePtr QvKitHostSession::recover(const QvString& input, QvAuditInfo* audit) {
  if (!started_) qvRaise(eQvNotInitializedYet);
  QvStreamBufPtr stream = qvSystemServices()->openFileStream(input, kQvAccessRead, kQvShareDenyNone, kQvOpenExisting);
  QvDbDatabasePtr database(services_->createDatabase(false, 0).get());
  QvDbAuditInfo ownRecord;
  if (audit == nullptr) audit = &ownRecord;
  audit->setFixErrors(true);
  database->readFile(stream.get(), false, audit);
  return database;
}

void QvKitHostSession::writeReplacing(QvDbDatabase& database, const QvString& output, std::int32_t version,
                                      int fileType, const QvReplacingOutput::Check& check, QvOutputUse use) {
  writeCopy(database, output, version, fileType, check, use, true);
}

void QvKitHostSession::writeCopy(QvDbDatabase& database, const QvString& output, std::int32_t version, int fileType,
                                 const QvReplacingOutput::Check& check, QvOutputUse use, bool keepDatabase) {
  if (!started_) qvRaise(eQvNotInitializedYet);
  QvReplacingOutput target(output, use);
  writeInto(database, target, version, fileType, keepDatabase);
  target.commit(check);
}

void QvKitHostSession::writeInto(QvDbDatabase& database, QvReplacingOutput& target, std::int32_t version,
                                 int fileType, bool keepDatabase) {
  // A private copy is read back by this program alone: its text DXF keeps every bit of every
  // real (the shortest text that reads back as the same double) instead of a kept file's 16
  // digits, so that the copy holds what the drawing holds, as a DWG copy does.
  const int precision = target.use() == QvOutputUse::kPrivateCopy ? kQvDxfShortestPrecision : 16;
  if (keepDatabase)
    database.writeFile(&target.stream(), fileType, QvDbFileVersion(version), false, precision);
  else
    database.writeFileKeepingPreparation(&target.stream(), fileType, QvDbFileVersion(version), false, precision);
}

void QvKitHostSession::readAuditWrite(const QvString& input, const QvString& output, std::int32_t version,
                                      const QvReplacingOutput::Check& check, bool* writing, QvOutputUse use,
                                      int fileType) {
  if (writing != nullptr) *writing = false;
  QvDbDatabasePtr database = readAndAudit(input);
  if (writing != nullptr) *writing = true;
  // The copy is drawn in the drawing's place, its newer entities from their recorded graphics:
  // they are recorded in full even where the drawing keeps only boxes (PROXYGRAPHICS 0).
  database->assignPROXYGRAPHICS(1);
  // The database is dropped once written (the save's preparation left in it), before the
  // check reads the copy: the drawing and its copy's reading are never held together.
  QvReplacingOutput target(output, use);
  writeInto(*database, target, version, fileType, false);
  database.release();
  target.commit(check);
}
