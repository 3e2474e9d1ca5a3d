/*
 * Runs the INI file functions against real files in a temporary folder and checks the resulting
 * text, mode and folder contents. Writes are read-modify-replace steps on a whole file, so the
 * tests look for what such a step could lose: the file's mode, a symbolic link, the old text when
 * a batch is refused, or another thread's entry. Reads are checked through defaults that differ
 * from the stored value, so a fallback cannot pass for a real read.
 */
#include "frontend/platform/private_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "frontend/platform/tests/test_folders.h"

namespace fs = std::filesystem;

namespace {

// The directory iterator skips "." and "..", so a folder holding just the settings file counts as
// 1.
std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(PrivateProfile, WritesReplaceTheFileAndKeepItsMode) {
  TempFolder folder;
  const fs::path ini = folder / "a.ini";

  ASSERT_TRUE(WriteProfileString(ini, "Settings", "Quality", "2"));
  EXPECT_EQ(ReadTextFile(ini), "[Settings]\nQuality=2\n");
  EXPECT_EQ(ModeOf(ini), 0600u) << "a new settings file is private";

  ::chmod(ini.c_str(), 0640);
  // The batch covers three cases in order: Quality is replaced where it stands, PDFTitle is
  // appended, and deleting the absent Missing is no failure. The section is found as "settings",
  // yet its header keeps the spelling "[Settings]".
  const ProfileWrite writes[] = {{"Quality", "3"}, {"PDFTitle", "t"}, {"Missing", std::nullopt}};
  ASSERT_TRUE(WriteProfileValues(ini, "settings", writes));
  EXPECT_EQ(ReadTextFile(ini), "[Settings]\nQuality=3\nPDFTitle=t\n");
  EXPECT_EQ(ModeOf(ini), 0640u);
  EXPECT_EQ(EntriesIn(folder.path()), 1u) << "no temporary file is left behind";

  EXPECT_EQ(GetProfileInt(ini, "SETTINGS", "quality", 9), 3);
  EXPECT_EQ(GetProfileString(ini, "Settings", "Nothing", "dflt"), "dflt");

  ASSERT_TRUE(WriteProfileString(ini, "Settings", "Quality", std::nullopt));
  EXPECT_EQ(GetProfileInt(ini, "Settings", "Quality", 9), 9);
  ASSERT_TRUE(WriteProfileString(ini, "Settings", std::nullopt, std::nullopt));
  EXPECT_EQ(ReadTextFile(ini), "");
}

TEST(PrivateProfile, RefusedBatchLeavesTheFileAlone) {
  TempFolder folder;
  const fs::path ini = folder / "a.ini";
  WriteTextFile(ini, "[Settings]\nQuality=1\n");
  // The first write is valid and the second holds a line break, so an unchanged Quality=1 shows
  // that the batch is applied as a whole or not at all.
  const ProfileWrite writes[] = {{"Quality", "2"}, {"PDFTitle", "two\nlines"}};
  EXPECT_FALSE(WriteProfileValues(ini, "Settings", writes));
  EXPECT_EQ(ReadTextFile(ini), "[Settings]\nQuality=1\n");
}

TEST(PrivateProfile, FollowsSymbolicLinks) {
  TempFolder folder;
  WriteTextFile(folder / "real" / "a.ini", "[S]\nK=1\n");
  fs::create_symlink(folder / "real" / "a.ini", folder / "link.ini");
  // The replacement has to happen at the link's target. Renaming a new file over link.ini would
  // turn the link into a plain file and leave K=1 in the real one.
  ASSERT_TRUE(WriteProfileString(folder / "link.ini", "S", "K", "2"));
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_EQ(ReadTextFile(folder / "real" / "a.ini"), "[S]\nK=2\n");
}

TEST(PrivateProfile, UnusableFilesGiveDefaultsAndAreNeverOverwritten) {
  TempFolder folder;
  // A pipe would block a plain read forever.
  const fs::path pipe = folder / "pipe.ini";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(LoadIniFile(pipe).status, IniReadStatus::kFailed);
  EXPECT_EQ(GetProfileInt(pipe, "S", "K", 5), 5);
  EXPECT_FALSE(WriteProfileString(pipe, "S", "K", "1"));

  const fs::path huge = folder / "huge.ini";
  // The two short lines take 4 bytes each, which puts the file 8 bytes over the limit. K=1 lies
  // well within the limit, so a read that merely stopped there would return 1 instead of the
  // default 5.
  WriteTextFile(huge, "[S]\nK=1\n" + std::string(kIniFileSizeLimit, ';'));
  EXPECT_EQ(GetProfileInt(huge, "S", "K", 5), 5);
  EXPECT_FALSE(WriteProfileString(huge, "S", "K", "2"));
  EXPECT_EQ(fs::file_size(huge), kIniFileSizeLimit + 8);

  EXPECT_EQ(LoadIniFile(folder / "nothing.ini").status, IniReadStatus::kMissing);
  EXPECT_FALSE(WriteProfileString(folder / "no" / "folder.ini", "S", "K", "1"));
  EXPECT_TRUE(WriteProfileString(folder / "nothing.ini", "S", "K", std::nullopt));
  EXPECT_FALSE(fs::exists(folder / "nothing.ini")) << "deleting from no file creates none";
}

TEST(PrivateProfile, ConcurrentWritersLoseNothing) {
  TempFolder folder;
  const fs::path ini = folder / "shared.ini";
  constexpr int kWrites = 20;
  // The threads write separate keys, A0 to A19 and B0 to B19, so a key missing at the end means
  // that one writer replaced the file from a stale read.
  auto writer = [&](const char* prefix) {
    for (int i = 0; i < kWrites; ++i) {
      WriteProfileString(ini, "S", prefix + std::to_string(i), "x");
    }
  };
  std::thread first(writer, "A");
  std::thread second(writer, "B");
  first.join();
  second.join();
  const IniDocument document = LoadIniFile(ini).document;
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_TRUE(document.GetValue("S", "A" + std::to_string(i)).has_value()) << i;
    EXPECT_TRUE(document.GetValue("S", "B" + std::to_string(i)).has_value()) << i;
  }
}

}  // namespace
