// The names of the messages of the DXF reader: eQvName for each named row of dxf_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/dxf/dxf_messages.def"
#undef QV_MESSAGE
