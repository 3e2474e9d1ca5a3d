// QvDbHeaderVariables: the general header variables of a drawing (header_vars.def), the
// header record that the database's implementation holds beside its dimension variables.
#pragma once

#include "kit/db/core/header/header_var_kinds.h"

struct QvDbHeaderVariables {
  // The imperial defaults, a new FINGERPRINTGUID, and DWGCODEPAGE 0.
  QvDbHeaderVariables();

  // Measurement 0: the imperial column; any other value: the metric one. Gives a new
  // FINGERPRINTGUID and DWGCODEPAGE 30.
  void setDefaults(int measurementSystem);

#define QV_HEADER_VAR(NAME, KIND, FIELD, ...) QV_HEADER_TYPE(KIND) FIELD;
#include "kit/db/core/header/header_vars.def"
};

// A new GUID text from the system services (38 characters with braces).
QvString qvHeaderNewGuid();
