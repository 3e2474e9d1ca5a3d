/*
 * Chooses a per-user folder and holds a non-blocking flock on a file in it for the lifetime of the
 * InstanceLock object.
 */
#include "frontend/ui/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// True when folder is a real folder of this user that nobody else may enter.
bool PrivateFolder(const std::string& folder) {
  struct stat info {};
  // lstat does not follow a link, so a link is no folder here. Mode 0700 & 077 gives 0 and passes;
  // 0750 gives 050 and fails.
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string InstanceFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return runtime;
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  const std::string folder = (temp / ("mireval-" + std::to_string(getuid()))).string();
  // A folder left by an earlier start is accepted here, then checked like a new one.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return PrivateFolder(folder) ? folder : std::string();
}

InstanceLock::InstanceLock(const std::string& folder) {
  if (folder.empty()) return;
  const std::string path = folder + "/Mireval.lock";
  // Close-on-exec keeps a program started from here from inheriting the descriptor and with it the
  // lock.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  // errno is read before close, which may change it.
  state_ = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
  close(fd_);
  fd_ = -1;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}
