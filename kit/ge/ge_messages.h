// The names of the messages of the geometry: eQvName for each named row of ge_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/ge/ge_messages.def"
#undef QV_MESSAGE
