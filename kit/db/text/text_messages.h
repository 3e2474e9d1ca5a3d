// The names of the messages of the text entities: eQvName for each named row of text_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/text/text_messages.def"
#undef QV_MESSAGE
