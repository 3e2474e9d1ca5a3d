// Stopping a conversion from outside: SIGTERM, SIGINT and SIGHUP ask the run to stop instead of
// ending the process halfway through writing a document, and SIGXFSZ does not end it at all.
#pragma once

#include <atomic>

// The process's stop request. Once set, no output document is finished: the run stops at its
// next check and every document still being written is discarded, so a file of the same name
// written before stays as it was. Tests may set and clear it.
std::atomic<bool>& StopRequested();

// Makes SIGTERM, SIGINT and SIGHUP set StopRequested(). Each handler is used once: the same
// signal a second time ends the process at once (a final name is still never left half
// written; only a temporary file may stay). The three signals are unblocked once handled, so
// that one held back while this process was started (see HoldStopSignals) arrives now.
void InstallStopSignalHandlers();

// Ignores SIGXFSZ, so that a write beyond the file size limit (ulimit -f) fails with EFBIG
// like a full disk: the document being written is discarded with its temporary file and the
// run reports the file, instead of the process ending and leaving the temporary file behind.
void IgnoreFileSizeLimitSignal();

// Blocks SIGTERM, SIGINT and SIGHUP (a stop then waits, pending, even across starting another
// program in this process's place) or, with hold false, unblocks them.
void HoldStopSignals(bool hold);
