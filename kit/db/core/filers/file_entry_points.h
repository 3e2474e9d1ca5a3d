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
  // Writes database to stream as a DXF file of version, text (fileType 1, reals with precision
  // digits; a negative precision keeps the filer's) or binary (fileType 2).
  void (*writeDxf)(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, int fileType,
                   bool preview, int precision) = nullptr;
};

// The installed entry points; a missing one answers code 3.
QvDbFilerControllerPtr qvCreateFileController(QvStreamBuf* stream, bool recover);
void qvWriteDwgStream(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version,
                      bool preview);
void qvWriteDxfStream(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, int fileType,
                      bool preview, int precision);
// The stream's file name; empty for streams without one (memory streams answer code 4).
QvString qvStreamFileName(QvStreamBuf& stream);

// Whether the DXF being written on this thread is the form another writer lays out as its own
// file (the R12 DWG writer's), not a DXF file: what only a DXF file would lose is not told
// then. A scope marks the writing.
bool qvWritingDxfFormOfAnotherFile();
class QvDxfFormOfAnotherFileScope {
 public:
  QvDxfFormOfAnotherFileScope();
  ~QvDxfFormOfAnotherFileScope();
  QvDxfFormOfAnotherFileScope(const QvDxfFormOfAnotherFileScope&) = delete;
  QvDxfFormOfAnotherFileScope& operator=(const QvDxfFormOfAnotherFileScope&) = delete;

 private:
  bool before_;
};
