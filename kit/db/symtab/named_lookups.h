// The lookups in dictionaries and symbol tables that the database's standard-id getters use
// (named_lookups.h of the core), installed while the database module runs.
#pragma once

void qvInstallNamedLookups();
void qvRemoveNamedLookups();
