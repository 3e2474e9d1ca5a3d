// Runs a shell command for a test's oracle and collects what it prints.
#pragma once

#include <cstdio>
#include <string>

// The command's standard output (add "2>&1" for its errors too); *status receives its exit
// status as pclose gives it (-1 when it could not be started).
inline std::string commandOutput(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return output;
  }
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  *status = pclose(pipe);
  return output;
}
