/*
 * Forks, replaces the child with the program at MIREVAL_PROGRAM and reads the peak from the usage
 * wait4 returns for that one child, so other children do not count.
 */
#include "bench/product_memory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// In the forked child: the program's output goes nowhere, then the program replaces it.
[[noreturn]] void RunProgram(const fs::path& input, const fs::path& output, const fs::path& config) {
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (quiet >= 0) {
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
  }
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::execl(MIREVAL_PROGRAM, "mireval", "/InFile", input.c_str(), "/OutFile", output.c_str(), "/Hide",
          static_cast<char*>(nullptr));
  ::_exit(127);
}

}  // namespace

std::optional<long> ProductPeakKilobytes(const fs::path& input, const fs::path& scratch) {
  const fs::path config = scratch / "config";
  const fs::path output = scratch / (input.filename().string() + ".pdf");
  std::error_code error;
  fs::create_directories(config, error);
  // A PDF left by an earlier run would pass the existence check after the wait.
  fs::remove(output, error);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) RunProgram(input, output, config);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return std::nullopt;
  // A failed exec arrives here as exit status 127; a child ended by a signal is refused as well.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(output, error)) return std::nullopt;
  return usage.ru_maxrss;
}

long BenchFloorKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label is 8 characters long; atol skips the blanks after it and stops at the unit.
    if (line.starts_with("RssAnon:")) return std::atol(line.c_str() + 8);
  }
  return 0;
}
