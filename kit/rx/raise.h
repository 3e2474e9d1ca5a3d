// Throwing the kit's errors from low-level code (arrays, strings, memory) without including
// the error classes, which themselves build on strings.
#pragma once

#include "kit/rx/common_messages.h"

// Throws QvError with the code.
[[noreturn]] void qvRaise(QvResultCode code);
// Throws QvError_InvalidIndex (code 28).
[[noreturn]] void qvRaiseInvalidIndex();
// Throws code 3 described as "Not implemented yet: " and what (plain ASCII) is missing.
[[noreturn]] void qvRaiseNotBuilt(const char* what);

// An operation of the kit that is not built yet: throws code 3 ("Not implemented yet"). The
// text says what is missing; `grep QV_NOT_BUILT` lists every such place.
#define QV_NOT_BUILT(what) qvRaiseNotBuilt(what)
// A call into a module above that is not started (the database module puts the services in
// place at its start): throws code 3 as QV_NOT_BUILT does, with the text saying what was asked
// for without the module. It marks no gap of the kit, so the grep above leaves it out.
#define QV_MODULE_NOT_STARTED(what) qvRaiseNotBuilt(what)
// A step of saving that is not built yet and may be skipped without harm to the file: does
// nothing, and is listed by the same grep.
#define QV_NOT_BUILT_NOOP(what) static_cast<void>(0)
