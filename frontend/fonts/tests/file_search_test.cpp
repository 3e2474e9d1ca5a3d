#include "frontend/fonts/file_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/platform/tests/test_folders.h"
#include "toolkit/session/drawing_host.h"

namespace {

TEST(FileSearch, SplitsFolderListsWithoutEmptyPieces) {
  struct Case {
    const char* list;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a|b", {"a", "b"}},
      {"a|b|", {"a", "b"}},  // the last piece only when not empty
      {"a||b", {"a", "b"}},  // an empty piece between two "|" is not a folder
      {"|a", {"a"}},
      {"", {}},
      {"|", {}},
      {"/x y/z", {"/x y/z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFolderList(c.list), c.expected) << c.list;
}

class FileSearchTest : public ::testing::Test {
 protected:
  FileSearchTest() {
    for (const char* file : {"shx/txt.shx", "shx2/Romans.SHX", "acad1/isocp.shx", "acad2/gdt.shx",
                             "acad2/txt.shx", "prog/simplex.shx", "prog/fonts/bigfont.shx",
                             "xref/Plan.DWG", "shx2/folder.shx/inside"}) {
      WriteTextFile(folder_ / file, "x");
    }
    settings_.shx = Path("shx") + "|" + Path("missing") + "||" + Path("shx2") + "|";
    settings_.xref = Path("xref") + "|";
    settings_.acadPath = Path("acad1") + ":" + Path("acad2") + ";";
    settings_.programFolder = Path("prog");
  }

  std::string Path(const std::string& relative) const { return (folder_ / relative).string(); }

  // Runs a search on buffers as the toolkit passes them; returns (name, out) afterwards.
  std::pair<std::string, std::string> Run(void (*search)(char*, char*, const FileSearchSettings&),
                                          const std::string& name, const FileSearchSettings& settings) {
    char nameBuffer[kHctFilePathSize] = {};
    char out[kHctFilePathSize] = "untouched";
    std::strncpy(nameBuffer, name.c_str(), sizeof nameBuffer - 1);
    search(nameBuffer, out, settings);
    return {nameBuffer, out};
  }

  TempFolder folder_;
  FileSearchSettings settings_;
};

TEST_F(FileSearchTest, FindsFontFilesByBareNameInTheListedFolders) {
  struct Case {
    const char* what;
    std::string name;
    std::string expected;  // relative to the test folder; "" = not found
  };
  const Case cases[] = {
      {"drawing path with backslashes and upper case", "C:\\X\\TXT.SHX", "shx/txt.shx"},
      {"Shx folder after a missing one and an empty piece", "ROMANS.shx", "shx2/Romans.SHX"},
      {"first ACAD folder", "fonts\\ISOCP.SHX", "acad1/isocp.shx"},
      {"second ACAD folder", "gdt.shx", "acad2/gdt.shx"},
      {"program folder", "/old/place/simplex.shx", "prog/simplex.shx"},
      {"program fonts folder", "BIGFONT.SHX", "prog/fonts/bigfont.shx"},
      {"a folder of that name is not a font file", "folder.shx", ""},
      {"missing everywhere", "nothere.shx", ""},
      {"a name ending in a separator has no bare name", "C:\\fonts\\", ""},
      {"parent folder is not a bare name", "..", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [name, out] = Run(SearchFontFile, c.name, settings_);
    if (c.expected.empty()) {
      EXPECT_EQ(out, "untouched");
      EXPECT_EQ(name, c.name);
    } else {
      EXPECT_EQ(out, Path(c.expected));
      EXPECT_EQ(name, Path(c.expected));  // found in a folder: the name is rewritten too
    }
  }
}

TEST_F(FileSearchTest, ExistingNameIsTakenAsItStands) {
  const std::string written = Path("SHX\\TXT.SHX");  // another case and separator
  const auto [name, out] = Run(SearchFontFile, written, settings_);
  EXPECT_EQ(out, Path("shx/txt.shx"));
  EXPECT_EQ(name, written);  // only out is filled
}

TEST_F(FileSearchTest, ChineseSystemsSearchNothing) {
  settings_.chineseSystem = true;
  for (const std::string& name : {std::string("txt.shx"), Path("shx/txt.shx")}) {
    const auto [after, out] = Run(SearchFontFile, name, settings_);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(after, name);
  }
}

TEST_F(FileSearchTest, PathsThatDoNotFitCountAsNotFound) {
  // A folder whose path makes the found file longer than the buffer, listed first.
  std::string deep = "d";
  while (Path(deep).size() < kHctFilePathSize) deep += "/" + std::string(60, 'd');
  WriteTextFile(folder_ / deep / "txt.shx", "x");
  settings_.shx = Path(deep) + "|" + Path("shx");
  EXPECT_EQ(Run(SearchFontFile, "txt.shx", settings_).second, Path("shx/txt.shx"));
  settings_.shx = Path(deep);
  settings_.acadPath.clear();
  EXPECT_EQ(Run(SearchFontFile, "txt.shx", settings_).second, "untouched");
}

TEST_F(FileSearchTest, ExternalReferencesAreSearchedInTheXrefFoldersOnly) {
  struct Case {
    const char* name;
    std::string expected;  // "" = not found
  };
  const Case cases[] = {
      {"C:\\Projects\\PLAN.dwg", "xref/Plan.DWG"},
      {"..\\xref\\plan.DWG", "xref/Plan.DWG"},
      {"txt.shx", ""},  // an Shx folder is not searched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [name, out] = Run(SearchXrefFile, c.name, settings_);
    EXPECT_EQ(out, c.expected.empty() ? "untouched" : Path(c.expected));
  }
}

TEST_F(FileSearchTest, FolderOrderAndHostProcedures) {
  EXPECT_EQ(FontFolders(settings_),
            (std::vector<std::string>{Path("shx"), Path("missing"), Path("shx2"), Path("acad1"),
                                      Path("acad2"), Path("prog"), Path("prog") + "/fonts"}));
  // The same name in an Shx and an ACAD folder: the Shx folder wins.
  WriteTextFile(folder_ / "shx/gdt.shx", "x");
  SetFileSearchSettings(settings_);
  char name[kHctFilePathSize] = "GDT.SHX";
  char out[kHctFilePathSize] = "";
  FindFontFile(name, out, nullptr);
  EXPECT_EQ(std::string(out), Path("shx/gdt.shx"));
  EXPECT_EQ(FindXrefPath("plan.dwg"), Path("xref/Plan.DWG"));
  EXPECT_EQ(FindXrefPath("elsewhere.dwg"), "");
  EXPECT_EQ(FindXrefPath(std::string(kHctFilePathSize, 'a')), "") << "a name too long for the buffers";
  FindFontFile(nullptr, out, nullptr);  // null buffers do nothing
  SetFileSearchSettings({});
}

// The host procedures' searches of one drawing answer as searches of their own would, from
// listings kept since the drawing's open began.
TEST_F(FileSearchTest, HostSearchesOfOneDrawingAnswerAsSearchesOfTheirOwn) {
  std::filesystem::create_symlink(folder_ / "shx2/Romans.SHX", folder_ / "shx/alias.shx");
  std::filesystem::create_symlink(folder_ / "gone.shx", folder_ / "shx/dangling.shx");
  SetFileSearchSettings(settings_);
  StartDrawingSearches();
  const auto host = [](char* name, char* out, const FileSearchSettings&) {
    FindFontFile(name, out, nullptr);
  };
  const std::string names[] = {
      "romans.shx",          // another case, in the second Shx folder
      "C:\\X\\TXT.SHX",    // a drawing's path, found by its bare name
      Path("SHX\\TXT.SHX"),  // an existing file as it stands
      "ALIAS.SHX",           // a link to a font file
      "dangling.shx",        // a link to nothing
      "folder.shx",          // a folder where a file is sought
      Path("shx2/folder.shx"),
      "nothere.shx",
      Path("missing/txt.shx"),  // in a folder that does not exist
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto alone = Run(SearchFontFile, name, settings_);
    EXPECT_EQ(Run(host, name, settings_), alone);
    EXPECT_EQ(Run(host, name, settings_), alone) << "searched again from the kept listings";
  }
  SetFileSearchSettings({});
}

// A file made in a folder the drawing's searches listed is seen by the host procedures from
// the next drawing's open on; a search of its own sees it at once.
TEST_F(FileSearchTest, HostSearchesListEachFolderOncePerDrawing) {
  SetFileSearchSettings(settings_);
  StartDrawingSearches();
  char name[kHctFilePathSize] = "late.shx";
  char out[kHctFilePathSize] = "";
  FindFontFile(name, out, nullptr);
  EXPECT_EQ(FindXrefPath("later.dwg"), "");
  WriteTextFile(folder_ / "acad2/late.shx", "x");
  WriteTextFile(folder_ / "xref/later.dwg", "x");
  FindFontFile(name, out, nullptr);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(FindXrefPath("later.dwg"), "");
  EXPECT_EQ(Run(SearchFontFile, "late.shx", settings_).second, Path("acad2/late.shx"));
  StartDrawingSearches();
  FindFontFile(name, out, nullptr);
  EXPECT_EQ(std::string(out), Path("acad2/late.shx"));
  EXPECT_EQ(FindXrefPath("LATER.DWG"), Path("xref/later.dwg"));
  SetFileSearchSettings({});
}

TEST(FileSearch, SettingsComeFromTheSnapshotAndTheEnvironment) {
  ScopedEnvironment acad("ACAD", "/a:/b");
  SettingsSnapshot snapshot;
  snapshot.shx = "/s1|/s2";
  snapshot.xref = "/x";
  const FileSearchSettings settings = MakeFileSearchSettings(snapshot, true);
  EXPECT_EQ(settings.shx, "/s1|/s2");
  EXPECT_EQ(settings.xref, "/x");
  EXPECT_EQ(settings.acadPath, "/a:/b");
  EXPECT_TRUE(settings.chineseSystem);
  EXPECT_EQ(settings.programFolder, ProgramFolder());
  EXPECT_FALSE(settings.programFolder.empty());
}

}  // namespace
