// The names of the messages of the blocks and layouts: eQvName for each named row of
// block_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/blocks/block_messages.def"
#undef QV_MESSAGE
