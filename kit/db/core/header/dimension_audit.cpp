// The audit of the dimension variables, row by row of dim_vars.def with the checks the header
// setters run. The colours need none: a colour holds no index outside 0-257.
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/header/sysvar_auditor.h"

void QvDimensionInfo::auditAll(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner) {
  QvSysVarAuditor auditor(info, database, owner);
  QvDimensionDefaults defaults(database);
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, ...)                                   \
  auditor.auditRepairingBy(QvSysVarName::narrow(#FIELD, true), FIELD, [&] { return defaults.get().FIELD; }, \
                           QV_HEADER_CHECK(CHECK, LO, HI));
#include "kit/db/core/header/dim_vars.def"
}
