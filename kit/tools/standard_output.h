// The end of a tool's work on standard output: what it printed must have reached it.
#pragma once

// Flushes standard output and answers status; when anything written to it was lost (a full
// disk, a closed pipe) the answer is 1, after one line on standard error: "PROGRAM: standard
// output: REASON" (the system's reason when it is still known).
int qvFinishStandardOutput(const char* program, int status);
