// The controller that reads a DWG file of version code 16 or below: the file is read whole,
// its records handed on as R12 DXF text, and the DXF loader reads that text into the database.
#pragma once

#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/file_version.h"
#include "kit/rx/stream_buf.h"

class QvAuditInfo;
class QvDbDatabase;
class QvDbHostAppProgressMeter;
class QvR12Findings;
struct QvR12CheckValueTest;

// The loader of the R12-or-older DWG file in stream, of version (its stamp's). The file is read when a database is
// attached: code 202 for a file too large or damaged, 317 for a version below 8, and the
// reader's codes for damaged records. checkValues (may be null) tests the file's check values
// when the database's host services ask for it (verifyCheckValues).
QvDbFilerControllerPtr qvDwgR12CreateFileController(QvStreamBuf* stream, QvDbFileVersion version,
                                                    const QvR12CheckValueTest* checkValues = nullptr);

// Reads the R12-or-older DWG file in stream into database (the loader's read, the records'
// audit going to audit when given): check values tested with checkValues when given, the read
// recovering when findings are given (QvR12Findings).
void qvDwgR12ReadDatabase(QvStreamBuf& stream, QvDbDatabase& database, QvDbHostAppProgressMeter* meter,
                          QvAuditInfo* audit, const QvR12CheckValueTest* checkValues, QvR12Findings* findings);
