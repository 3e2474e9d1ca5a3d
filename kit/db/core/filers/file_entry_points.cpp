/*
 * Forwards file reading and writing to function pointers kept in the database services record.
 * Each pointer is tested before its call, so an entry point that was not installed raises instead
 * of being called through null.
 */
#include "kit/db/core/filers/file_entry_points.h"

#include "kit/db/core/database/db_services.h"
#include "kit/rx/raise.h"

QvDbFilerControllerPtr qvCreateFileController(QvStreamBuf* stream, bool recover) {
  if (qvDbServices().files.createController == nullptr) QV_MODULE_NOT_STARTED("file readers without the database module");
  return qvDbServices().files.createController(stream, recover);
}

void qvWriteDwgStream(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version,
                      bool preview) {
  // The DWG and DXF writers are tested separately, so either works without the other.
  if (qvDbServices().files.writeDwg == nullptr) QV_MODULE_NOT_STARTED("file writers without the database module");
  qvDbServices().files.writeDwg(database, stream, version, preview);
}

void qvWriteDxfStream(QvDbDatabase* database, QvStreamBuf* stream, QvDbFileVersion version, int fileType,
                      bool preview, int precision) {
  if (qvDbServices().files.writeDxf == nullptr) QV_MODULE_NOT_STARTED("file writers without the database module");
  qvDbServices().files.writeDxf(database, stream, version, fileType, preview, precision);
}
