// The names of the codes every layer of the kit answers with: eQvName for each row of
// common_messages.def (eQvOk, eQvInvalidInput, eQvNotThatKindOfClass ...).
#pragma once

#include "kit/rx/result_codes.h"

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/rx/common_messages.def"
#undef QV_MESSAGE
