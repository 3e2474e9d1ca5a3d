// The lookups in dictionaries and symbol tables that the database's standard-id getters use
// (named_lookups.h of the core), for the services record the database module sets.
#pragma once

#include "kit/db/core/database/named_lookups.h"

const QvDbNamedLookups* qvSymtabNamedLookups();
