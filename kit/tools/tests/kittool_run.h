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

// The time zone the programs run in unless a test names another, whatever the machine's.
inline constexpr const char* kKittoolTimeZone = "UTC0";
// The zone the corpus drawings were written in: their 2007 and later saves keep dates in its
// local time.
inline constexpr const char* kCorpusWriterTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Runs program (from the build's bin folder) with arguments in the time zone zone; its standard
// error joins its standard output, or with joinErrors false is dropped. shellPrefix comes first
// in the shell's command ("ulimit -f 8 && ").
inline KittoolRun kittoolRun(const std::string& program, const std::string& arguments,
                             bool joinErrors = true, const std::string& shellPrefix = "",
                             const std::string& zone = kKittoolTimeZone) {
  KittoolRun run;
  const std::string command = shellPrefix + "TZ='" + zone + "' " + std::string(testBinDir()) + "/" +
                              program + " " + arguments +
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

