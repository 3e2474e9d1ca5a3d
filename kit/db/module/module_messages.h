// The names of the messages of the database module: eQvName for each named row of
// module_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/module/module_messages.def"
#undef QV_MESSAGE
