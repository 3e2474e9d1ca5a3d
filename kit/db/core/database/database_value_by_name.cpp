// The database's lookup of a system variable by name: the variables live with the database
// module, reached through the services.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/raise.h"

QvResBufPtr QvDbDatabase::valueByName(const QvString& name) {
  const QvDbSysVarValue value = qvDbServices().sysVarValue;
  if (value == nullptr) QV_MODULE_NOT_STARTED("the system variables (the database module is not started)");
  return value(*this, name);
}
