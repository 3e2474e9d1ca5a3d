#include "frontend/ui/main_dialog_presenter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "frontend/pdf/tests/pdf_test_support.h"
#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/tests/recording_services.h"
#include "frontend/ui/tests/recording_view.h"

namespace fs = std::filesystem;
namespace id = dialog_id;

namespace {

class MainDialogPresenterTest : public ::testing::Test {
 protected:
  MainDialogPresenterTest() { setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1); }

  // A presenter over the recorders, initialised from the settings file.
  MainDialogPresenter& Open(bool chinese = false) {
    presenter_ = std::make_unique<MainDialogPresenter>(
        MainDialogParts{view_, services_, settings_, runner_, chinese});
    presenter_->InitDialog();
    return *presenter_;
  }
  void WriteSettings(const std::string& lines) {
    fs::create_directories(folder_.file("config") / "TolvanSoftware");
    std::ofstream(folder_.file("config") / "TolvanSoftware" / "Mireval.ini")
        << "[Settings]\n" << lines;
  }
  fs::path Touch(const std::string& relative) {
    const fs::path path = folder_.file(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path;
  }
  std::vector<std::string> Rows() const { return presenter_->List().Paths(); }
  std::string Status() { return view_.texts[id::kStatusLine]; }
  // The one box shown, or "" (with a failure) when there were others.
  std::string OnlyBox() {
    EXPECT_EQ(services_.boxes.size(), 1u);
    return services_.boxes.empty() ? "" : services_.boxes.back().text;
  }

  pdftest::TempFolder folder_;
  uitest::RecordingView view_;
  uitest::RecordingServices services_;
  uitest::RecordingRunner runner_;
  CConverterSettings settings_;
  std::unique_ptr<MainDialogPresenter> presenter_;
};

TEST_F(MainDialogPresenterTest, EnableTableFollowsRowsSelectionAndRun) {
  MainDialogPresenter& dialog = Open();
  struct Expect {
    bool removeAll, removeSelected, convert, stop, addFiles;
    std::string status;
  };
  const auto check = [&](const Expect& e, const char* when) {
    EXPECT_EQ(view_.enabled[id::kRemoveAll], e.removeAll) << when;
    EXPECT_EQ(view_.enabled[id::kRemoveSelected], e.removeSelected) << when;
    EXPECT_EQ(view_.enabled[id::kConvertNow], e.convert) << when;
    EXPECT_EQ(view_.enabled[id::kStop], e.stop) << when;
    EXPECT_EQ(view_.enabled[id::kAddFiles], e.addFiles) << when;
    EXPECT_EQ(Status(), e.status) << when;
  };
  check({false, false, false, false, true, ""}, "empty list");
  services_.files = {"/d/a.dwg"};
  dialog.OnAddFiles();  // selects row 0
  check({true, true, true, false, true, "Total 1 file(s)"}, "one row");
  services_.files = {"/d/b.dwg", "/d/c.dxf"};
  dialog.OnAddFiles();
  dialog.OnSelectionChanged({});
  check({true, false, true, false, true, "Total 3 file(s)"}, "three rows, none selected");
  view_.texts[id::kOutputPath] = "/out";
  dialog.OnConvertNow();
  ASSERT_TRUE(dialog.Converting());
  check({false, false, false, true, false, "Total 3 file(s)"}, "running");
  for (int control : id::kLockedWhileConverting) EXPECT_FALSE(view_.enabled[control]) << control;
  EXPECT_FALSE(view_.dropEnabled);
  dialog.OnConvertDone();
  check({true, false, true, false, true, "Convert done"}, "after the run");
  dialog.OnRemoveAll();
  check({false, false, false, false, true, ""}, "emptied");
}

TEST_F(MainDialogPresenterTest, ConvertNowChecksTheOutputPath) {
  struct Case {
    int fileOpt;
    std::string typed;
    std::string box;  // "" when the run starts
    std::string stored;
  };
  const std::string fileHelp = "Please specify the output file's path and name.";
  const std::string example = fileHelp + "\n\nFor example, /home/user/PDF_File_Name.pdf";
  const Case cases[] = {
      {2, "", "Please select the output folder.", ""},
      {2, "  \t ", "Please select the output folder.", ""},
      {2, "  out dir ", "", "out dir"},  // a folder needs nothing but a name
      {1, "", fileHelp, ""},
      {1, "all.pdf", example, ""},
      {1, "/out/all.txt", example, ""},
      {1, "/out/pdf", example, ""},
      {1, " /out/All.PDF ", "", "/out/All.PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WriteSettings("OutputPDFFileOpt=" + std::to_string(c.fileOpt) + "\n");
    services_.boxes.clear();
    view_.focused.clear();
    runner_.runs.clear();
    MainDialogPresenter& dialog = Open();
    services_.files = {"/d/a.dwg"};
    dialog.OnAddFiles();
    view_.texts[id::kOutputPath] = c.typed;
    dialog.OnConvertNow();
    if (c.box.empty()) {
      EXPECT_TRUE(services_.boxes.empty());
      ASSERT_EQ(runner_.runs.size(), 1u);
      EXPECT_EQ(c.fileOpt == 1 ? runner_.snapshots.back().outputFile
                               : runner_.snapshots.back().outputFolder, c.stored);
      EXPECT_EQ(view_.texts[id::kOutputPath], c.typed);  // the edit keeps the blanks
    } else {
      EXPECT_EQ(OnlyBox(), c.box);
      EXPECT_EQ(services_.boxes[0].caption, "Mireval");
      EXPECT_EQ(view_.focused, std::vector<int>{id::kOutputPath});
      EXPECT_TRUE(runner_.runs.empty());
    }
  }
}

TEST_F(MainDialogPresenterTest, OneRunAtATimeAndStatusesClearedBeforeIt) {
  MainDialogPresenter& dialog = Open(/*chinese=*/true);  // buttons stay enabled here
  services_.files = {"/d/a.dwg", "/d/b.dxf"};
  dialog.OnAddFiles();
  view_.texts[id::kOutputPath] = "/out";
  dialog.OnConvertNow();
  EXPECT_TRUE(view_.enabled[id::kAddFiles]);  // a Chinese run changes no control
  EXPECT_TRUE(view_.enabled[id::kConvertNow]);
  EXPECT_FALSE(view_.enabled[id::kStop]);
  dialog.OnDrawingStarted(0, "/d/a.dwg");
  EXPECT_EQ(Status(), "Converting /d/a.dwg");
  EXPECT_EQ(dialog.List().Row(0).status, "Converting");
  dialog.OnDrawingFinished(0, "Invalid file", "Invalid file: not a drawing");
  EXPECT_EQ(dialog.List().Row(0).detail, "Invalid file: not a drawing");
  EXPECT_EQ(view_.progressDone, 1u);
  EXPECT_EQ(view_.progressTotal, 2u);
  dialog.OnConvertNow();
  EXPECT_EQ(runner_.runs.size(), 1u);
  dialog.OnRemoveSelected();  // the worker reports by row number
  dialog.OnRemoveAll();
  EXPECT_EQ(dialog.List().RowCount(), 2u);
  dialog.OnConvertDone();
  EXPECT_EQ(runner_.joins, 1);
  dialog.OnConvertNow();
  ASSERT_EQ(runner_.runs.size(), 2u);
  EXPECT_EQ(runner_.runs[1], (std::vector<std::string>{"/d/a.dwg", "/d/b.dxf"}));
  EXPECT_EQ(dialog.List().Row(0).status, "");
  EXPECT_EQ(dialog.List().Row(0).detail, "");
}

TEST_F(MainDialogPresenterTest, DroppedFolderAddsDxfBeforeDwgWithSubfolders) {
  Touch("in/b.dwg");
  Touch("in/a.DXF");
  Touch("in/sub/c.dxf");
  Touch("in/notes.txt");
  Touch("in/sub/deep/d.dwg");
  fs::create_directories(folder_.file("empty"));
  fs::create_symlink(folder_.file("gone.dwg"), folder_.file("dangling.dwg"));
  MainDialogPresenter& dialog = Open();
  view_.checks[id::kIncludeSubdirs] = 0;  // a drop ignores the box
  const std::string in = folder_.file("in").string();
  const int updatesBefore = view_.listUpdates;
  dialog.OnDrop({"", in, folder_.file("empty").string(), folder_.file("dangling.dwg").string(),
                 folder_.file("in/notes.txt").string(), "/no/such/folder"});
  EXPECT_EQ(Rows(), (std::vector<std::string>{in + "/a.DXF", in + "/sub/c.dxf", in + "/b.dwg",
                                              in + "/sub/deep/d.dwg"}));
  EXPECT_EQ(view_.listUpdates, updatesBefore + 1);  // one model update for the whole drop
  EXPECT_EQ(dialog.List().SelectedCount(), 1u);
  EXPECT_TRUE(dialog.List().Row(0).selected);
}

TEST_F(MainDialogPresenterTest, DropsAreIgnoredWhileConvertingAndOnChineseSystems) {
  const std::string drawing = Touch("a.dwg").string();
  for (bool chinese : {false, true}) {
    MainDialogPresenter& dialog = Open(chinese);
    if (!chinese) {
      dialog.OnDrop({Touch("first.dxf").string()});
      view_.texts[id::kOutputPath] = "/out";
      dialog.OnConvertNow();
      ASSERT_TRUE(dialog.Converting());
    }
    dialog.OnDrop({drawing});
    EXPECT_EQ(Rows().size(), chinese ? 0u : 1u) << chinese;
  }
}

TEST_F(MainDialogPresenterTest, FolderCommandsScanTheirKinds) {
  Touch("in/a.dwg");
  Touch("in/b.dxf");
  Touch("in/sub/c.dwg");
  const std::string in = folder_.file("in").string();
  struct Case {
    bool chinese;
    int command;
    int include;
    std::string title;
    std::vector<std::string> rows;
  };
  const std::string title = "Select the folder you want to add to the Convert List:";
  const Case cases[] = {
      {false, id::kAddFolder, 1, title, {in + "/b.dxf", in + "/a.dwg", in + "/sub/c.dwg"}},
      {false, id::kAddDwgFolder, 0, title + "(*.dwg only)", {in + "/a.dwg"}},
      {false, id::kAddDxfFolder, 1, title + "(*.dxf only)", {in + "/b.dxf"}},
      {true, id::kAddDwgFolder, 0, title + "(*.dwg only)", {in + "/b.dxf", in + "/a.dwg"}},
      {true, id::kAddDxfFolder, 0, title + "(*.dxf only)", {in + "/a.dwg", in + "/b.dxf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + (c.chinese ? " chinese" : ""));
    services_.folderTitles.clear();
    MainDialogPresenter& dialog = Open(c.chinese);
    services_.folder = in;
    view_.checks[id::kIncludeSubdirs] = c.include;
    dialog.OnAddFolder(c.command);
    EXPECT_EQ(services_.folderTitles, std::vector<std::string>{c.title});
    EXPECT_EQ(Rows(), c.rows);
  }
  services_.folder.reset();  // cancelled: nothing changes
  Open().OnAddFolder(id::kAddFolder);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(MainDialogPresenterTest, ChineseStatusLineAndIncludeBox) {
  MainDialogPresenter& dialog = Open(/*chinese=*/true);
  view_.texts[id::kStatusLine] = "before";
  services_.files = {"/d/a.dwg"};
  dialog.OnAddFiles();
  EXPECT_EQ(Status(), "before");  // no row count
  dialog.OnRemoveAll();
  EXPECT_EQ(Status(), "");
  view_.checks[id::kIncludeSubdirs] = 0;
  dialog.OnIncludeSubdirs();
  EXPECT_EQ(view_.checks[id::kIncludeSubdirs], 1);  // ticked again, nothing stored
  CConverterSettings reread;
  reread.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  reread.Load();
  int32_t include = -1;
  reread.GetIncludeSubdir(include);
  EXPECT_EQ(include, 1);
}

TEST_F(MainDialogPresenterTest, SettingsComeBackInANewDialog) {
  MainDialogPresenter& first = Open();
  EXPECT_EQ(view_.texts[id::kOutputLabel], "Output Folder:");
  EXPECT_EQ(view_.checks[id::kIncludeSubdirs], 1);
  EXPECT_EQ(view_.checks[id::kPdfFormat], 1);
  view_.checks[id::kIncludeSubdirs] = 0;
  first.OnIncludeSubdirs();
  services_.files = {"/d/a.dwg"};
  first.OnAddFiles();
  view_.texts[id::kOutputPath] = "/out/pdfs";
  first.OnConvertNow();
  first.OnConvertDone();
  view_ = {};
  CConverterSettings fresh;
  MainDialogPresenter second({view_, services_, fresh, runner_, false});
  second.InitDialog();
  EXPECT_EQ(view_.texts[id::kOutputPath], "/out/pdfs");
  EXPECT_EQ(view_.checks[id::kIncludeSubdirs], 0);
  WriteSettings("OutputPDFFileOpt=1\nOutputFile=/out/all.pdf\nOutputFolder=/x\n");
  Open();
  EXPECT_EQ(view_.texts[id::kOutputLabel], "Output File:");
  EXPECT_EQ(view_.texts[id::kOutputPath], "/out/all.pdf");
}

TEST_F(MainDialogPresenterTest, EndOfRunAsksToOpenTheOutputFolder) {
  struct Case {
    std::string settings;
    MessageAnswer answer;
    std::string folder;  // "" when no question is asked
  };
  const Case cases[] = {
      {"OutputFolder=/out/pdfs\n", MessageAnswer::Yes, "/out/pdfs"},
      {"OutputFolder=/out/pdfs\n", MessageAnswer::No, "/out/pdfs"},
      {"OutputPDFFileOpt=1\nOutputFile=/out/all.pdf\n", MessageAnswer::Yes, "/out/"},
      {"", MessageAnswer::Yes, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(c.settings);
    services_.boxes.clear();
    services_.opened.clear();
    services_.answer = c.answer;
    Open().OnConvertDone();
    if (c.folder.empty()) {
      EXPECT_TRUE(services_.boxes.empty());
      continue;
    }
    ASSERT_EQ(OnlyBox(), "Convert done. Do you want to open the output folder now?\n\n"
                         "Output folder:\n" + c.folder);
    EXPECT_EQ(services_.boxes[0].caption, "Done");
    EXPECT_EQ(services_.opened,
              c.answer == MessageAnswer::Yes ? std::vector<std::string>{c.folder}
                                             : std::vector<std::string>{});
  }
}

TEST_F(MainDialogPresenterTest, ClosingDuringARunWaitsForItsEnd) {
  MainDialogPresenter& dialog = Open();
  EXPECT_TRUE(dialog.OnClose());  // idle: closes at once
  services_.files = {"/d/a.dwg"};
  dialog.OnAddFiles();
  view_.texts[id::kOutputPath] = "/out";
  dialog.OnConvertNow();
  EXPECT_FALSE(dialog.OnClose());
  EXPECT_EQ(runner_.stops, 1);
  EXPECT_TRUE(view_.dropEnabled);
  EXPECT_EQ(view_.closes, 0);
  dialog.OnConvertDone();
  EXPECT_EQ(services_.boxes.size(), 1u);  // the question still comes
  EXPECT_EQ(view_.closes, 1);
}

TEST_F(MainDialogPresenterTest, FailedEditExchangeBeepsAndFocusesTheEdit) {
  MainDialogPresenter& dialog = Open();
  view_.textFails = true;
  view_.checks[id::kIncludeSubdirs] = 0;
  dialog.OnIncludeSubdirs();
  EXPECT_EQ(view_.beeps, 1);
  EXPECT_EQ(view_.focused, std::vector<int>{id::kOutputPath});
  int32_t include = -1;
  settings_.GetIncludeSubdir(include);
  EXPECT_EQ(include, 1);  // the box was not read
  int value = 7;  // a check value outside 0 to 2 is shown as clear
  ExchangeCheck(view_, id::kIncludeSubdirs, value, ExchangeDirection::Load);
  EXPECT_EQ(value, 0);
  std::string text = "kept";
  view_.textFails = false;
  view_.texts[5] = "far too long";
  EXPECT_FALSE(ExchangeEditText(view_, 5, text, ExchangeDirection::Save, true, 4));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(view_.beeps, 2);
}

TEST_F(MainDialogPresenterTest, BrowseOptionsHelpAndAboutUseTheServices) {
  MainDialogPresenter& dialog = Open();
  services_.folder = "/chosen";
  dialog.OnBrowse();
  EXPECT_EQ(services_.folderTitles, std::vector<std::string>{"Output folder:"});
  EXPECT_EQ(view_.texts[id::kOutputPath], "/chosen");
  services_.optionsOk = true;
  settings_.SetOutputPdfFileOpt(1);  // as the options dialog would
  dialog.OnOptions();
  EXPECT_EQ(services_.optionsRuns, 1);
  EXPECT_EQ(view_.texts[id::kOutputLabel], "Output File:");
  EXPECT_EQ(view_.texts[id::kOutputPath], "/chosen");  // the typed path became the file
  services_.outputFile = "/f/new.pdf";
  dialog.OnBrowse();
  EXPECT_EQ(view_.texts[id::kOutputPath], "/f/new.pdf");
  dialog.OnHelp();
  ASSERT_EQ(services_.opened.size(), 1u);
  EXPECT_TRUE(services_.opened[0].ends_with("/mireval-help.html"));
  dialog.OnAbout();
  EXPECT_EQ(services_.aboutShown, 1);
}

}  // namespace
