// The audit of the dimension variables, row by row of dim_vars.def with the checks the header
// setters run. The colours need none: a colour holds no index outside 0-257.
#include <cctype>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/header/sysvar_auditor.h"
#include "kit/rx/code_page.h"

namespace {

// "dimadec" as "Dimadec".
QvString auditName(const char* field) {
  std::string name(field);
  name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  return QvString(name.c_str(), kQvCodePageUndefined);
}

}  // namespace

void QvDimensionInfo::auditAll(QvAuditInfo* info, QvDbDatabase* database, QvDbObject* owner) {
  QvSysVarAuditor auditor(info, database, owner);
  QvDimensionInfo defaults;
  defaults.resetDefaults(database != nullptr ? database->valueMEASUREMENT() : 0);
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, ...) \
  auditor.audit(auditName(#FIELD), FIELD, defaults.FIELD, QV_HEADER_CHECK(CHECK, LO, HI));
#include "kit/db/core/header/dim_vars.def"
}
