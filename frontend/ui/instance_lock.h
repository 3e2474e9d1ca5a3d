// The lock that lets one copy of the dialog run per user: a lock file that the system
// releases when the copy ends, however it ends, so a killed copy never blocks the next start.
#pragma once

#include <string>

// The user's folder for the lock and the running copy's socket: $XDG_RUNTIME_DIR when set,
// else "mireval-<uid>" in the system temporary folder, made with mode 0700. Empty when that
// folder cannot be made or is not the user's own private folder (a link, another owner, open
// to others).
std::string InstanceFolder();

class InstanceLock {
 public:
  enum class State {
    Held,         // this copy runs the dialog
    Busy,         // another copy holds the lock
    Unavailable,  // no lock file could be opened: the dialog runs without the check
  };

  // Takes folder/Mireval.lock without waiting.
  explicit InstanceLock(const std::string& folder);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
};
