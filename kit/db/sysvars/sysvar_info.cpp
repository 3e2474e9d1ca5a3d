/*
 * Makes records and runs their getter or setter, testing the pointer first since a new record has
 * all three null; the converter is not run here, so buffers keep their form.
 */
#include "kit/db/sysvars/sysvar_info.h"

#include "kit/rx/raise.h"

QvSysVarInfoPtr QvSysVarInfo::newInstance() { return QvRxObjectImpl<QvSysVarInfo, QvSysVarInfo>::createObject(); }

QvResBufPtr QvSysVarInfo::value(QvDbDatabase* database) const {
  if (getter == nullptr) qvRaise(eQvInvalidInput);
  return getter(database);
}

QvResBufPtr& QvSysVarInfo::value(QvResBufPtr& out, QvDbDatabase* database) const {
  out = value(database);
  return out;
}

void QvSysVarInfo::assign(QvDbDatabase* database, const QvResBuf* buffer) const {
  if (setter == nullptr) qvRaise(eQvInvalidInput);
  setter(database, buffer);
}
