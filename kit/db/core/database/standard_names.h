// The standard names (model space, layer "0", the named-object dictionary's keys...): global
// texts, empty until the database module starts and empty again after it stops.
#pragma once

#include <array>

#include "kit/rx/wide_string.h"

#define QV_STANDARD_NAME(variable, text) extern QvString variable;
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME

// Every standard name in assignment order.
inline constexpr std::size_t kQvStandardNameCount = 0
#define QV_STANDARD_NAME(variable, text) +1
#include "kit/db/core/database/standard_names.def"
#undef QV_STANDARD_NAME
    ;
extern const std::array<QvString*, kQvStandardNameCount> qvStandardNames;

// Gives each standard name its text, in table order (module start).
void qvAssignStandardNames();
// Empties each standard name, in table order (module stop).
void qvClearStandardNames();
