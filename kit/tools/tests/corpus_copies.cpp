#include "kit/tools/tests/corpus_copies.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

// Size and time of a file, which change when it is written anew (the programs at every link).
std::string stamp(const fs::path& file) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  const auto time = fs::last_write_time(file, error).time_since_epoch().count();
  std::ostringstream text;
  text << file.string() << ':' << size << ':' << time << ';';
  return text.str();
}

// The name a checked copy of name is kept under: the drawing's name and a hash of the stamps
// of the drawing and the programs.
std::string keyedName(const std::string& name, const fs::path& drawing) {
  const std::string bin = testBinDir();
  const std::size_t key = std::hash<std::string>{}(stamp(drawing) + stamp(bin + "/kitresave") + stamp(bin + "/hctdump"));
  std::ostringstream text;
  text << name << '-' << std::hex << key << ".dwg";
  return text.str();
}

// Holds an exclusive lock on a file while it lives: tests running at once wait for each other's
// copy of the same drawing instead of making it twice.
class FileLock {
 public:
  explicit FileLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Removes the copies of name made by other programs or left by failed checks.
void removeOtherCopies(const fs::path& folder, const std::string& name, const std::string& kept) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string file = entry.path().filename().string();
    if (file != kept && file.rfind(name + "-", 0) == 0) fs::remove(entry.path(), error);
  }
}

}  // namespace

CorpusCopy corpusCopy(const std::string& drawingName, const std::string& zone) {
  // A drawing of another folder than dwg/ is named with its folder ("dxf/colors.dxf"); a copy
  // made in another zone carries the zone's name ("r2007-sample.dwg@CET").
  const bool inFolder = drawingName.find('/') != std::string::npos;
  std::string name = drawingName;
  std::replace(name.begin(), name.end(), '/', '-');
  if (zone != kKittoolTimeZone)
    name += "@" + zone.substr(0, std::size_t(std::find_if(zone.begin(), zone.end(), [](char c) {
                                                return !std::isalpha(static_cast<unsigned char>(c));
                                              }) - zone.begin()));
  const fs::path folder = fs::path(testScratchDir()) / "corpus-copies";
  fs::create_directories(folder);
  const fs::path drawing = fs::path(testDrawingsDir()) / (inFolder ? drawingName : "dwg/" + drawingName);
  const FileLock lock(folder / (name + ".lock"));
  const fs::path kept = folder / keyedName(name, drawing);
  CorpusCopy copy;
  if (fs::exists(kept)) {
    copy.resave.status = copy.check.status = 0;
    copy.path = kept.string();
    return copy;
  }
  removeOtherCopies(folder, name, kept.filename().string());
  const fs::path made = kept.string() + "." + std::to_string(::getpid()) + ".dwg";
  copy.resave = kittoolRun("kitresave", drawing.string() + " " + made.string(), true, "", zone);
  if (copy.resave.status != 0) return copy;
  copy.check = kittoolRun("hctdump", "--check " + made.string(), true, "", zone);
  copy.path = made.string();
  if (copy.check.status != 0) return copy;  // left for a look until the next copy of name
  fs::rename(made, kept);
  copy.path = kept.string();
  return copy;
}
