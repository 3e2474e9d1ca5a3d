#include "toolkit/solids/geometry/geometry_diagnostics.h"

namespace {

// Process-wide: the curve and surface library reports from anywhere below a solid's draw, to
// the sink of the scope in force (GeometryDiagnosticsScope); one solid is drawn at a time.
SatDiagnostics* current = nullptr;

}  // namespace

SatDiagnostics& geometryDiagnostics() {
  return current != nullptr ? *current : satStandardErrorDiagnostics();
}

void setGeometryDiagnostics(SatDiagnostics* sink) { current = sink; }

void reportGeometryError(std::string_view text) { geometryDiagnostics().report(true, text); }

void reportGeometryWarning(std::string_view text) { geometryDiagnostics().report(false, text); }

GeometryDiagnosticsScope::GeometryDiagnosticsScope(SatDiagnostics& sink) : previous_(current) {
  current = &sink;
}

GeometryDiagnosticsScope::~GeometryDiagnosticsScope() { current = previous_; }
