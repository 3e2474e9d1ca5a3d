// The symbol-table lookups extended data asks of the object base (symbol_lookup_ops.h):
// installed while the drawing module runs, and by tests that need them.
#pragma once

void qvInstallSymbolLookups();
void qvRemoveSymbolLookups();
