// The dictionary entry operations are public (toolkit/core/dictionary.h); the core's own
// sources keep including them from here.
#pragma once

#include "toolkit/core/dictionary.h"
