// Where the SAT parser's diagnostics go: one sink per parse, standard error by default,
// never standard output (the command line's progress channel).
#pragma once

#include <string_view>

class SatDiagnostics {
 public:
  virtual ~SatDiagnostics() = default;
  // One diagnostic without its line end; error or warning.
  virtual void report(bool error, std::string_view text) = 0;
};

// Writes "*** ERROR: text" or "*** Warning: text" lines to standard error.
SatDiagnostics& satStandardErrorDiagnostics();
