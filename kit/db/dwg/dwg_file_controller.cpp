#include "kit/db/dwg/dwg_file_controller.h"

#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/rx/raise.h"

int QvDwgFileController::dwgVersion(int* maintenanceRelease) const {
  if (maintenanceRelease != nullptr) *maintenanceRelease = maintenance_;
  return version_;
}

void QvDwgFileController::setDwgVersion(int version, int maintenanceRelease) {
  version_ = version;
  maintenance_ = maintenanceRelease;
}

QvStreamBuf& QvDwgFileController::requireStream() const {
  if (stream_.get() == nullptr) qvRaise(eQvNullObjectPointer);
  return *stream_;
}

QvString QvDwgFileController::readShortText() {
  return qvDwgReadShortText(requireStream(), drawingCodePage());
}

QvString QvDwgFileController::readLongText() { return qvDwgReadLongText(requireStream()); }

void QvDwgFileController::writeShortText(const QvString& text) {
  qvDwgWriteShortText(requireStream(), text, drawingCodePage());
}

void QvDwgFileController::writeLongText(const QvString& text) {
  qvDwgWriteLongText(requireStream(), text);
}
