// The names of the messages of the dimensions: eQvName for each named row of
// dimension_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/dims/dimension_messages.def"
#undef QV_MESSAGE
