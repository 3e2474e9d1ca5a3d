/*
 * Checks how configuration folders are found from the environment, how a maker and a product name
 * become an INI file path, and how backslash-separated key paths are answered from those files.
 * Below "software", a path names a maker folder, then a product's INI file, then sections inside
 * it. ScopedEnvironment points the lookups at a TempFolder, so the settings of the user running
 * the tests stay out of play. Failure cases fill the output with a marker first, to show that a
 * failed call leaves it alone.
 */
#include "frontend/platform/registry_key.h"

#include <gtest/gtest.h>

#include <functional>

#include "frontend/platform/settings_location.h"
#include "frontend/platform/tests/test_folders.h"

namespace fs = std::filesystem;

namespace {

TEST(SettingsLocation, FollowsTheXdgRules) {
  TempFolder folder;
  ScopedEnvironment home("HOME", folder.path().string());
  {
    ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "cfg").string());
    EXPECT_EQ(UserConfigFolder(), folder / "cfg");
  }
  // A relative, an empty and an unset variable are treated alike: each falls back to .config below
  // HOME, which the test has pointed at its own folder.
  for (std::optional<std::string> ignored :
       {std::optional<std::string>("relative/cfg"), std::optional<std::string>(""),
        std::optional<std::string>()}) {
    ScopedEnvironment config("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(UserConfigFolder(), folder / ".config");
  }
  {
    // The list is split at colons and the first absolute entry wins: "relative" is skipped, etc is
    // taken and /other is not reached.
    ScopedEnvironment dirs("XDG_CONFIG_DIRS", "relative:" + (folder / "etc").string() + ":/other");
    EXPECT_EQ(MachineConfigFolder(), folder / "etc");
  }
  ScopedEnvironment dirs("XDG_CONFIG_DIRS", std::nullopt);
  EXPECT_EQ(MachineConfigFolder(), "/etc/xdg");
}

TEST(SettingsLocation, ProductNamesNeverLeaveTheirFolder) {
  TempFolder folder;
  // Create is true here, so a refusal comes from the name and not from a missing file. "/etc"
  // matters because joining an absolute path with fs::path's operator/ drops the base folder.
  for (const char* name : {"", ".", "..", "a/b", "..\\x", "/etc"}) {
    EXPECT_FALSE(ProductKeyFile(folder.path(), name, "Mireval", true)) << name;
    EXPECT_FALSE(ProductKeyFile(folder.path(), "TolvanSoftware", name, true)) << name;
  }
  // Create makes the maker folder but not the INI file, which is why the same request without
  // create still fails below.
  EXPECT_EQ(ProductKeyFile(folder.path(), "TolvanSoftware", "Mireval", true),
            folder / "TolvanSoftware" / "Mireval.ini");
  EXPECT_TRUE(fs::is_directory(folder / "TolvanSoftware"));
  EXPECT_FALSE(ProductKeyFile(folder.path(), "TolvanSoftware", "Mireval", false))
      << "without create the file must exist";
}

// The maker folder as it may stand before a product's key file is asked for, with and without
// create: a folder in either case, one behind a link, a file or a dangling link in its place.
TEST(SettingsLocation, ProductKeyFileTakesTheMakerFolderAsItStands) {
  struct Case {
    const char* why;
    std::function<void(const fs::path&)> make;
    const char* makerFolder;  // the folder named in the answer; nullptr: no answer
    bool withoutCreate;       // an answer without create too (the file exists)
  } cases[] = {
      {"a folder",
       [](const fs::path& r) { WriteTextFile(r / "TolvanSoftware" / "Mireval.ini", ""); },
       "TolvanSoftware", true},
      {"a folder without the file",
       [](const fs::path& r) { fs::create_directories(r / "TolvanSoftware"); }, "TolvanSoftware",
       false},
      {"a folder in another case",
       [](const fs::path& r) { WriteTextFile(r / "tolvansoftware" / "Mireval.ini", ""); },
       "tolvansoftware", true},
      {"a link to a folder",
       [](const fs::path& r) {
         WriteTextFile(r / "real" / "Mireval.ini", "");
         fs::create_directory_symlink(r / "real", r / "TolvanSoftware");
       },
       "TolvanSoftware", true},
      {"a file", [](const fs::path& r) { WriteTextFile(r / "TolvanSoftware", "x"); }, nullptr,
       false},
      {"a dangling link",
       [](const fs::path& r) { fs::create_symlink(r / "missing", r / "TolvanSoftware"); }, nullptr,
       false},
      {"nothing", [](const fs::path&) {}, "TolvanSoftware", false},
  };
  for (const Case& c : cases) {
    for (const bool create : {false, true}) {
      // Each pass needs a fresh folder, because a call with create can leave a maker folder behind
      // that would change the next case.
      TempFolder folder;
      c.make(folder.path());
      const std::optional<fs::path> file =
          ProductKeyFile(folder.path(), "TolvanSoftware", "Mireval", create);
      // For "a folder without the file", create false expects no answer and create true expects
      // one; for "a file", neither gives an answer.
      const bool answered = c.makerFolder != nullptr && (create || c.withoutCreate);
      // ASSERT rather than EXPECT, since the lines below dereference file.
      ASSERT_EQ(file.has_value(), answered) << c.why << ", create " << create;
      if (answered) {
        // The answer spells the maker folder as it stands on disk, "tolvansoftware" in the
        // other-case row, and keeps a link's own name instead of its target's.
        EXPECT_EQ(*file, folder / c.makerFolder / "Mireval.ini") << c.why;
      }
      if (answered && create) {
        EXPECT_TRUE(fs::is_directory(file->parent_path())) << c.why;
      }
    }
  }
}

// Builds a user and a machine configuration tree whose entries are chosen for their edge cases: an
// upper-case .INI extension, a text file that is no key, an empty maker folder, section names
// differing in case, and values of 199 and 200 characters.
class RegistryKeyTest : public ::testing::Test {
 protected:
  RegistryKeyTest()
      : user_("XDG_CONFIG_HOME", (folder_ / "user").string()),
        machine_("XDG_CONFIG_DIRS", (folder_ / "machine").string()) {
    WriteTextFile(folder_ / "user" / "TolvanSoftware" / "Mireval.ini",
                  "[Settings]\nQuality=1\n[Recent\\One]\n[recent\\Two\\Deep]\n");
    WriteTextFile(folder_ / "user" / "TolvanSoftware" / "Other.INI", "");
    WriteTextFile(folder_ / "user" / "TolvanSoftware" / "notes.txt", "");
    fs::create_directories(folder_ / "user" / "Acme");
    WriteTextFile(folder_ / "machine" / "Autodesk" / "AutoCAD.ini",
                  "[R18.0\\ACAD-8001:409]\nAcadLocation=/opt/acad\nFits=" + std::string(199, 'f') +
                      "\nTooLong=" + std::string(200, 'l') + "\n");
  }

  // Must stay declared before the two environment members: their initializers use its path, and
  // destruction in reverse order restores the variables before the folder is removed.
  TempFolder folder_;
  ScopedEnvironment user_;
  ScopedEnvironment machine_;
};

TEST_F(RegistryKeyTest, EnumeratesSubKeys) {
  // Names come back sorted and without the file extension. [Recent\One] and [recent\Two\Deep]
  // merge into one "Recent" though neither header names it alone, and Two exists just as the
  // parent of Deep. The machine tree's maker is absent from the first row, as a default key reads
  // the user's tree.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"Software", {"Acme", "TolvanSoftware"}},
      {"software\\tolvansoftware", {"Mireval", "Other"}},
      {"SOFTWARE\\TolvanSoftware\\Mireval", {"Recent", "Settings"}},
      {"software\\TolvanSoftware\\Mireval\\RECENT", {"One", "Two"}},
      {"software\\TolvanSoftware\\Mireval\\Recent\\Two", {"Deep"}},
      {"software\\TolvanSoftware\\Mireval\\Settings", {}},
  };
  CRegistryKey key;
  for (const auto& [path, expected] : cases) {
    // The old content must be replaced, not added to. The Settings row expects success with an
    // empty list, which sets an existing key without sub-keys apart from a missing one.
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(key.EnumSubKeyNames(path, names)) << path;
    EXPECT_EQ(names, expected) << path;
  }
  for (const char* missing : {"", "hardware", "software\\Nobody", "software\\TolvanSoftware\\Nope",
                              "software\\TolvanSoftware\\Mireval\\Absent", "software\\..\\x",
                              "software\\\\TolvanSoftware"}) {
    std::vector<std::string> names{"kept"};
    EXPECT_FALSE(key.EnumSubKeyNames(missing, names)) << missing;
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    EXPECT_FALSE(key.IsOpen());
  }
}

TEST_F(RegistryKeyTest, ReadsMachineStringsThatFitTheBuffer) {
  // After the maker folder and the INI file, the remaining parts joined by a backslash form the
  // section name, R18.0\ACAD-8001:409.
  const std::string key = "SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409";
  CRegistryKey registry(RegistryRoot::kLocalMachine);
  std::string value = "unchanged";
  EXPECT_TRUE(registry.QueryMachineString(key, "acadlocation", value));
  EXPECT_EQ(value, "/opt/acad");
  EXPECT_TRUE(registry.QueryMachineString(key, "Fits", value));
  EXPECT_EQ(value.size(), 199u);

  value = "unchanged";
  // TooLong, at 200 characters, is refused rather than cut, while the 199 of Fits are read whole.
  // The last pair names the file without a section, so a value stored in a section below is not
  // found.
  for (const auto& [path, name] :
       {std::pair{key, "TooLong"}, std::pair{key, "Missing"},
        std::pair{std::string("SOFTWARE\\Autodesk\\AutoCAD\\R19"), "AcadLocation"},
        std::pair{std::string("SOFTWARE\\Autodesk\\AutoCAD"), "AcadLocation"}}) {
    EXPECT_FALSE(registry.QueryMachineString(path, name, value)) << path << " " << name;
    EXPECT_EQ(value, "unchanged");
  }
  EXPECT_TRUE(registry.Open("software\\autodesk"));
  registry.Close();
  EXPECT_FALSE(registry.IsOpen());
}

}  // namespace
