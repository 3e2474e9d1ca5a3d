// What every fuzz target over the database's records does first and checks throughout: the run
// time and the DWG database module started once (in LLVMFuzzerInitialize), and a check that
// ends the run the fuzzer sees as a failure.
#pragma once

#include <cstdlib>
#include <string>

#include "kit/db/module/dwg_module.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"

// Starts the run time on system services kept for the program's life, then the DWG module.
inline void fuzzStartDwgModule() {
  static QvSmartPtr<ExSystemServices> services = QvRxObjectImpl<ExSystemServices>::createObject();
  if (!qvRuntimeInitialize(services.get())) std::abort();
  qvDwgModuleEntry(kQvDwgModuleName)->startModule();
}

// Aborts (a crash to the fuzzer) when a property the target checks does not hold.
inline void fuzzRequire(bool ok) {
  if (!ok) std::abort();
}

// For a target that writes its own seeds: when the environment names a folder in variable,
// write(folder) writes them there and the program ends.
inline void fuzzWriteSeedsWhenAsked(const char* variable, void (*write)(const std::string& folder)) {
  if (const char* folder = std::getenv(variable)) {
    write(folder);
    std::exit(0);
  }
}
