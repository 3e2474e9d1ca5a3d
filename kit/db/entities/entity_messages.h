// The names of the messages of the entities: eQvName for each named row of entity_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/entities/entity_messages.def"
#undef QV_MESSAGE
