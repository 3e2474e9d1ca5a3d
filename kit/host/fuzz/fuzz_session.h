// The kit's session a fuzz target runs its inputs in: started once, stopped at exit before the
// statics the start made are gone.
#pragma once

#include <cstdlib>
#include <functional>

#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"

inline QvKitHostSession& qvFuzzSession() {
  static QvKitHostSession* started = new QvKitHostSession;
  return *started;
}

// Stops the session (a stop that fails aborts: the kit kept something it should not).
inline void qvStopFuzzSession() {
  try {
    qvFuzzSession().stop();
  } catch (const QvError&) {
    std::abort();
  }
  delete &qvFuzzSession();
}

// Starts the session and runs prepare (what must be made before the stop is registered, so
// that it still lives when the stop runs at exit), then registers the stop; a failure aborts.
inline void qvStartFuzzSession(const std::function<void()>& prepare = {}) {
  try {
    qvFuzzSession().start();
    if (prepare) prepare();
    std::atexit(qvStopFuzzSession);
  } catch (const QvError&) {
    std::abort();
  }
}
