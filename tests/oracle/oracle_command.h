// Test support shared by the test programs that compare a reader with the independent
// ezdxf dump (ezdxf_dump.py beside this header): running a shell command and finding the
// oracle.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include "tests/support/test_paths.h"

// The oracle script in the source tree (not found from __FILE__, which is relative to the build
// folder when compiles go through ccache).
inline const std::filesystem::path kEzdxfOracle =
    std::filesystem::path(testSourceDir()) / "tests" / "oracle" / "ezdxf_dump.py";

// Output (stdout) and exit status of a shell command; status -1 when it cannot start.
inline std::string runCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    *status = -1;
    return output;
  }
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  *status = pclose(pipe);
  return output;
}

// Whether /usr/bin/python3 can import ezdxf (tests that need it skip otherwise).
inline bool ezdxfAvailable() {
  int status = 0;
  runCommand("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null", &status);
  return status == 0;
}
