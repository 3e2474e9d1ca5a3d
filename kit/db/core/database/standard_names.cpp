#include "kit/db/core/database/standard_names.h"

#define QV_STANDARD_NAME(variable, text) QvString variable;
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME

const std::array<QvString*, kQvStandardNameCount> qvStandardNames = {
#define QV_STANDARD_NAME(variable, text) &variable,
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME
};

void qvAssignStandardNames() {
#define QV_STANDARD_NAME(variable, text) variable = QvString(text);
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME
}

void qvClearStandardNames() {
  for (QvString* name : qvStandardNames) *name = QvString();
}
