// Single-quotes a string for the shell (paths here come from mkdtemp and the build).
#pragma once

#include <string>

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
