// The kit's entry points for the front end: one object per re-save that installs the static
// module map, starts the kit with this program's services (meter silent), reads, audits and
// writes a drawing, and stops the kit. Failures throw QvError; its description says why.
#pragma once

#include <cstdint>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database.h"
#include "kit/host/ex_host_app_services.h"
#include "kit/host/replacing_output.h"

class QvKitHostSession {
 public:
  QvKitHostSession() = default;
  QvKitHostSession(const QvKitHostSession&) = delete;
  QvKitHostSession& operator=(const QvKitHostSession&) = delete;
  // Stops the kit when it is still started.
  ~QvKitHostSession();

  // Starts the kit with services (a new QvKitServices when null; a program passes its own kind
  // to hear the kit's warnings through warnText).
  void start(QvKitServicesPtr services = QvKitServicesPtr());
  // Ends this session's start; code 312 when a module is still referenced.
  void stop();
  bool started() const { return started_; }
  // The host services the kit runs with; null while not started.
  QvDbHostAppServices* hostServices() const { return services_.get(); }
  // Reads input and audits it with repair, reporting to audit (its fix flag is set; a record
  // of its own when null). A drawing the kit cannot read throws (48 naming a file that cannot
  // be opened; 4 naming the first class not built).
  QvDbDatabasePtr readAndAudit(const QvString& input, QvAuditInfo* audit = nullptr);
  // Reads input as a damaged drawing, as the host services' recoverDrawing does: the reader
  // repairs what it can and the database is audited with repair, all reported to audit (its
  // fix flag is set; a record of its own when null). Throws what stops the read.
  QvDbDatabasePtr recover(const QvString& input, QvAuditInfo* audit = nullptr);
  // Writes database to output as a file of version and fileType (0 DWG, 1 text DXF, 2 binary
  // DXF), replacing output only once the drawing is
  // complete and on disk: it is written under a hidden temporary name beside output (made
  // only now; removed when the write fails, and on SIGTERM, SIGINT, SIGHUP and SIGQUIT once
  // the program asked for that), which then takes output's place with the mode new files get
  // (0666 less the umask). A symbolic link at output is written through. Output that cannot
  // take a drawing (a folder, a device, a file the user may not write, a missing folder)
  // throws 48 naming it; a failed write 50 naming it; output then stays as it was.
  // With check, the complete file is read back by it before it takes output's place: a file
  // check refuses throws 50 naming output with check's reason, and output stays as it was.
  // A private copy (use) is not flushed to disk.
  void writeReplacing(QvDbDatabase& database, const QvString& output, std::int32_t version, int fileType = 0,
                      const QvReplacingOutput::Check& check = {}, QvOutputUse use = QvOutputUse::kKept);
  // writeReplacing of a database dropped once written: the same file, but the changes the
  // save's preparation makes stay in database instead of being taken back
  // (QvDbDatabase::writeFileKeepingPreparation).
  void writeReplacingKeepingPreparation(QvDbDatabase& database, const QvString& output, std::int32_t version,
                                        int fileType = 0) {
    writeCopy(database, output, version, fileType, {}, QvOutputUse::kKept, false);
  }
  // readAndAudit, then writeReplacingKeepingPreparation (with check) of a copy to be drawn in
  // the drawing's place, a file of fileType as writeReplacing's: its graphics are recorded in
  // full whatever the drawing's PROXYGRAPHICS says (the copy's is 1). The drawing is dropped
  // before check reads the copy. *writing, when given, tells a failure of the write (set once
  // the drawing is read and audited) from one of the read.
  void readAuditWrite(const QvString& input, const QvString& output, std::int32_t version,
                      const QvReplacingOutput::Check& check = {}, bool* writing = nullptr,
                      QvOutputUse use = QvOutputUse::kKept, int fileType = 0);

 private:
  // writeReplacing; without keepDatabase the save's preparation is left in database (one
  // dropped once written) instead of being taken back.
  void writeCopy(QvDbDatabase& database, const QvString& output, std::int32_t version, int fileType,
                 const QvReplacingOutput::Check& check, QvOutputUse use, bool keepDatabase);
  // Writes database into target's stream as writeCopy does, leaving the commit to the caller.
  static void writeInto(QvDbDatabase& database, QvReplacingOutput& target, std::int32_t version, int fileType,
                        bool keepDatabase);

  QvKitServicesPtr services_;
  bool started_ = false;
};
