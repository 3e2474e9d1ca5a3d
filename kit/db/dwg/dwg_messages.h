// The names of the messages of the DWG reader and writer: eQvName for each named row of
// dwg_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/dwg/dwg_messages.def"
#undef QV_MESSAGE
