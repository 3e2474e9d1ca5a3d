// The dictionary's audit.
#include "kit/db/symtab/dictionary_impl.h"
#include "kit/rx/raise.h"

void QvDbDictionaryImpl::audit(QvDbObject*, QvAuditInfo*) { QV_NOT_BUILT("the dictionary audit"); }
