#include "frontend/convert/input_head.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "toolkit/session/drawing_kind.h"

namespace {

// What a file that is neither a regular file nor a folder is, by its mode.
const char* KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// Why the open of a file failed: the system's words, or the kind of a file that is not read.
std::string OpenFailure(int error, const struct stat& info) {
  if (info.st_mode != 0 && !S_ISDIR(info.st_mode))
    return std::string("it is ") + KindOfFile(info.st_mode) + ", not a regular file";
  return std::generic_category().message(error);
}

}  // namespace

bool ReadInputHead(const std::filesystem::path& path, InputHead& head, std::string& reason) {
  struct stat info {};
  const int fd = hctOpenRegularFile(path.c_str(), &info);
  if (fd < 0) {
    reason = "the file cannot be opened: " + OpenFailure(errno, info);
    return false;
  }
  head.size = info.st_size;
  head.bytes.assign(kHctHeadSize, 0);
  std::size_t filled = 0;
  int error = 0;
  while (filled < head.bytes.size()) {
    const ssize_t got = ::read(fd, head.bytes.data() + filled, head.bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  head.bytes.resize(filled);
  if (error != 0) reason = "the file cannot be read: " + std::generic_category().message(error);
  return error == 0;
}
