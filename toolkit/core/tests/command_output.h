// Runs a shell command for a test's oracle and collects what it prints.
#pragma once

#include <cstdio>
#include <locale>
#include <sstream>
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

// True when the command ran and exited with 0; *output receives what it printed.
inline bool commandOutput(const std::string& command, std::string* output) {
  int status = 0;
  *output += commandOutput(command, &status);
  return status == 0;
}

// Calls fn(fields) for each line of an oracle's output, fields reading the line's words and
// numbers in the C locale (oracles print decimal points whatever the test's locale).
template <class Fn>
void forEachOutputLine(const std::string& text, Fn&& fn) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    fn(fields);
  }
}
