// Running the kit's and the toolkit's programs from tests: the exit status and what they print.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include "tests/support/test_paths.h"

struct KittoolRun {
  int status = -1;
  std::string out;  // standard output and standard error
};

// Runs program (from the build's bin folder) with arguments; its standard error joins its
// standard output, or with joinErrors false is dropped. shellPrefix comes first in the shell's
// command ("ulimit -f 8 && ").
inline KittoolRun kittoolRun(const std::string& program, const std::string& arguments,
                             bool joinErrors = true, const std::string& shellPrefix = "") {
  KittoolRun run;
  const std::string command = shellPrefix + std::string(testBinDir()) + "/" + program + " " + arguments +
                              (joinErrors ? " 2>&1" : " 2>/dev/null");
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

