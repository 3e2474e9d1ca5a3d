// The names of the messages of the B-rep renderer: eQvName for each named row of render_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/modeler/render/render_messages.def"
#undef QV_MESSAGE
