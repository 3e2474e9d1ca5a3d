// The controller that reads a DWG file of version code 16 or below: the file is read whole,
// its records handed on as R12 DXF text, and the DXF loader reads that text into the database.
#pragma once

#include <cstdint>
#include <string>

#include "kit/db/core/filers/filer_controller.h"
#include "kit/rx/file_version.h"
#include "kit/rx/stream_buf.h"

class QvAuditInfo;
class QvDbDatabase;
class QvDbHostAppProgressMeter;
class QvR12Findings;
struct QvR12CutText;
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

// Writes database to stream as an R12 DWG file (version 16): the database is filed as R12
// binary DXF (prepared for the version by the DXF writer) and laid out as DWG records, each
// with its check value made by fold. Nothing reaches stream unless the whole file was made. A
// shape filed by a name that no shape file gives a number is left out, and leftOutShape (when
// given) hears its name; a text longer than its fixed field is cut, and cutText (when given)
// hears of it (QvR12CutText); records renamed because their names are longer than the name
// field holds are told to renamed (when given), their count per table.
// The test, put in place by the database module, of whether a style record (its name, file name
// and whether it describes a shape file) is the style of the drawing's shape of the handle;
// without it a shape filed by its number takes the first style.
using QvR12ShapeStyleTest = bool (*)(QvDbDatabase& database, std::uint64_t shape, const std::string& styleName,
                                     const std::string& fileName, bool shapeFile);
QvR12ShapeStyleTest& qvR12ShapeStyleTest();

void qvDwgR12WriteDatabase(QvDbDatabase& database, QvStreamBuf& stream,
                           std::uint16_t (*fold)(std::uint16_t value, const void* bytes, std::uint32_t count),
                           void (*leftOutShape)(QvDbDatabase& database, const std::string& name) = nullptr,
                           void (*cutText)(QvDbDatabase& database, const QvR12CutText& cut) = nullptr,
                           void (*renamed)(QvDbDatabase& database, const std::string& table, int count) = nullptr);
