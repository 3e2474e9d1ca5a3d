// The file readers and writers live above the database; the database reaches them through
// these entry points, which the database module puts in the services record (db_services.h).
#pragma once

#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/file_version.h"
#include "kit/rx/stream_buf.h"

struct QvDbFileEntryPoints {
  // The controller that reads stream (picked from its first bytes), its stream attached;
  // recover asks for a recovering reader.
  QvDbFilerControllerPtr (*createController)(QvStreamBuf* stream, bool recover) = nullptr;
  // Writes database to stream as a DWG file of version; preview asks for a preview image.
  void (*writeDwg)(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version,
                   bool preview) = nullptr;
};

// The installed entry points; a missing one answers code 3.
QvDbFilerControllerPtr qvCreateFileController(QvStreamBuf* stream, bool recover);
void qvWriteDwgStream(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version,
                      bool preview);
// The stream's file name; empty for streams without one (memory streams answer code 4).
QvString qvStreamFileName(QvStreamBuf& stream);
