/*
 * Turns stop signals into one atomic flag that the run polls, so the handler itself does no
 * cleanup.
 */
#include "frontend/convert/stop_signals.h"

#include <csignal>

namespace {

std::atomic<bool> gStopRequested{false};
// A lock inside the handler could deadlock with the code it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void RequestStop(int) { gStopRequested.store(true); }

}  // namespace

std::atomic<bool>& StopRequested() { return gStopRequested; }

void HoldStopSignals(bool hold) {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, signal);
  ::sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // Must follow the loop: unblocked earlier, a pending signal would meet its default action and
  // end the process.
  HoldStopSignals(false);
}

void IgnoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }
