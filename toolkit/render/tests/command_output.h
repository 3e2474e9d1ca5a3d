// Runs a shell command for the renderer tests' oracles (ezdxf scripts) and keeps its
// standard output.
#pragma once

#include <cstdio>
#include <string>

// True when the command ran and exited with 0; *output receives what it printed.
inline bool commandOutput(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output->append(buffer, got);
  return pclose(pipe) == 0;
}
