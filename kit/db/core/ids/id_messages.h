// The names of the messages of the handles and object ids: eQvName for each named row of
// id_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/core/ids/id_messages.def"
#undef QV_MESSAGE
