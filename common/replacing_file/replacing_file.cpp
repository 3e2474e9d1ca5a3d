#include "common/replacing_file/replacing_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest file name the temporary name may carry over (".NAME.XXXXXX" must stay within the
// 255 bytes a folder entry can hold).
constexpr size_t kTemporaryNameKeep = 255 - 8;

// Random bytes from the system's generator in one call (std::random_device asks it again for
// each 4 bytes it gives); where the system gives none this way, the library's device fills them.
void fillWithSystemRandom(uint8_t* bytes, size_t count) {
  if (::getentropy(bytes, count) == 0) return;
  std::random_device device;
  for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(device());
}

// Six random letters or digits, from the system's generator. A byte picks a letter only below
// the largest multiple of the alphabet's size, so that every letter is as likely.
std::string randomSuffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr size_t kLetters = sizeof kAlphabet - 1;
  constexpr size_t kPickedBelow = 256 / kLetters * kLetters;
  std::string suffix;
  std::array<uint8_t, 16> bytes{};
  while (suffix.size() < 6) {
    fillWithSystemRandom(bytes.data(), bytes.size());
    for (const uint8_t byte : bytes)
      if (byte < kPickedBelow && suffix.size() < 6) suffix += kAlphabet[byte % kLetters];
  }
  return suffix;
}

// The watched temporaries: a slot's path is complete before its flag is set, so a handler
// reads only finished paths, without locks.
struct WatchedFile {
  std::atomic<bool> used{false};
  char path[PATH_MAX]{};
};
std::array<WatchedFile, 8> gWatched;
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

constexpr std::array<int, 4> kCleanedSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void removeWatchedAndEnd(int signal) {
  for (WatchedFile& file : gWatched)
    if (file.used.load()) ::unlink(file.path);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

bool replacingResolveTarget(const std::string& path, std::string& target) {
  struct stat status {};
  target = path;
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  if (S_ISLNK(status.st_mode)) {
    std::error_code error;
    target = std::filesystem::weakly_canonical(path, error).string();
    if (error) {
      errno = error.value();
      return false;
    }
    if (::stat(target.c_str(), &status) != 0) return errno == ENOENT;
  }
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    errno = EINVAL;  // FIFOs, devices, sockets
    return false;
  }
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

namespace {

// The folder a temporary for target goes in ("." for a bare name).
std::string folderOf(const std::string& target) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// ".NAME.XXXXXX" beside target, with a fresh suffix.
std::string hiddenName(const std::string& target) {
  const std::filesystem::path final(target);
  const std::string name = final.filename().string().substr(0, kTemporaryNameKeep);
  return (final.parent_path() / ("." + name + "." + randomSuffix())).string();
}

// The path through which the system names the open file of fd.
std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

int replacingCreateTemporary(const std::string& target, std::string& temporaryPath) {
  temporaryPath.clear();
#ifdef O_TMPFILE
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // A folder that cannot be written or is missing fails as a named file would; a file
    // system without nameless files takes a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = hiddenName(target);
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      if (fd < 0) temporaryPath.clear();
      return fd;
    }
  }
  temporaryPath.clear();
  return -1;
}

bool replacingNameFile(int fd, const std::string& path) {
  // The descriptor itself names its file where the system lets this process do so (a file it
  // opened, on newer systems; any, with the privilege), which spares the lookup through /proc.
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  return ::linkat(AT_FDCWD, descriptorPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool replacingNameTemporary(int fd, const std::string& target, std::string& temporaryPath) {
  if (!temporaryPath.empty()) return true;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = hiddenName(target);
    if (replacingNameFile(fd, name)) {
      temporaryPath = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void replacingSyncFolder(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int replacingWatchTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (size_t slot = 0; slot < gWatched.size(); ++slot) {
    WatchedFile& file = gWatched[slot];
    if (file.used.load()) continue;
    std::memcpy(file.path, path.c_str(), path.size() + 1);
    file.used.store(true);
    return int(slot);
  }
  return -1;
}

void replacingForgetTemporary(int slot) {
  if (slot >= 0 && size_t(slot) < gWatched.size()) gWatched[size_t(slot)].used.store(false);
}

void replacingRemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeWatchedAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : kCleanedSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kCleanedSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}
