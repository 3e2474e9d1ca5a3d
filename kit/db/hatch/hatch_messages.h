// The names of the messages of the hatches: eQvName for each named row of hatch_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/hatch/hatch_messages.def"
#undef QV_MESSAGE
