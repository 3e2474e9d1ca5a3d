// The names of the messages of the objects: eQvName for each named row of object_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/objects/object_messages.def"
#undef QV_MESSAGE
