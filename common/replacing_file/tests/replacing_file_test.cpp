#include "common/replacing_file/replacing_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& name) {
  const fs::path folder = fs::path(testScratchDir()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Where a new version goes: the path itself, or through a link the file it points to; what
// cannot take a file is refused with the reason in errno.
TEST(ReplacingFile, TargetIsThePathOrTheFileALinkLeadsToAndNothingElse) {
  const fs::path folder = freshFolder("replacing_target");
  std::ofstream(folder / "real.pdf") << "old";
  fs::create_symlink(folder / "real.pdf", folder / "link.pdf");
  fs::create_directory(folder / "folder.pdf");
  ::mkfifo((folder / "pipe.pdf").c_str(), 0600);
  struct Case {
    fs::path path;
    bool accepted;
    fs::path target;
    int error;
  };
  const Case cases[] = {
      {folder / "new.pdf", true, folder / "new.pdf", 0},
      {folder / "real.pdf", true, folder / "real.pdf", 0},
      {folder / "link.pdf", true, folder / "real.pdf", 0},
      {folder / "folder.pdf", false, {}, EISDIR},
      {folder / "pipe.pdf", false, {}, EINVAL},
      {folder / "no" / "such" / "x.pdf", true, folder / "no" / "such" / "x.pdf", 0},  // creating it fails later
      {"", false, {}, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string target;
    errno = 0;
    EXPECT_EQ(replacingResolveTarget(c.path.string(), target), c.accepted);
    if (c.accepted)
      EXPECT_EQ(target, c.target.string());
    else
      EXPECT_EQ(errno, c.error);
  }
}

// The temporary, once named, is hidden, beside its target, with the mode new files get; a
// folder that does not exist gives -1.
TEST(ReplacingFile, TemporaryIsHiddenBesideTheTargetWithTheModeOfNewFiles) {
  const fs::path folder = freshFolder("replacing_temporary");
  const mode_t mask = ::umask(022);
  std::string temporary;
  const int fd = replacingCreateTemporary((folder / "out.dwg").string(), temporary);
  ::umask(mask);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(replacingNameTemporary(fd, (folder / "out.dwg").string(), temporary)) << std::strerror(errno);
  ::close(fd);
  EXPECT_EQ(fs::path(temporary).parent_path(), folder);
  const std::string name = fs::path(temporary).filename().string();
  EXPECT_EQ(name.rfind(".out.dwg.", 0), 0u) << temporary;
  const std::string suffix = name.substr(std::min(name.size(), sizeof ".out.dwg." - 1));
  EXPECT_EQ(suffix.size(), 6u) << temporary;
  EXPECT_TRUE(std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      << temporary;
  struct stat status {};
  ASSERT_EQ(::stat(temporary.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(replacingCreateTemporary((folder / "missing" / "out.dwg").string(), temporary), -1);
}

// Until it is named, the new version has no name in its folder: a process ended by SIGKILL,
// an abort or a second signal while writing leaves nothing beside the target; once named, it
// takes the target's place whole.
TEST(ReplacingFile, AnUnnamedTemporaryLeavesNothingWhenTheProcessEndsAndIsPutInPlaceWhole) {
  const fs::path folder = freshFolder("replacing_unnamed");
  const std::string target = (folder / "out.pdf").string();
  std::ofstream(target) << "old";
  for (int signal : {SIGKILL, SIGABRT}) {
    SCOPED_TRACE(signal);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string temporary;
      const int fd = replacingCreateTemporary(target, temporary);
      if (fd < 0 || ::write(fd, "partial", 7) != 7) ::_exit(3);
      ::signal(SIGABRT, SIG_DFL);
      ::raise(signal);
      ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
  }
  std::string temporary;
  const int fd = replacingCreateTemporary(target, temporary);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "new", 3), 3);
  ASSERT_TRUE(replacingNameTemporary(fd, target, temporary)) << std::strerror(errno);
  ::close(fd);
  ASSERT_EQ(::rename(temporary.c_str(), target.c_str()), 0);
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A file made without a name takes a free name whole; a name already taken is refused with
// EEXIST and the file holding it is left as it was.
TEST(ReplacingFile, AFileWithoutANameTakesOnlyAFreeName) {
  const fs::path folder = freshFolder("replacing_name_file");
  const std::string taken = (folder / "taken.dwg").string();
  std::ofstream(taken) << "old";
  std::string temporary;
  const int fd = replacingCreateTemporary(taken, temporary);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(temporary.empty()) << "the system makes no files without a name";
  ASSERT_EQ(::write(fd, "new", 3), 3);
  EXPECT_FALSE(replacingNameFile(fd, taken));
  EXPECT_EQ(errno, EEXIST);
  const std::string free = (folder / "free.dwg").string();
  EXPECT_TRUE(replacingNameFile(fd, free)) << std::strerror(errno);
  ::close(fd);
  const auto text = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  EXPECT_EQ(text(taken), "old");
  EXPECT_EQ(text(free), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// A watched temporary goes with the signal that ends the process; a forgotten one stays.
TEST(ReplacingFile, WatchedTemporariesGoWhenASignalEndsTheProcess) {
  const fs::path folder = freshFolder("replacing_signals");
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    const fs::path watched = folder / ".watched";
    const fs::path forgotten = folder / ".forgotten";
    std::ofstream(watched) << "partial";
    std::ofstream(forgotten) << "partial";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      replacingRemoveTemporariesOnSignals();
      replacingWatchTemporary(watched.string());
      replacingForgetTemporary(replacingWatchTemporary(forgotten.string()));
      std::raise(signal);
      ::_exit(0);  // not reached: the handler ends the process by the signal
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_FALSE(fs::exists(watched));
    EXPECT_TRUE(fs::exists(forgotten));
    fs::remove(forgotten);
  }
}

}  // namespace
