// The symbol-table lookups extended data asks of the object base (symbol_lookup_ops.h):
// for the services record the database module sets (and tests that need them).
#pragma once

#include "kit/db/core/database/symbol_lookup_ops.h"

QvDbSymbolLookupOps* qvSymtabSymbolLookups();
