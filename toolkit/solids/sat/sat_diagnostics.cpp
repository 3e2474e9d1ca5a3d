#include "toolkit/solids/sat/sat_diagnostics.h"

#include <iostream>

namespace {

class StandardErrorDiagnostics : public SatDiagnostics {
 public:
  void report(bool error, std::string_view text) override {
    std::cerr << (error ? "*** ERROR: " : "*** Warning: ") << text << '\n';
  }
};

}  // namespace

SatDiagnostics& satStandardErrorDiagnostics() {
  // Process-wide: a sink without state, shared by every reader that is given none.
  static StandardErrorDiagnostics sink;
  return sink;
}
