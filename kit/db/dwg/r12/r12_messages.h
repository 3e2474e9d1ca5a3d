// The names of the messages of the R12-and-older DWG reader: eQvName for each named row of
// r12_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/dwg/r12/r12_messages.def"
#undef QV_MESSAGE
