/*
 * Hands a database's DWG fields to the header-variable routines, for reading and writing.
 */
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/header_order.h"

QvResultCode QvDbDatabase::readDwgFields(QvDbDwgFiler* filer) {
  // Local to the read: these names are gone on return.
  QvString dimblkNames[3];
  return qvReadDwgHeaderVariables(this, filer, dimblkNames);
}

QvResultCode QvDbDatabase::writeDwgFields(QvDbDwgFiler* filer) const {
  qvWriteDwgHeaderVariables(this, filer);
  return eQvOk;
}
