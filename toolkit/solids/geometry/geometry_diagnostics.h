// Where the curve and surface library's texts go (refusals, dumps, warnings): one sink for
// the whole library, standard error by default, never standard output.
#pragma once

#include <string_view>

#include "toolkit/solids/sat/sat_diagnostics.h"

// The current sink.
SatDiagnostics& geometryDiagnostics();
// Makes sink the current one; null goes back to standard error.
void setGeometryDiagnostics(SatDiagnostics* sink);

// Sends one error or warning text to the current sink.
void reportGeometryError(std::string_view text);
void reportGeometryWarning(std::string_view text);

// Makes a sink current for its lifetime and then brings back the one before.
class GeometryDiagnosticsScope {
 public:
  explicit GeometryDiagnosticsScope(SatDiagnostics& sink);
  ~GeometryDiagnosticsScope();
  GeometryDiagnosticsScope(const GeometryDiagnosticsScope&) = delete;
  GeometryDiagnosticsScope& operator=(const GeometryDiagnosticsScope&) = delete;

 private:
  SatDiagnostics* previous_;
};
