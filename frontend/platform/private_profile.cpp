/*
 * Loads an INI file whole into an IniDocument and stores changes by swapping in a complete new
 * file. The two profile getters load the file afresh on each call and fall back to the caller's
 * default. The profile writers turn their request into an edit callback for UpdateIniFile, which
 * resolves a link, locks the folder, loads, edits, compares and then hands changed text to
 * ReplaceFile. Readers take no lock: because of the rename they open either the old file or the
 * finished new one.
 */
#include "frontend/platform/private_profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file descriptor closed when it goes out of scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    // The member is cleared before the close, so the destructor cannot close the same number
    // again, even when this close fails. A descriptor already given up counts as success.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A write may take only part of the data: if 4 of 10 bytes were taken, the next call starts at the
// fifth. A result of zero counts as failure, since retrying it could loop forever.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file to read and replace: the target of a symbolic link, the path itself otherwise.
std::optional<fs::path> ResolveTarget(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
  // canonical needs an existing file, so a link that points nowhere makes the update fail.
  fs::path target = fs::canonical(path, error);
  if (error) return std::nullopt;
  return target;
}

fs::path FolderOf(const fs::path& file) {
  // A bare name such as "a.ini" has an empty parent path, which open would refuse.
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Writes text to a new file beside target and renames it over target.
bool ReplaceFile(const fs::path& target, int folderFd, std::string_view text,
                 std::optional<mode_t> keepMode) {
  std::string pattern =
      (FolderOf(target) / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkostemp overwrites the six X in pattern with the name it chose, so pattern names the new file
  // for the rename and the unlink below. The file lies in the target's folder because rename
  // cannot cross file systems.
  UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  // The order matters: mode and data are settled before the rename, so the target's name never
  // refers to a half-written file. The chain stops at the first failure.
  const bool written =
      WriteAll(fd.get(), text) && (!keepMode || ::fchmod(fd.get(), *keepMode) == 0) &&
      ::fsync(fd.get()) == 0 && fd.Close() && ::rename(pattern.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(pattern.c_str());
    return false;
  }
  ::fsync(folderFd);
  return true;
}

}  // namespace

IniLoadResult LoadIniFile(const fs::path& path) {
  IniLoadResult result;
  // O_NONBLOCK lets the open of a pipe return at once, so that the type check below can reject it.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    if (errno == ENOENT) result.status = IniReadStatus::kMissing;
    return result;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > kIniFileSizeLimit) {
    return result;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return result;
    if (got == 0) break;
    // The file can grow after fstat, so the limit is checked again on the bytes really read.
    if (text.size() + static_cast<std::size_t>(got) > kIniFileSizeLimit) return result;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  result.status = IniReadStatus::kRead;
  result.document = IniDocument::Parse(text);
  return result;
}

bool UpdateIniFile(const fs::path& path, const std::function<bool(IniDocument&)>& edit) {
  const std::optional<fs::path> target = ResolveTarget(path);
  if (!target) return false;
  // The lock is on the folder because the rename puts a different file under the target's name,
  // and a lock on the old file would not hold off a process opening the new one. It lasts until
  // folderFd closes on return. An edit callback must not update a file in the same folder: that
  // call would wait for this lock forever.
  UniqueFd folderFd(::open(FolderOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0 || ::flock(folderFd.get(), LOCK_EX) != 0) return false;

  IniLoadResult loaded = LoadIniFile(*target);
  if (loaded.status == IniReadStatus::kFailed) return false;
  const std::string before =
      loaded.status == IniReadStatus::kRead ? loaded.document.Serialize() : std::string();
  if (!edit(loaded.document)) return false;
  const std::string after = loaded.document.Serialize();
  if (after == before) return true;  // unchanged, or still empty with no file

  std::optional<mode_t> keepMode;
  struct stat info {};
  if (loaded.status == IniReadStatus::kRead && ::stat(target->c_str(), &info) == 0) {
    keepMode = info.st_mode & 07777;
  }
  return ReplaceFile(*target, folderFd.get(), after, keepMode);
}

std::string GetProfileString(const fs::path& path, std::string_view section, std::string_view key,
                             std::string_view defaultValue) {
  const IniLoadResult loaded = LoadIniFile(path);
  std::optional<std::string> value = loaded.document.GetValue(section, key);
  return value ? std::move(*value) : std::string(defaultValue);
}

int32_t GetProfileInt(const fs::path& path, std::string_view section, std::string_view key,
                      int32_t defaultValue) {
  const IniLoadResult loaded = LoadIniFile(path);
  const std::optional<std::string> value = loaded.document.GetValue(section, key);
  // An empty value gives the default, but text without digits gives 0: "Width=" returns
  // defaultValue and "Width=abc" returns 0.
  return value && !value->empty() ? ParseProfileInt(*value) : defaultValue;
}

int32_t ParseProfileInt(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint32_t base = 10;
  // A bare "0x" is too short for this branch; it is read as decimal and stops at the x, giving 0.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  uint32_t magnitude = 0;  // wraps modulo 2^32, as the system's conversion does
  for (const char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    magnitude = magnitude * base + digit;
  }
  // Unsigned arithmetic makes the wrap well defined. For "-5", 0u - 5 is 4294967291, which
  // converts to -5; "4294967295" without a sign becomes -1.
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

std::optional<int32_t> ReadProfileInt(std::string_view text) {
  const std::string_view digits =
      text.starts_with('-') || text.starts_with('+') ? text.substr(1) : text;
  // Only the first digit is tested, so "0xZ" passes and yields 0.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  return ParseProfileInt(text);
}

std::string FormatProfileInt(int32_t value) {
  char buffer[16];
  // The longest result, "-2147483648", has 11 characters. to_chars adds no terminating zero, so
  // the length comes from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool WriteProfileValues(const fs::path& path, std::string_view section,
                        std::span<const ProfileWrite> writes) {
  return UpdateIniFile(path, [&](IniDocument& document) {
    for (const ProfileWrite& write : writes) {
      // Deletions pass through this check too, so a bad name fails the batch whether or not it
      // carries a value. Returning false drops the edits already made in memory.
      if (!IniDocument::IsValidKeyName(write.key)) return false;
      if (!write.value) {
        document.RemoveKey(section, write.key);
      } else if (!document.SetValue(section, write.key, *write.value)) {
        return false;
      }
    }
    return true;
  });
}

bool WriteProfileString(const fs::path& path, std::string_view section,
                        std::optional<std::string_view> key,
                        std::optional<std::string_view> value) {
  if (!key) {
    return UpdateIniFile(path, [&](IniDocument& document) {
      document.RemoveSection(section);
      return true;
    });
  }
  ProfileWrite write{std::string(*key), std::nullopt};
  if (value) write.value = std::string(*value);
  return WriteProfileValues(path, section, std::span(&write, 1));
}
