// Throwing the kit's errors from low-level code (arrays, strings, memory) without including
// the error classes, which themselves build on strings.
#pragma once

#include "kit/rx/result_codes.h"

// Throws QvError with the code.
[[noreturn]] void qvRaise(QvResultCode code);
// Throws QvError_InvalidIndex (code 28).
[[noreturn]] void qvRaiseInvalidIndex();
