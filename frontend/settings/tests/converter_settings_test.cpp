/*
 * Tests the settings store through its public calls against a real file in a temporary folder. The
 * fixture points XDG_CONFIG_HOME at that folder and names the profile, so Load and the three save
 * calls work on one file that the tests also write and read directly. Most cases set values in
 * memory, save or load, and then compare either the exact file text or a whole SettingsSnapshot.
 * The last test needs no storage and checks that a snapshot stays whole while another thread
 * changes the store.
 */
#include "frontend/settings/converter_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "frontend/platform/tests/test_folders.h"

namespace fs = std::filesystem;

namespace {

// A store in registry mode whose configuration folder is an empty temporary folder.
class ConverterSettingsTest : public ::testing::Test {
 protected:
  ConverterSettingsTest() : config_("XDG_CONFIG_HOME", folder_.path().string()) {
    settings_.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  }

  fs::path SettingsFile() const { return folder_ / "TolvanSoftware" / "Mireval.ini"; }

  // The order of these members matters: config_ is initialised from folder_.path(), so folder_
  // must be declared first. Destruction runs in reverse, so the variable's guard goes before the
  // folder does.
  TempFolder folder_;
  ScopedEnvironment config_;
  CConverterSettings settings_;
};

TEST_F(ConverterSettingsTest, LoadFromEmptyStorageGivesDefaultsAndCreatesTheFile) {
  // Values other than the defaults are set first, so the test fails if Load merely leaves memory
  // as it was when the file has no entries.
  settings_.SetQuality(3);
  settings_.SetPdfTitle("stale");
  EXPECT_TRUE(settings_.Load().empty());

  const SettingsSnapshot loaded = settings_.Snapshot();
  EXPECT_EQ(loaded, SettingsSnapshot{});
  // The comparison with SettingsSnapshot{} follows the table whenever a default is edited. These
  // literal numbers do not, so an accidental change of a default shows up here.
  const std::pair<int32_t, int32_t> defaults[] = {
      {loaded.includeSubdir, 1},
      {loaded.paperSizeBy, 0},
      {loaded.paperSizeId, 8},
      {loaded.paperSizeWidth, 210},
      {loaded.paperSizeHeight, 297},
      {loaded.paperSizeUnits, 0},
      {loaded.paperSizeMargin, 5},
      {loaded.outputColor, 0},
      {loaded.outputBackground, 0xFFFFFF},
      {loaded.quality, 1},
      {loaded.outputPdfFileOpt, 2},
      {loaded.outputPdfFileNameOpt, 1},
      {loaded.outputLayout, 1},
      {loaded.lineWidthOpt, 0},
      {loaded.lineWidth, 1},
  };
  for (const auto& [value, expected] : defaults) EXPECT_EQ(value, expected);
  for (const std::string* text : {&loaded.outputFolder, &loaded.outputFile, &loaded.shx,
                                  &loaded.xref, &loaded.outputLayoutName, &loaded.pdfAuthor,
                                  &loaded.pdfTitle, &loaded.pdfSubject, &loaded.pdfKeywords}) {
    EXPECT_EQ(*text, "");
  }

  // Load creates the file with its section header alone; the defaults are not written into it.
  EXPECT_EQ(ReadTextFile(SettingsFile()), "[Settings]\n");
  struct stat info {};
  ASSERT_EQ(::stat(SettingsFile().parent_path().c_str(), &info), 0);
  // The mask 07777 also covers the set-id and sticky bits, so the folder must have exactly owner
  // access and nothing else.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(ConverterSettingsTest, SaveGroupsWriteOnlyTheirKeys) {
  WriteTextFile(SettingsFile(),
                "[Settings]\nIncludeSubdir=0\nOutputFolder=/keep\nOutputFile=/keep/all.pdf\n"
                "Quality=3\n");
  settings_.Load();
  settings_.SetIncludeSubdir(1);
  settings_.SetOutputFolder("/changed");
  settings_.SetOutputFile("/changed/all.pdf");
  settings_.SetQuality(2);
  settings_.SetPdfTitle(" Plan ");

  // SaveAll leaves out the three keys that have their own save calls, although their values in
  // memory have changed. The existing Quality line is replaced where it stands, and the 20 missing
  // keys are appended in table order. The title is quoted because its outer blanks would otherwise
  // be lost on reading.
  ASSERT_TRUE(settings_.SaveAll());
  EXPECT_EQ(ReadTextFile(SettingsFile()),
            "[Settings]\nIncludeSubdir=0\nOutputFolder=/keep\nOutputFile=/keep/all.pdf\n"
            "Quality=2\n"
            "PaperSizeBy=0\nPaperSizeID=8\nPaperSizeWidth=210\nPaperSizeHeight=297\n"
            "PaperSizeUnits=0\nPaperSizeMargin=5\nOutputColor=0\nOutputBackground=16777215\n"
            "OutputPDFFileOpt=2\nOutputPDFFileNameOpt=1\nShx=\nXref=\nOutputLayout=1\n"
            "OutputLayoutName=\nLineWidthOpt=0\nLineWidth=1\nPDFAuthor=\nPDFTitle=\" Plan \"\n"
            "PDFSubject=\nPDFKeywords=\n");

  const std::string afterSaveAll = ReadTextFile(SettingsFile());
  ASSERT_TRUE(settings_.SaveIncludeSubdir());
  std::string expected = afterSaveAll;
  // The number is the length of the text searched for, here 15 for IncludeSubdir=0. It must change
  // together with that text, as must the 18 and 24 below.
  expected.replace(expected.find("IncludeSubdir=0"), 15, "IncludeSubdir=1");
  EXPECT_EQ(ReadTextFile(SettingsFile()), expected);

  ASSERT_TRUE(settings_.SaveOutputTargets());
  expected.replace(expected.find("OutputFolder=/keep"), 18, "OutputFolder=/changed");
  expected.replace(expected.find("OutputFile=/keep/all.pdf"), 24, "OutputFile=/changed/all.pdf");
  EXPECT_EQ(ReadTextFile(SettingsFile()), expected);
}

TEST_F(ConverterSettingsTest, EveryValueSurvivesSaveAndLoad) {
  // Each number here differs from its default, so a setting that is not saved or not loaded cannot
  // pass by falling back to the default.
  settings_.SetIncludeSubdir(0);
  settings_.SetOutputFolder("/out/PDFs");
  settings_.SetOutputFile("/out/all.pdf");
  settings_.SetPaperSizeBy(1);
  settings_.SetPaperSizeId(3);
  settings_.SetPaperSizeWidth(420);
  settings_.SetPaperSizeHeight(594);
  settings_.SetPaperSizeUnits(1);
  settings_.SetPaperSizeMargin(12);
  settings_.SetOutputColor(2);
  settings_.SetOutputBackground(0x00336699);
  settings_.SetQuality(3);
  settings_.SetOutputPdfFileOpt(0);
  settings_.SetOutputPdfFileNameOpt(0);
  settings_.SetShx("/fonts/a|/fonts/b");
  settings_.SetXref("/xrefs");
  settings_.SetOutputLayout(2);
  settings_.SetOutputLayoutName("Layout1");
  settings_.SetLineWidthOpt(1);
  settings_.SetLineWidth(-7);
  // These strings hold what an ini file could damage: enclosing quotes, an equals sign with inner
  // quotes, a two-byte UTF-8 letter and a semicolon.
  settings_.SetPdfAuthor("'Ann'");
  settings_.SetPdfTitle("Title = \"x\"");
  settings_.SetPdfSubject("\xC3\xA9tage");
  settings_.SetPdfKeywords("a; b");
  ASSERT_TRUE(settings_.SaveAll());
  ASSERT_TRUE(settings_.SaveIncludeSubdir());
  ASSERT_TRUE(settings_.SaveOutputTargets());

  // A second store does the loading, so its values can come from nowhere but the file.
  CConverterSettings reloaded;
  reloaded.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  reloaded.Load();
  EXPECT_EQ(reloaded.Snapshot(), settings_.Snapshot());

  int32_t number = 0;
  std::string text;
  reloaded.GetOutputBackground(number);
  reloaded.GetPdfAuthor(text);
  EXPECT_EQ(number, 0x00336699);
  EXPECT_EQ(text, "'Ann'");
}

TEST_F(ConverterSettingsTest, HandWrittenFileReadsAsWindowsReadsIt) {
  WriteTextFile(SettingsFile(),
                "; edited by hand\r\n"
                "[ SETTINGS ]\r\n"
                "  paperSizeID =  12 \r\n"
                "PDFTITLE=\"  Title  \"\r\n"
                "shx = '/a|/b'\r\n"
                "OutputBackground=0x00FF00\r\n"
                "LineWidth=\r\n"
                "Quality=abc\r\n"
                "OutputColor=2 ; grey\r\n"
                "PDFKeywords=" +
                    std::string(5000, 'k') + "\r\n");
  // The exact list also proves what stays silent: the empty LineWidth takes its default without a
  // warning, and the text after the 2 of OutputColor is ignored.
  EXPECT_EQ(settings_.Load(), std::vector<std::string>{
                                  "The setting Quality=abc is not a number; the default 1 is used."});
  const SettingsSnapshot loaded = settings_.Snapshot();
  EXPECT_EQ(loaded.paperSizeId, 12);
  EXPECT_EQ(loaded.pdfTitle, "  Title  ");
  EXPECT_EQ(loaded.shx, "/a|/b");
  EXPECT_EQ(loaded.outputBackground, 0x00FF00);
  EXPECT_EQ(loaded.lineWidth, 1) << "an empty number takes the default";
  EXPECT_EQ(loaded.quality, 1) << "text without digits takes the default";
  EXPECT_EQ(loaded.outputColor, 2);
  EXPECT_EQ(loaded.pdfKeywords, std::string(4095, 'k'));
}

// Text without digits read as 0 would pick the first choice of each number: A0 paper, a
// black background, one PDF per page, no margin. Each takes its default with a warning.
TEST_F(ConverterSettingsTest, NumbersThatAreNoNumbersTakeTheirDefaultWithAWarning) {
  // OutputLayout=0 differs from its default 1, so it shows that a written zero is kept and not
  // mistaken for a missing number. The lone minus sign has no digits and counts as text.
  WriteTextFile(SettingsFile(),
                "[Settings]\nIncludeSubdir=yes\nPaperSizeID=A3\nPaperSizeMargin=-\n"
                "OutputBackground=white\nQuality=3x\nOutputPDFFileOpt=one\nOutputLayout=0\n"
                "LineWidth=-2\n");
  const std::vector<std::string> warnings = settings_.Load();
  const std::vector<std::string> expected = {
      "The setting IncludeSubdir=yes is not a number; the default 1 is used.",
      "The setting PaperSizeID=A3 is not a number; the default 8 is used.",
      "The setting PaperSizeMargin=- is not a number; the default 5 is used.",
      "The setting OutputBackground=white is not a number; the default 16777215 is used.",
      "The setting OutputPDFFileOpt=one is not a number; the default 2 is used.",
  };
  EXPECT_EQ(warnings, expected);
  SettingsSnapshot defaults;
  defaults.quality = 3;  // a number followed by other text still reads as that number
  defaults.outputLayout = 0;
  defaults.lineWidth = -2;
  EXPECT_EQ(settings_.Snapshot(), defaults);
}

TEST_F(ConverterSettingsTest, LongValuesAreWrittenWholeAndReadCut) {
  settings_.SetPdfSubject(std::string(4096, 's'));
  ASSERT_TRUE(settings_.SaveAll());
  // The limit applies to reading: the file holds all 4096 characters, while Load returns the first
  // 4095.
  EXPECT_NE(ReadTextFile(SettingsFile()).find("PDFSubject=" + std::string(4096, 's') + "\n"),
            std::string::npos);
  settings_.Load();
  std::string subject;
  settings_.GetPdfSubject(subject);
  EXPECT_EQ(subject, std::string(4095, 's'));
}

TEST_F(ConverterSettingsTest, LineBreaksCannotForgeOtherEntries) {
  // Written as it is, the line break would end the PDFTitle line and leave OutputFolder=/etc as an
  // entry of its own, which the next Load would take for a setting.
  settings_.SetPdfTitle("x\nOutputFolder=/etc");
  settings_.SetQuality(3);
  EXPECT_FALSE(settings_.SaveAll()) << "the unstorable value is reported";
  settings_.SetPdfTitle("");
  settings_.Load();
  const SettingsSnapshot loaded = settings_.Snapshot();
  EXPECT_EQ(loaded.outputFolder, "");
  EXPECT_EQ(loaded.pdfTitle, "");
  EXPECT_EQ(loaded.quality, 3) << "the other values are still saved";
}

TEST_F(ConverterSettingsTest, UnusableStorageLeavesDefaults) {
  // No folder can be created below a regular file, so both loading and saving fail. The variable
  // changes after the fixture has named the profile, so the test expects the path to be looked up
  // when the store is used.
  ScopedEnvironment config("XDG_CONFIG_HOME", (folder_ / "plain-file").string());
  WriteTextFile(folder_ / "plain-file", "not a folder");
  settings_.SetQuality(3);
  settings_.Load();
  EXPECT_EQ(settings_.Snapshot(), SettingsSnapshot{});
  EXPECT_FALSE(settings_.SaveAll());
  EXPECT_EQ(ReadTextFile(folder_ / "plain-file"), "not a folder");
}

TEST_F(ConverterSettingsTest, IniModeUsesTheGivenFileAndCreatesItOnlyWhenSaving) {
  const fs::path ini = folder_ / "mine.ini";
  // Without a maker name the second name is taken as the path of the ini file itself.
  settings_.GetProfile().SetNames(std::nullopt, ini.string());
  settings_.Load();
  EXPECT_EQ(settings_.Snapshot(), SettingsSnapshot{});
  EXPECT_FALSE(fs::exists(ini));
  EXPECT_FALSE(fs::exists(SettingsFile()));
  settings_.SetLineWidth(9);
  ASSERT_TRUE(settings_.SaveAll());
  // The fallback 0 differs from the saved 9 and from the table's default 1, so a missing key
  // cannot pass.
  EXPECT_EQ(GetProfileInt(ini, "Settings", "LineWidth", 0), 9);
}

TEST(ConverterSettingsSnapshot, IsAnIndependentCopy) {
  CConverterSettings settings;
  settings.SetOutputFolder("/first");
  const SettingsSnapshot snapshot = settings.Snapshot();
  settings.SetOutputFolder("/second");
  EXPECT_EQ(snapshot.outputFolder, "/first");

  // A dialog changing values while a conversion starts never tears what the worker gets.
  std::thread dialog([&] {
    // The two texts differ in length and content, so a copy taken halfway through an assignment
    // would match none of the values accepted below. The empty title is accepted for snapshots
    // taken before the first change.
    for (int i = 0; i < 2000; ++i) settings.SetPdfTitle(i % 2 ? std::string(100, 'a') : "b");
  });
  for (int i = 0; i < 2000; ++i) {
    const std::string title = settings.Snapshot().pdfTitle;
    EXPECT_TRUE(title.empty() || title == "b" || title == std::string(100, 'a'));
  }
  // The thread uses settings by reference and must end before settings does; destroying a thread
  // that is still joinable would end the program.
  dialog.join();
  EXPECT_EQ(&CConverterSettings::Instance(), &CConverterSettings::Instance());
}

}  // namespace
