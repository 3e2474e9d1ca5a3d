/*
 * Expands one table, standard_names.def, into global strings, an array of their addresses and an
 * array of program texts, which the two functions use to fill and empty the names.
 */
#include "kit/db/core/database/standard_names.h"

#define QV_STANDARD_NAME(variable, text) QvString variable;
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME

const std::array<QvString*, kQvStandardNameCount> qvStandardNames = {
#define QV_STANDARD_NAME(variable, text) &variable,
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME
};

namespace {

// The names' texts as texts of the program, which the names share, in table order.
constinit const QvProgramText standardTexts[] = {
#define QV_STANDARD_NAME(variable, text) QV_PROGRAM_TEXT(text),
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME
};

}  // namespace

void qvAssignStandardNames() {
  // Address i and text i match because both arrays expand the same table.
  for (std::size_t i = 0; i < kQvStandardNameCount; ++i) *qvStandardNames[i] = QvString(standardTexts[i]);
}

void qvClearStandardNames() {
  for (QvString* name : qvStandardNames) *name = QvString();
}
