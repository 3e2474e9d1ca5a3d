/*
 * Fills the header record from header_vars.def, each row becoming one assignment of its metric or
 * imperial default.
 */
#include "kit/db/core/header/header_variables.h"

#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

QvString qvHeaderNewGuid() { return qvSystemServices()->newGuidText(); }

QvDbHeaderVariables::QvDbHeaderVariables() {
  setDefaults(0);
  // Must follow setDefaults, which gives this field its table default.
  dwgcodepage = 0;
}

void QvDbHeaderVariables::setDefaults(int measurementSystem) {  // not "measurement": a field
  const bool metric = measurementSystem != 0;
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMPERIAL, METRIC, ...) \
  FIELD = metric ? QV_HEADER_TYPE(KIND)(METRIC) : QV_HEADER_TYPE(KIND)(IMPERIAL);
#include "kit/db/core/header/header_vars.def"
}
