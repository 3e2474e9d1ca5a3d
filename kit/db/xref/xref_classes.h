// What the database module needs of external references and long transactions: the classes of
// xref_classes.def, the resolver and the long transaction manager.
#pragma once

#include "kit/db/xref/long_transaction.h"
#include "kit/db/xref/long_transaction_manager.h"
#include "kit/db/xref/xref_resolution.h"
