#include "toolkit/core/font_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/paths/path_match.h"
#include "toolkit/core/tests/temp_folder.h"

namespace {

// Runs the search from root/work (the current folder) with "ACAD" set to acad (unset
// when empty); name receives the caller's text as the search left it.
std::string findIn(const TempFolder& root, const std::string& name, const std::string& acad,
                   std::string* nameAfter = nullptr) {
  root.write("work/.keep", "");
  ScopedCurrentFolder here(root.path() + "/work");
  ScopedEnv env("ACAD", acad.empty() ? nullptr : acad.c_str());
  std::vector<char> text(name.begin(), name.end());
  text.push_back('\0');
  char path[kHctFontFilePathSize];
  std::memset(path, 'X', sizeof path);
  hctDefaultFindFontFile(text.data(), path, nullptr);
  if (nameAfter != nullptr) *nameAfter = text.data();
  return path;
}

// The two "ACAD" folders a/ and b/ of root.
std::string acadOf(const TempFolder& root) { return root.path() + "/a;" + root.path() + "/b/"; }

class FontSearch : public ::testing::Test {
 protected:
  std::string find(const std::string& name, const std::string& acad) { return findIn(root_, name, acad); }
  void make(const std::string& relative) { root_.write(relative, "shapes"); }
  std::string acad() const { return acadOf(root_); }
  TempFolder root_;
};

}  // namespace

TEST(FontSearchOrder, CurrentFolderThenBaseNameThenAcadFolders) {
  struct Case {
    std::vector<std::string> files;  // under the root
    std::string expected;            // "<root>" stands for the root folder
  };
  const Case cases[] = {
      {{"work/fonts/romans.shx", "work/romans.shx", "a/fonts/romans.shx", "b/fonts/romans.shx"},
       "fonts/romans.shx"},
      {{"work/romans.shx", "a/fonts/romans.shx", "b/fonts/romans.shx"}, "romans.shx"},
      {{"a/fonts/romans.shx", "b/fonts/romans.shx"}, "<root>/a/fonts/romans.shx"},
      {{"b/fonts/romans.shx"}, "<root>/b/fonts/romans.shx"},
      {{}, "fonts/romans.shx"},
  };
  for (const Case& c : cases) {
    TempFolder root;
    for (const std::string& file : c.files) root.write(file, "shapes");
    std::string expected = c.expected;
    if (expected.rfind("<root>", 0) == 0) expected = root.path() + expected.substr(6);
    std::string nameAfter;
    EXPECT_EQ(findIn(root, "fonts\\romans.shx", acadOf(root), &nameAfter), expected) << c.expected;
    EXPECT_EQ(nameAfter, "fonts/romans.shx");  // the caller's text is normalised in place
  }
}

TEST_F(FontSearch, NamesMatchWithoutRegardToCase) {
  make("b/Fonts/romans.shx");
  EXPECT_EQ(find("FONTS\\ROMANS.SHX", acad()), root_.path() + "/b/Fonts/romans.shx");
  make("work/TXT.SHX");
  EXPECT_EQ(find("txt.shx", ""), "TXT.SHX");
  EXPECT_EQ(pathResolveNoCase(root_.path() + "\\B\\fonts\\ROMANS.shx"),
            root_.path() + "/b/Fonts/romans.shx");
  EXPECT_EQ(pathResolveNoCase(root_.path() + "/b/none.shx"), "");
}

TEST_F(FontSearch, WhereTheSearchStops) {
  make("a/romans.shx");
  make("a/x/romans.shx");
  // Without a folder part the current folder is the only place before "ACAD".
  EXPECT_EQ(find("romans.shx", acad()), root_.path() + "/a/romans.shx");
  // Absolute names and drive names are not searched in the "ACAD" folders.
  EXPECT_EQ(find("/x/romans.shx", acad()), "/x/romans.shx");
  EXPECT_EQ(find("C:\\x\\romans.shx", acad()), "C:/x/romans.shx");
  // Without "ACAD" the result is the name.
  EXPECT_EQ(find("x/romans.shx", ""), "x/romans.shx");
  // ":" separates folders as well.
  EXPECT_EQ(find("x/romans.shx", root_.path() + "/b:" + root_.path() + "/a"), root_.path() + "/a/x/romans.shx");
  // A drive name still tries its base name in the current folder.
  make("work/romans.shx");
  EXPECT_EQ(find("C:\\x\\romans.shx", acad()), "romans.shx");
}

TEST_F(FontSearch, NothingLongerThanTheBufferIsUsed) {
  make("a/romans.shx");
  EXPECT_EQ(find(std::string(300, 'n') + ".shx", acad()), "");
  std::string longFolder = root_.path() + "/" + std::string(250, 'f');
  EXPECT_EQ(find("romans.shx", longFolder + ";" + root_.path() + "/a"), root_.path() + "/a/romans.shx");
  EXPECT_EQ(find("", acad()), "");
}
