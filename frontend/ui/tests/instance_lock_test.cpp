/*
 * Checks the lock that lets one instance run per folder, and the choice of the folder it lives in.
 * InstanceLock takes the lock in its constructor and gives it up on destruction; state() tells
 * whether it was held, busy or unavailable.
 */
#include "frontend/ui/instance_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_scratch.h"

namespace {

TEST(InstanceLockTest, OneHolderPerFolderAndReleasedWithIt) {
  pdftest::TempFolder folder;
  const std::string path = folder.file("").string();
  {
    InstanceLock first(path);
    EXPECT_EQ(first.state(), InstanceLock::State::Held);
    InstanceLock second(path);  // another open file: flock tells them apart
    EXPECT_EQ(second.state(), InstanceLock::State::Busy);
  }
  InstanceLock again(path);  // the lock file stays, the lock does not
  EXPECT_EQ(again.state(), InstanceLock::State::Held);
  EXPECT_EQ(InstanceLock(folder.file("missing").string()).state(),
            InstanceLock::State::Unavailable);
}

// The environment belongs to the whole process, so both variables are set again at the end for the
// tests that follow.
TEST(InstanceLockTest, FolderIsTheRuntimeFolderOrAPrivateTemporaryOne) {
  pdftest::TempFolder folder;
  const char* saved = getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", folder.file("run").c_str(), 1);
  EXPECT_EQ(InstanceFolder(), folder.file("run").string());
  unsetenv("XDG_RUNTIME_DIR");
  // TMPDIR counts once XDG_RUNTIME_DIR is unset. The folder made there carries the user's id and
  // is closed to others (0700); with wider rights InstanceFolder returns an empty string.
  setenv("TMPDIR", folder.file("").c_str(), 1);
  const std::string own = InstanceFolder();
  EXPECT_EQ(own, folder.file("mireval-" + std::to_string(getuid())).string());
  struct stat info {};
  ASSERT_EQ(stat(own.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  chmod(own.c_str(), 0755);  // open to others: not used
  EXPECT_EQ(InstanceFolder(), "");
  setenv("TMPDIR", testScratchDir().c_str(), 1);
  if (saved) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

}  // namespace
