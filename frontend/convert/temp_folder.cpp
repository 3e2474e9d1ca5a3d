#include "frontend/convert/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kFolderPrefix = "mireval-";
constexpr std::size_t kFolderNameLength = kFolderPrefix.size() + 6;  // mkdtemp's XXXXXX
// The owner file of a folder: locked (flock) by the run using the folder for as long as it
// does, so the lock goes with the run however it ends; it holds the run's process id for people.
constexpr const char* kOwnerFile = "owner";
constexpr const char* kOwnerFileMaking = "owner.new";

std::filesystem::path TempBase() {
  const char* base = std::getenv("TMPDIR");
  return (base && *base) ? base : "/tmp";
}

// Makes folder's owner file, locked, and returns its descriptor (-1 when it cannot be made: the
// folder is then never taken for a stale one). The file gets its name once locked, so no
// other run finds it unlocked.
int MakeOwnerFile(const std::filesystem::path& folder) {
  const std::filesystem::path making = folder / kOwnerFileMaking;
  const int fd = ::open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, pid.data(), pid.size()) < 0 ||
      ::rename(making.c_str(), (folder / kOwnerFile).c_str()) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The folder of this user's copies that runs take in turn: "mireval-<uid>-copies" in base,
// a name no run's own folder has.
std::filesystem::path LastingFolderPath(const std::filesystem::path& base) {
  return base / (std::string(kFolderPrefix) + std::to_string(::getuid()) + "-copies");
}

// Opens the entry name of the folder open as at (AT_FDCWD: the working folder) when it is a
// real folder of this user with none of the mode bits refused: its descriptor; -1 when it
// cannot be opened (errno ENOENT where nothing has the name) or is a link, no folder, another
// user's or one with a refused mode bit (errno EPERM).
int OpenOwnFolder(int at, const char* name, mode_t refused) {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || (info.st_mode & refused) != 0) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

// Opens folder (made, mode 0700, where nothing has its name) and locks it for this run: its
// descriptor, or -1 when it cannot be made or opened, is no real folder of this user that
// nobody else may enter (a link, another user's, one open to others), or another run holds it.
int TakeLastingFolder(const std::filesystem::path& folder) {
  constexpr mode_t kOpenToOthers = 077;
  int fd = OpenOwnFolder(AT_FDCWD, folder.c_str(), kOpenToOthers);
  if (fd < 0 && errno == ENOENT && ::mkdir(folder.c_str(), 0700) == 0)
    fd = OpenOwnFolder(AT_FDCWD, folder.c_str(), kOpenToOthers);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes everything in folder: what the run that held it last left (a killed run's copies),
// or the run's own. Links inside are removed, never what they name.
void EmptyFolder(const std::filesystem::path& folder) {
  std::error_code ignored;  // made only for a folder that holds something
  std::vector<std::filesystem::path> entries;
  for (std::filesystem::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
    entries.push_back(it->path());
  for (const std::filesystem::path& entry : entries) std::filesystem::remove_all(entry, ignored);
}

bool IsFolderName(std::string_view name) {
  return name.size() == kFolderNameLength && name.starts_with(kFolderPrefix);
}

// Removes the entry name of base (open as baseFd) when it is a real folder of this user whose
// owner file nobody holds locked: its run ended without removing it (killed). A link, another
// user's folder, a folder without owner file or one whose run still goes on is left alone.
void RemoveIfStale(const std::filesystem::path& base, int baseFd, const char* name) {
  const int dir = OpenOwnFolder(baseFd, name, 0);
  if (dir < 0) return;
  const int owner = ::openat(dir, kOwnerFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  ::close(dir);
  if (owner < 0) return;
  if (::flock(owner, LOCK_EX | LOCK_NB) == 0) {
    std::error_code ignored;
    std::filesystem::remove_all(base / name, ignored);  // removes links inside, never what they name
  }
  ::close(owner);
}

}  // namespace

void RemoveStaleTempFolders(const std::filesystem::path& base) {
  // The base may hold many entries: each name is tested before anything else is done with it.
  DIR* const entries = ::opendir(base.c_str());
  if (!entries) return;
  const int baseFd = ::dirfd(entries);
  while (const dirent* entry = ::readdir(entries))
    if (IsFolderName(entry->d_name)) RemoveIfStale(base, baseFd, entry->d_name);
  ::closedir(entries);
}

std::optional<PrivateTempFolder> PrivateTempFolder::Create(std::string& error) {
  const std::filesystem::path base = TempBase();
  const std::filesystem::path lasting = LastingFolderPath(base);
  if (const int fd = TakeLastingFolder(lasting); fd >= 0) {
    EmptyFolder(lasting);
    return PrivateTempFolder(lasting, fd, true);
  }
  RemoveStaleTempFolders(base);
  std::string pattern = base.string();
  if (pattern.back() != '/') pattern.push_back('/');
  pattern += std::string(kFolderPrefix) + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    error = "Can't create a temporary folder in " + pattern + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const std::filesystem::path path(buffer.data());
  return PrivateTempFolder(path, MakeOwnerFile(path));
}

PrivateTempFolder::PrivateTempFolder(PrivateTempFolder&& other) noexcept
    : path_(std::move(other.path_)), ownerFd_(other.ownerFd_), lasting_(other.lasting_) {
  other.path_.clear();
  other.ownerFd_ = -1;
}

PrivateTempFolder& PrivateTempFolder::operator=(PrivateTempFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::move(other.path_);
    ownerFd_ = other.ownerFd_;
    lasting_ = other.lasting_;
    other.path_.clear();
    other.ownerFd_ = -1;
  }
  return *this;
}

PrivateTempFolder::~PrivateTempFolder() { Remove(); }

void PrivateTempFolder::Remove() {
  if (!path_.empty() && lasting_) {
    EmptyFolder(path_);  // the folder stays for the next run
    path_.clear();
  } else if (!path_.empty()) {
    // The folder holds only its owner file once its copies are gone: those two steps remove it
    // then, and a folder that still holds more is removed with all of it.
    const std::filesystem::path owner = path_ / kOwnerFile;
    if (::unlink(owner.c_str()) != 0 || ::rmdir(path_.c_str()) != 0) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
    path_.clear();
  }
  if (ownerFd_ >= 0) ::close(ownerFd_);  // the lock goes only once the folder is gone or empty
  ownerFd_ = -1;
  lasting_ = false;
}

namespace {

constexpr int kLastCounter = 9999;

// The n-th name CreateUniqueFile tries (n = 1 for the plain one) in folder.
std::filesystem::path CountedName(const std::filesystem::path& folder, std::string_view stem,
                                  std::string_view infix, std::string_view extension, int n) {
  std::string name(stem);
  name += infix;
  if (n > 1) {
    if (!name.ends_with('_')) name += '_';
    name += std::to_string(n);
  }
  name += extension;
  return folder / name;
}

}  // namespace

std::optional<std::filesystem::path> CreateUniqueFile(const std::filesystem::path& folder,
                                                      std::string_view stem,
                                                      std::string_view infix,
                                                      std::string_view extension) {
  for (int n = 1; n <= kLastCounter; ++n) {
    const std::filesystem::path path = CountedName(folder, stem, infix, extension, n);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> FreeFileName(const std::filesystem::path& folder,
                                                  std::string_view stem,
                                                  std::string_view extension) {
  for (int n = 1; n <= kLastCounter; ++n) {
    const std::filesystem::path path = CountedName(folder, stem, "", extension, n);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) continue;  // taken, by anything (a link too)
    if (errno != ENOENT) return std::nullopt;
    // Free, where the folder is there to take it: a missing folder names no file either.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return std::nullopt;
    return path;
  }
  errno = EEXIST;
  return std::nullopt;
}
