// The kinds a geometry object answers to its kind query, numbered 0 to 80 in the order of
// kit/ge/entity_kinds.def.
#pragma once

#include "kit/rx/wide_string.h"

enum QvGeEntityKind : int {
#define QV_GE_KIND(name) name,
#include "kit/ge/entity_kinds.def"
#undef QV_GE_KIND
  kQvGeEntityKindCount
};

// The kind's name as listed ("kHelix" for 80); "???" for a number outside 0 to 80.
QvString qvGeEntityKindName(int kind);
