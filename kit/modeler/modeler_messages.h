// The names of the messages of the modeler: eQvName for each named row of modeler_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/modeler/modeler_messages.def"
#undef QV_MESSAGE
