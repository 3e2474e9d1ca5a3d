// Picking the reader of a drawing stream from its first bytes, and the DWG writer of a
// version: the database's file entry points (kit/db/core/filers/file_entry_points.h).
#pragma once

#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/file_version.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"

// The controller for stream, its stream attached and its version set: a stamp "AC…" picks the
// DWG loader of its version (42 for a stamp of no version; code 3 for versions whose loader is
// not built); any other stream is refused with 58 here (the database module hands those to
// the DXF loader). The stream is left at position 0.
QvDbFilerControllerPtr qvDwgCreateFileController(QvStreamBuf* stream, bool recover);
// Writes database to stream as DWG of version: 42 for a version without a writer here.
void qvDwgWriteFile(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version,
                    bool preview);
// Both, as the database's file entry points.
QvDbFileEntryPoints qvDwgFileEntryPoints();
// The host services' drawing reader: a new database read from a stream through the entry points.
QvDrawingStreamReader qvDwgDrawingStreamReader();
