// Creating the private settings folders: missing levels made 0700, existing ones left alone,
// failure when a level cannot be a folder.
#include <gtest/gtest.h>

#include "frontend/platform/settings_location.h"
#include "frontend/platform/tests/test_folders.h"

namespace fs = std::filesystem;

namespace {

// One call has to make three missing levels, a, b and c. The loop checks the mode of each, since a
// version that made only the last folder private would pass a check of deep alone.
TEST(PrivateFolders, CreatesEveryMissingLevelPrivateAndKeepsExistingOnes) {
  TempFolder folder;
  fs::create_directories(folder / "shared");
  // Set explicitly because create_directories applies the process's umask, so the starting mode
  // would otherwise vary between machines.
  fs::permissions(folder / "shared", fs::perms(0755));
  const fs::path deep = folder / "shared" / "a" / "b" / "c";

  ASSERT_TRUE(CreatePrivateFolders(deep));
  for (const fs::path& level : {folder / "shared" / "a", folder / "shared" / "a" / "b", deep}) {
    EXPECT_TRUE(fs::is_directory(level)) << level;
    EXPECT_EQ(ModeOf(level), 0700u) << level;
  }
  EXPECT_EQ(ModeOf(folder / "shared"), 0755u) << "an existing level keeps its mode";

  // 0750 differs from the 0700 given to new folders, so a call that reset the mode of an existing
  // folder would show.
  fs::permissions(deep, fs::perms(0750));
  EXPECT_TRUE(CreatePrivateFolders(deep)) << "an existing folder is a success";
  EXPECT_EQ(ModeOf(deep), 0750u);
  // Joining "" leaves a path whose last component is empty, and d is the one level still missing.
  EXPECT_TRUE(CreatePrivateFolders(folder / "shared" / "a" / "b" / "d" / ""))
      << "a trailing separator names the same folder";
  EXPECT_TRUE(fs::is_directory(folder / "shared" / "a" / "b" / "d"));
}

TEST(PrivateFolders, FailsWhereALevelIsNoFolder) {
  TempFolder folder;
  WriteTextFile(folder / "file", "x");
  // The target is never created, so the link is present although fs::exists reports false for it.
  fs::create_symlink(folder / "missing", folder / "dangling");
  struct Case {
    fs::path path;
    const char* why;
  } cases[] = {
      {folder / "file", "the folder is a file"},
      {folder / "file" / "below", "a parent is a file"},
      {folder / "file" / "below" / "deeper", "a grand-parent is a file"},
      {folder / "dangling", "the folder is a dangling link"},
      {fs::path(), "an empty path"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(CreatePrivateFolders(c.path)) << c.why;
  }
  EXPECT_FALSE(fs::exists(folder / "missing")) << "a dangling link is not followed";
  EXPECT_EQ(ReadTextFile(folder / "file"), "x");
}

}  // namespace
