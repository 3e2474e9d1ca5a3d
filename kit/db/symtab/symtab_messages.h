// The names of the messages of the symbol tables, dictionaries and xrecords: eQvName for each named
// row of symtab_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/symtab/symtab_messages.def"
#undef QV_MESSAGE
