// The names of the messages of the database core (every room above ids): eQvName for each named row
// of core_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/core/object/core_messages.def"
#undef QV_MESSAGE
