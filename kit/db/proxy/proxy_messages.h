// The names of the messages of the proxies: eQvName for each named row of proxy_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/proxy/proxy_messages.def"
#undef QV_MESSAGE
