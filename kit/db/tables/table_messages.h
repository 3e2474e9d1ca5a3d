// The names of the messages of the table data: eQvName for each named row of table_messages.def.
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/db/tables/table_messages.def"
#undef QV_MESSAGE
