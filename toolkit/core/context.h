// The toolkit's process-wide context and its error reporting.
#pragma once

#include <cstdint>

// Error code of the last toolkit call (0 = no error). Operations set it to the code of the
// step they are about to try and to 0 on success. Works without a context (tests of leaf
// modules): the code is then kept in a process-wide fallback.
int32_t hctGetLastError();
void hctSetLastError(int32_t code);

// Calls the host's fatal-error procedure when one is registered: 2 memory shortage,
// 5 a length or count read from a file exceeds its buffer, 6 unparsable data.
void hctReportFatal(int32_t code);
