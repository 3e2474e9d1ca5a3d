/*
 * Flushes cout, then stdout, and turns a failure of either into status 1.
 */
#include "kit/tools/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int qvFinishStandardOutput(const char* program, int status) {
  // Cleared so an older error is not reported as the reason.
  errno = 0;
  const bool sound = std::cout.flush().good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (sound) return status;
  // Copied before fprintf can change errno.
  const int reason = errno;
  std::fprintf(stderr, "%s: standard output: %s\n", program,
               reason != 0 ? std::strerror(reason) : "what was written could not be kept");
  return 1;
}
