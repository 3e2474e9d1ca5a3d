// Names of the result codes raised by the filers and result buffers (the message table holds
// their texts).
#pragma once

#include "kit/rx/result_codes.h"

enum : QvResultCode {
  eQvInvalidGroupCode = 67,
  // A record or a length inside it that runs past the bytes it came with (from a file).
  eQvObjectImproperlyRead = 83,
};
