// The names of the messages of the save preparation and round trips: eQvName for each named row of
// version_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/versions/version_messages.def"
#undef QV_MESSAGE
