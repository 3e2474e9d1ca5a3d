/*
 * Holds the version and the stream of a DWG file and passes text calls on to the free text
 * functions, with the stream checked first and the code page supplied for short texts.
 */
#include "kit/db/dwg/dwg_file_controller.h"

#include "kit/db/dwg/dwg_controller_texts.h"
#include "kit/db/dwg/dwg_file_stream.h"
#include "kit/rx/raise.h"

std::uint16_t qvDwgFileHeaderCrcMask(std::uint32_t count) {
  switch (count) {
    case 3: return 0xA598;
    case 4: return 0x8101;
    case 5: return 0x3CC4;
    case 6: return 0x8461;
    default: return 0;
  }
}

void QvDwgFileController::setDwgVersion(int version, int maintenanceRelease) {
  version_ = version;
  maintenance_ = maintenanceRelease;
}

// Version and code page are asked through the virtual functions, so a derived controller's
// overrides count, not just the stored members.
QvDwgFileFacts QvDwgFileController::factsWith(QvDbDatabase* database) {
  int maintenance = 0;
  const int version = dwgVersion(&maintenance);
  return factsFrom(version, maintenance, drawingCodePage(), database);
}

// Each text call passes through here, so without a stream it raises before any byte moves.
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
