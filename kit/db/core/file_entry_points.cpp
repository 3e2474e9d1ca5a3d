/*
 * Keeps one program-wide set of file functions and forwards creating a file controller and writing
 * a DWG stream to it.
 */
#include "kit/db/core/file_entry_points.h"

#include "kit/rx/raise.h"

namespace {
QvDbFileEntryPoints installed;
}  // namespace

// Replaces the whole set by copy, so the caller's own struct may go away afterwards.
void qvSetFileEntryPoints(const QvDbFileEntryPoints& points) { installed = points; }

QvDbFilerControllerPtr qvCreateFileController(QvStreamBuf* stream, bool recover) {
  if (installed.createController == nullptr) QV_NOT_BUILT("file readers without the database module");
  return installed.createController(stream, recover);
}

void qvWriteDwgStream(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version,
                      bool preview) {
  if (installed.writeDwg == nullptr) QV_NOT_BUILT("file writers without the database module");
  installed.writeDwg(database, stream, version, preview);
}
