#include "kit/host/kit_entry_points.h"

#include "kit/host/kit_start.h"
#include "kit/host/static_module_map.h"
#include "kit/db/core/database/database.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/raise.h"
#include "kit/rx/system_services.h"

QvKitHostSession::~QvKitHostSession() {
  if (!started_) return;
  try {
    stop();
  } catch (const QvError&) {
    // A destructor cannot report; the kit then keeps running until the next stop.
  }
}

void QvKitHostSession::start() {
  if (started_) return;
  qvSystemHooks().staticModuleMap = qvKitStaticModuleMap();
  services_ = qvNewKitServices();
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

void QvKitHostSession::readAuditWrite(const QvString& input, const QvString& output, std::int32_t version) {
  if (!started_) qvRaise(eQvNotInitializedYet);
  QvDbDatabasePtr database(services_->readDrawingFile(input, false, false, kQvShareDenyNone, QvString()).get());
  QV_NOT_BUILT_NOOP("the audit with repair of the drawing read");
  QvStreamBufPtr stream =
      qvSystemServices()->openFileStream(output, kQvAccessWrite, kQvShareDenyNone, kQvCreateAlways);
  database->writeFile(stream.get(), 0, QvDbFileVersion(version), false);
  // Closing writes out what waits; a failure there is the save's failure.
  if (auto* file = dynamic_cast<QvBaseFileBuf*>(stream.get())) file->close();
}
