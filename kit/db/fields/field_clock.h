// The clock fields and DIESEL expressions read the current time from: the system's, unless a
// caller that needs a fixed time (a test, a reproducible conversion) puts its own in place.
#pragma once

#include <cstdint>

// Seconds since 1 January 1970, universal time.
using QvFieldClock = std::int64_t (*)();

// The current time by the clock in place.
std::int64_t qvFieldNow();
// Puts clock in place (null: the system's) and answers the one it replaces.
QvFieldClock qvSetFieldClock(QvFieldClock clock);
