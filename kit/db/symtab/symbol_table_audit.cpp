#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/raise.h"

void QvDbSymbolTableImpl::audit(QvDbObject*, QvAuditInfo*) { QV_NOT_BUILT("the table audit"); }
