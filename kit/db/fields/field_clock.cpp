/*
 * Answers the current time in whole seconds through one atomic function pointer shared by the
 * whole process, falling back to the system clock while it is null.
 */
#include "kit/db/fields/field_clock.h"

#include <atomic>
#include <chrono>

namespace {

std::int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::atomic<QvFieldClock> clockInPlace{nullptr};

}  // namespace

std::int64_t qvFieldNow() {
  const QvFieldClock clock = clockInPlace.load();
  return clock != nullptr ? clock() : systemNow();
}

QvFieldClock qvSetFieldClock(QvFieldClock clock) { return clockInPlace.exchange(clock); }
