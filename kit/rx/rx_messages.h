// The names of the run time's other messages: eQvName for each named row of rx_messages.def.
// Included only by the files that raise or print one of them.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/rx/rx_messages.def"
#undef QV_MESSAGE
