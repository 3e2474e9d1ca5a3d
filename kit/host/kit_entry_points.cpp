#include "kit/host/kit_entry_points.h"

#include "kit/host/kit_start.h"
#include "kit/host/static_module_map.h"
#include "kit/rx/file_buf.h"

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
  qvSetStaticModuleMap(qvKitStaticModuleMap());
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

void QvKitHostSession::readAuditWrite(const QvString& input, const QvString&, std::int32_t) {
  if (!started_) qvRaise(eQvNotInitializedYet);
  services_->readDrawingFile(input, false, false, kQvShareDenyNone, QvString());
}
