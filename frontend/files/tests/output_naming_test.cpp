/*
 * Checks how output paths are built from drawing paths and settings, how the folders for them are
 * made, and how drawings that would share one output are given separate files. The naming tests
 * work on real files, because a number is added only when a path is found taken. The fixture lays
 * out the same files for each test, and the cases of one test run in order on one folder. The
 * sharing cases are different: they compare plain relative paths and set up no files.
 */
#include "frontend/files/output_naming.h"

#include <gtest/gtest.h>

#include "frontend/files/output_folders.h"
#include "frontend/platform/tests/test_folders.h"

namespace fs = std::filesystem;

namespace {

class OutputNamingTest : public ::testing::Test {
 protected:
  OutputNamingTest() {
    // The drawings themselves are never written, since the names come from their paths alone.
    // "blocker" is a plain file which later cases name as if it were a folder.
    for (const char* name : {"out/a.pdf", "out/a_2.pdf", "dwg/x.pdf", "blocker"}) {
      WriteTextFile(folder_ / name, "");
    }
    // The link's target does not exist, so an existence test that follows links would call d.pdf
    // free. The d.DWG case expects d_2.pdf and so catches that.
    fs::create_symlink(folder_ / "nowhere", folder_ / "out" / "d.pdf");
  }

  SettingsSnapshot Settings(const std::string& outputFolder, int32_t rename) const {
    SettingsSnapshot settings;
    // An empty name must stay empty: joined to folder_ it would become the test folder, and the
    // cases for output beside the drawing would test something else.
    settings.outputFolder = outputFolder.empty() ? "" : (folder_ / outputFolder).string();
    settings.outputPdfFileNameOpt = rename;
    return settings;
  }

  TempFolder folder_;
};

TEST_F(OutputNamingTest, NamesOneDrawing) {
  struct Case {
    const char* outputFolder;  // relative to the test folder; "" = none
    int32_t rename;
    const char* drawing;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"out", 1, "dwg/a.dwg", "pdf", "out/a_3.pdf"},  // a.pdf and a_2.pdf taken
      {"out", 0, "dwg/a.dwg", "pdf", "out/a.pdf"},    // replaced
      {"out/", 1, "dwg/b.dwg", "pdf", "out/b.pdf"},   // trailing separator
      {"out", 1, "dwg/d.DWG", "pdf", "out/d_2.pdf"},  // a dangling link is taken too
      {"out", 1, "dwg/noext", ".pdf", "out/noext.pdf"},
      {"out", 1, "dwg/a_Layout1.dwg", "pdf", "out/a_Layout1.pdf"},
      {"", 1, "dwg/a.b.dwg", "pdf", "dwg/a.b.pdf"},  // beside the drawing
      {"", 1, "dwg/x.dxf", "pdf", "dwg/x_2.pdf"},
      {"", 0, "dwg/x.dxf", "pdf", "dwg/x.pdf"},
      {"new/deeper", 1, "dwg/a.dwg", "pdf", "new/deeper/a.pdf"},  // created
      {"blocker/sub", 1, "dwg/a.dwg", "pdf", "blocker/sub/a.pdf"},  // cannot be made: not beside
      {"blocker", 1, "dwg/a.dwg", "pdf", "blocker/a.pdf"},          // a file, not a folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildOutputName(folder_ / c.drawing, c.extension, Settings(c.outputFolder, c.rename)),
              folder_ / c.expected)
        << c.outputFolder << " " << c.drawing;
  }
  // Comparing paths does not touch the disk, so the folder that the "new/deeper" case should have
  // made is looked for here.
  EXPECT_TRUE(fs::is_directory(folder_ / "new" / "deeper"));
}

TEST_F(OutputNamingTest, NamesTheCombinedFile) {
  EXPECT_EQ(BuildCombinedOutputName(folder_ / "out" / "a.pdf", "pdf", Settings("", 1)),
            folder_ / "out" / "a_3.pdf");
  EXPECT_EQ(BuildCombinedOutputName(folder_ / "out" / "a.pdf", "pdf", Settings("", 0)),
            folder_ / "out" / "a.pdf");
  // The extension passed in replaces the one in the path, even where the two differ only in case.
  EXPECT_EQ(BuildCombinedOutputName(folder_ / "made" / "all.PDF", "pdf", Settings("", 1)),
            folder_ / "made" / "all.pdf");
  EXPECT_TRUE(fs::is_directory(folder_ / "made"));
}

TEST_F(OutputNamingTest, CommandLineCombinedNamesArePaddedAndUnique) {
  auto at = [](int hour, int minute, int second) {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December and the names
    // begin with 12-12-2026.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 12;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
  };
  const fs::path out = folder_ / "out";
  EXPECT_EQ(BuildCommandLineCombinedName(out, at(9, 5, 7)), out / "12-12-2026-090507.pdf");
  // Unpadded, these three would all be "1111".
  EXPECT_EQ(BuildCommandLineCombinedName(out, at(1, 11, 1)), out / "12-12-2026-011101.pdf");
  EXPECT_EQ(BuildCommandLineCombinedName(out, at(11, 1, 1)), out / "12-12-2026-110101.pdf");
  EXPECT_EQ(BuildCommandLineCombinedName(out, at(1, 1, 11)), out / "12-12-2026-010111.pdf");

  // Two runs in the same second.
  WriteTextFile(out / "12-12-2026-090507.pdf", "");
  EXPECT_EQ(BuildCommandLineCombinedName(out, at(9, 5, 7)), out / "12-12-2026-090507_2.pdf");
  // Without a time argument the name cannot be known beforehand, so only its folder is compared.
  EXPECT_EQ(BuildCommandLineCombinedName(out).parent_path(), out);
}

TEST(SeparateSharedOutputs, GivesEachDrawingItsOwnFile) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> pairs;  // drawing, output as collected
    std::vector<const char*> expected;                        // outputs afterwards
    std::vector<std::string> notes;
  };
  // A note names the drawing that holds the wanted name: in the last case x.y.dxf and x.y.DXF are
  // both set against x.y.dwg, not against each other.
  const Case cases[] = {
      {{{"in/a.dwg", "out/a.pdf"}, {"in/b.dxf", "out/b.pdf"}}, {"out/a.pdf", "out/b.pdf"}, {}},
      {{{"in/a.dwg", "out/a.pdf"}, {"in/a.dxf", "out/a.pdf"}},
       {"out/a.pdf", "out/a_2.pdf"},
       {"a.dxf is written as out/a_2.pdf, since a.dwg is written as out/a.pdf"}},
      // a_2.pdf belongs to a_2.dwg, so the second a gets a_3.pdf
      {{{"in/a.DWG", "out/a.pdf"}, {"in/a.dxf", "out/a.pdf"}, {"in/a_2.dwg", "out/a_2.pdf"}},
       {"out/a.pdf", "out/a_3.pdf", "out/a_2.pdf"},
       {"a.dxf is written as out/a_3.pdf, since a.DWG is written as out/a.pdf"}},
      // same names in other folders and other case are other files
      {{{"in/a.dwg", "out/a.pdf"}, {"in/s/a.dwg", "out/s/a.pdf"}, {"in/A.dxf", "out/A.pdf"}},
       {"out/a.pdf", "out/s/a.pdf", "out/A.pdf"},
       {}},
      {{{"in/x.y.dwg", "out/x.y.pdf"}, {"in/x.y.dxf", "out/x.y.pdf"}, {"in/x.y.DXF", "out/x.y.pdf"}},
       {"out/x.y.pdf", "out/x.y_2.pdf", "out/x.y_3.pdf"},
       {"x.y.dxf is written as out/x.y_2.pdf, since x.y.dwg is written as out/x.y.pdf",
        "x.y.DXF is written as out/x.y_3.pdf, since x.y.dwg is written as out/x.y.pdf"}},
  };
  for (const Case& c : cases) {
    std::vector<fs::path> inputs, outputs, expected;
    for (const auto& [input, output] : c.pairs) {
      inputs.emplace_back(input);
      outputs.emplace_back(output);
    }
    for (const char* output : c.expected) expected.emplace_back(output);
    // This call changes outputs in place and returns the notes, so it has to come before the
    // comparison of outputs below.
    EXPECT_EQ(SeparateSharedOutputs(inputs, outputs), c.notes) << c.pairs[0].first;
    EXPECT_EQ(outputs, expected) << c.pairs[0].first;
  }
}

TEST(OutputFolders, CreatesAndTestsPaths) {
  TempFolder folder;
  WriteTextFile(folder / "file", "");
  fs::create_symlink(folder / "nowhere", folder / "dangling");
  // The order matters: "x" comes last, when "x/y/z" has already made it, and so shows that an
  // existing folder counts as success.
  const std::pair<std::string, bool> cases[] = {
      {"x/y/z", true}, {"p/q/", true}, {"file/sub", false}, {"file", false}, {"x", true},
  };
  for (const auto& [relative, expected] : cases) {
    EXPECT_EQ(CreateOutputFolders(folder / relative), expected) << relative;
    EXPECT_EQ(fs::is_directory(folder / relative), expected) << relative;
  }
  EXPECT_FALSE(CreateOutputFolders(""));

  EXPECT_TRUE(PathExists(folder / "file"));
  EXPECT_TRUE(PathExists(folder / "x" / "y"));
  // The link itself counts, though its target is missing.
  EXPECT_TRUE(PathExists(folder / "dangling"));
  EXPECT_FALSE(PathExists(folder / "missing"));
  EXPECT_FALSE(PathExists(folder / "file" / "below"));
  EXPECT_FALSE(PathExists(""));
}

}  // namespace
