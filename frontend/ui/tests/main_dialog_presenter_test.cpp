/*
 * Drives MainDialogPresenter with recorders in place of the window, the system services and the
 * conversion runner, and checks what it shows, asks and stores. The tests play the user by filling
 * view_ and calling the On... handlers, and play the worker by calling OnDrawingStarted,
 * OnDrawingFinished, OnWorkerMessage and OnConvertDone in the order of a run. No drawing is
 * converted: the runner just records its calls. Settings go through a real file in a temporary
 * folder, so several tests open a second dialog or a second settings object to see what was
 * stored.
 */
#include "frontend/ui/main_dialog_presenter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "frontend/pdf/tests/pdf_test_support.h"
#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/dialog_texts.h"
#include "frontend/ui/tests/recording_services.h"
#include "frontend/ui/tests/recording_view.h"

namespace fs = std::filesystem;
namespace id = dialog_id;

namespace {

class MainDialogPresenterTest : public ::testing::Test {
 protected:
  // Points the settings at the temporary folder before any dialog is opened, so that tests neither
  // read nor change the user's own settings.
  MainDialogPresenterTest() { setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1); }

  // A presenter over the recorders, initialised from the settings file.
  MainDialogPresenter& Open(bool chinese = false) {
    // Replaces the presenter of an earlier Open, so references to that one are no longer valid.
    // The recorders and settings_ are shared by all dialogs of a test, which is why loops clear
    // the recordings they compare.
    presenter_ = std::make_unique<MainDialogPresenter>(
        MainDialogParts{view_, services_, settings_, runner_, chinese});
    presenter_->InitDialog();
    return *presenter_;
  }
  // Overwrites the whole file, so keys not given are absent from it. Call it before Open, since
  // InitDialog is what reads the file.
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
    // EXPECT marks the failure without leaving the function, so the empty list must still be
    // caught before back() is called.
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

// Walks one dialog through an empty list, added rows, a run and removal, and compares the same
// five buttons and the status line after each step.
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
  // Adding files selects a row, so the selection is cleared by hand to see Remove Selected
  // disabled while the list has rows.
  dialog.OnSelectionChanged({});
  check({true, false, true, false, true, "Total 3 file(s)"}, "three rows, none selected");
  // Convert Now does not start with a blank output path, so one is typed first.
  view_.texts[id::kOutputPath] = "/out";
  dialog.OnConvertNow();
  ASSERT_TRUE(dialog.Converting());
  check({false, false, false, true, false, "Total 3 file(s)"}, "running");
  for (int control : id::kLockedWhileConverting) EXPECT_FALSE(view_.enabled[control]) << control;
  EXPECT_FALSE(view_.dropEnabled);
  // A default report counts as completed. Each row needs one, as a row without a report would
  // count as not converted at the end.
  for (std::size_t row = 0; row < 3; ++row) dialog.OnDrawingFinished(row, {});
  dialog.OnConvertDone();
  check({true, false, true, false, true, "Convert done: 3 converted"}, "after the run");
  dialog.OnRemoveAll();
  check({false, false, false, false, true, ""}, "emptied");
}

// Option 2 converts into a folder and option 1 into one output file, so the same edit is checked
// by different rules. A refused path shows one box, moves the focus to the edit and starts no run.
TEST_F(MainDialogPresenterTest, ConvertNowChecksTheOutputPath) {
  struct Case {
    int fileOpt;
    std::string typed;
    std::string box;  // "" when the run starts
    std::string stored;
  };
  const std::string fileHelp = "Please specify the output file's path and name.";
  const std::string example = fileHelp + "\n\nFor example, /home/user/PDF_File_Name.pdf";
  // Blanks around the path are cut off, those inside are kept. A file needs a folder and a name
  // ending in ".pdf" in any case: "all.pdf" lacks the folder, and "/out/pdf" has no extension. An
  // empty file path gets the short text, a wrong one the text with the example.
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
    // Typed after Open, because InitDialog fills this edit from the stored settings.
    view_.texts[id::kOutputPath] = c.typed;
    dialog.OnConvertNow();
    if (c.box.empty()) {
      EXPECT_TRUE(services_.boxes.empty());
      ASSERT_EQ(runner_.runs.size(), 1u);
      // snapshots is not cleared between cases, hence back() for the run just started.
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
  // Since the buttons stay enabled in this mode, the handlers themselves must refuse calls during
  // a run; this test calls them directly to show that they do.
  MainDialogPresenter& dialog = Open(/*chinese=*/true);  // buttons stay enabled here
  services_.files = {"/d/a.dwg", "/d/b.dxf"};
  dialog.OnAddFiles();
  view_.texts[id::kOutputPath] = "/out";
  dialog.OnConvertNow();
  EXPECT_TRUE(view_.enabled[id::kAddFiles]);  // a Chinese run changes no control but Stop
  EXPECT_TRUE(view_.enabled[id::kConvertNow]);
  EXPECT_TRUE(view_.enabled[id::kStop]);
  dialog.OnDrawingStarted(0, "/d/a.dwg");
  EXPECT_EQ(Status(), "Converting /d/a.dwg");
  EXPECT_EQ(dialog.List().Row(0).status(), "Converting");
  dialog.OnDrawingFinished(0, {DrawingState::InvalidFile, "Invalid file: not a drawing", {}});
  EXPECT_EQ(dialog.List().Row(0).reasons, std::vector<std::string>{"Invalid file: not a drawing"});
  EXPECT_EQ(view_.progressDone, 1u);
  EXPECT_EQ(view_.progressTotal, 2u);
  dialog.OnConvertNow();
  EXPECT_EQ(runner_.runs.size(), 1u);
  // Removing a row now would shift the numbers of those after it, and later reports would land on
  // the wrong drawing. Both commands therefore leave the list alone until the run has ended.
  dialog.OnRemoveSelected();  // the worker reports by row number
  dialog.OnRemoveAll();
  EXPECT_EQ(dialog.List().RowCount(), 2u);
  dialog.OnConvertDone();
  // The runner is joined when the run is reported as done, before another one can start.
  EXPECT_EQ(runner_.joins, 1);
  dialog.OnConvertNow();
  // The second run gets both rows again, and the first row's "Invalid file" state and its reason
  // were cleared before it started.
  ASSERT_EQ(runner_.runs.size(), 2u);
  EXPECT_EQ(runner_.runs[1], (std::vector<std::string>{"/d/a.dwg", "/d/b.dxf"}));
  EXPECT_EQ(dialog.List().Row(0).status(), "");
  EXPECT_TRUE(dialog.List().Row(0).reasons.empty());
}

TEST_F(MainDialogPresenterTest, DroppedFolderAddsDxfBeforeDwgWithSubfolders) {
  Touch("in/b.dwg");
  Touch("in/a.DXF");
  Touch("in/sub/c.dxf");
  Touch("in/notes.txt");
  Touch("in/sub/deep/d.dwg");
  fs::create_directories(folder_.file("empty"));
  // The link's name ends in ".dwg" but its target does not exist, so it is neither a file nor a
  // folder to add.
  fs::create_symlink(folder_.file("gone.dwg"), folder_.file("dangling.dwg"));
  MainDialogPresenter& dialog = Open();
  view_.checks[id::kIncludeSubdirs] = 0;  // a drop ignores the box
  const std::string in = folder_.file("in").string();
  const int updatesBefore = view_.listUpdates;
  // The folder is gone through twice, first for DXF and then for DWG, each time with its
  // subfolders; hence sub/c.dxf comes before b.dwg. The empty string, the empty folder, the
  // dangling link, the text file and the unknown folder add nothing and show no error.
  dialog.OnDrop({"", in, folder_.file("empty").string(), folder_.file("dangling.dwg").string(),
                 folder_.file("in/notes.txt").string(), "/no/such/folder"});
  EXPECT_EQ(Rows(), (std::vector<std::string>{in + "/a.DXF", in + "/sub/c.dxf", in + "/b.dwg",
                                              in + "/sub/deep/d.dwg"}));
  EXPECT_EQ(view_.listUpdates, updatesBefore + 1);  // one model update for the whole drop
  EXPECT_EQ(dialog.List().SelectedCount(), 1u);
  EXPECT_TRUE(dialog.List().Row(0).selected);
}

// The first round has one row from the drop before the run, and the drop during it adds none. In
// the Chinese round the drop is ignored although no run is in progress.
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
  // The box for subfolders decides whether sub/c.dwg is found. With chinese set, the two commands
  // for one kind add both kinds, the other kind first: kAddDwgFolder gives b.dxf and then a.dwg.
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
  // An empty optional from the folder chooser means the user cancelled.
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
  // Reads the file again through a separate object, since settings_ would show what is in memory
  // and not what was stored. SetNames comes before Load because the names tell which profile to
  // read.
  CConverterSettings reread;
  reread.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  reread.Load();
  // Starts at -1, a value the setting does not take, so a getter that left it untouched would fail
  // the check.
  int32_t include = -1;
  reread.GetIncludeSubdir(include);
  EXPECT_EQ(include, 1);
}

TEST_F(MainDialogPresenterTest, SettingsComeBackInANewDialog) {
  MainDialogPresenter& first = Open();
  // No settings file has been written yet, so these are the defaults: output to a folder,
  // subfolders included, PDF ticked.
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
  // Wiping the view and using new settings makes sure that what the second dialog shows was read
  // from the file.
  view_ = {};
  CConverterSettings fresh;
  MainDialogPresenter second({view_, services_, fresh, runner_, false});
  second.InitDialog();
  EXPECT_EQ(view_.texts[id::kOutputPath], "/out/pdfs");
  EXPECT_EQ(view_.checks[id::kIncludeSubdirs], 0);
  // The file holds both paths; the option for one output file decides that OutputFile is shown and
  // not OutputFolder.
  WriteSettings("OutputPDFFileOpt=1\nOutputFile=/out/all.pdf\nOutputFolder=/x\n");
  Open();
  EXPECT_EQ(view_.texts[id::kOutputLabel], "Output File:");
  EXPECT_EQ(view_.texts[id::kOutputPath], "/out/all.pdf");
}

// Another process (a second "mireval /options") saves the options while this dialog is open:
// this dialog converts with them, shows them in its options dialog and never writes its own
// older copy back; the output path typed here stays this dialog's.
TEST_F(MainDialogPresenterTest, OptionsSavedByAnotherProcessAreReadBeforeUseAndKept) {
  MainDialogPresenter& dialog = Open();
  // Plays the other process: a settings object of its own over the same file. It is loaded before
  // the path is typed, so each SaveAll below writes a copy that knows nothing of what this dialog
  // holds in memory.
  CConverterSettings other;
  other.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  other.Load();
  const auto author = [](CConverterSettings& settings) {
    std::string value;
    settings.GetPdfAuthor(value);
    return value;
  };
  services_.files = {"/d/a.dwg"};
  dialog.OnAddFiles();
  view_.texts[id::kOutputPath] = "/out/here";
  other.SetPdfAuthor("Ann");
  other.SetQuality(2);
  other.SaveAll();
  // Convert Now reads the file again before it takes the snapshot: author and quality come from
  // the other process, the output folder from this dialog's edit.
  dialog.OnConvertNow();
  ASSERT_EQ(runner_.snapshots.size(), 1u);
  EXPECT_EQ(runner_.snapshots[0].pdfAuthor, "Ann");
  EXPECT_EQ(runner_.snapshots[0].quality, 2);
  EXPECT_EQ(runner_.snapshots[0].outputFolder, "/out/here");
  dialog.OnConvertDone();
  other.SetPdfAuthor("Bo");
  other.SetOutputPdfFileOpt(1);  // one output file
  other.SaveAll();
  // The options dialog is confirmed without a change. If the presenter did not read the file
  // first, confirming would write its older author "Ann" over "Bo".
  services_.optionsOk = true;
  dialog.OnOptions();
  EXPECT_EQ(author(settings_), "Bo");
  EXPECT_EQ(view_.texts[id::kOutputLabel], "Output File:");
  CConverterSettings stored;
  stored.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  stored.Load();
  EXPECT_EQ(author(stored), "Bo");
  std::string folder;
  stored.GetOutputFolder(folder);
  EXPECT_EQ(folder, "/out/here");
  // Output folders again, chosen elsewhere: the path typed for one file is not converted to;
  // a box says why, the folder shows and the next Convert Now runs into it.
  view_.texts[id::kOutputPath] = "/out/all.pdf";
  // The edit still holds a path typed as a file when the option goes back to folders. Running
  // would use "/out/all.pdf" as a folder name, so this Convert Now switches the label and the
  // edit, shows the box and starts nothing.
  other.SetOutputPdfFileOpt(0);
  other.SaveAll();
  services_.boxes.clear();
  dialog.OnConvertNow();
  EXPECT_EQ(runner_.snapshots.size(), 1u);
  ASSERT_EQ(services_.boxes.size(), 1u);
  EXPECT_EQ(services_.boxes[0].text, dialog_text::kOutputNowFolder);
  EXPECT_EQ(view_.texts[id::kOutputLabel], "Output Folder:");
  EXPECT_EQ(view_.texts[id::kOutputPath], "/out/here");
  dialog.OnConvertNow();
  ASSERT_EQ(runner_.snapshots.size(), 2u);
  EXPECT_EQ(runner_.snapshots[1].outputFolder, "/out/here");
  // The path typed for the file was stored as the output file before the edit changed, so it is
  // not lost.
  EXPECT_EQ(runner_.snapshots[1].outputFile, "/out/all.pdf");
}

// The choosers open where the user last took drawings from (kept across dialogs), else at
// the output folder; the output chooser opens at the output folder. A folder that is gone is
// passed over.
TEST_F(MainDialogPresenterTest, ChoosersStartAtTheLastFolderUsedOrTheOutputFolder) {
  const fs::path out = folder_.file("out");
  const fs::path drawings = folder_.file("drawings");
  const fs::path more = folder_.file("more");
  for (const fs::path& folder : {out, drawings, more}) fs::create_directories(folder);
  WriteSettings("OutputFolder=" + out.string() + "\n");
  MainDialogPresenter& dialog = Open();
  dialog.OnAddFiles();  // cancelled: nothing is kept
  services_.files = {(drawings / "a.dwg").string()};
  dialog.OnAddFiles();
  // No folder is set in the services yet, so this chooser is cancelled and the output folder stays
  // as it was.
  dialog.OnBrowse();
  services_.folder = more.string();
  dialog.OnAddFolder(id::kAddFolder);
  // The first Add Files was cancelled and kept nothing, so the second still starts at the output
  // folder, and so does Browse. Add Folder is the first to start where a.dwg came from.
  EXPECT_EQ(services_.starts, (std::vector<std::string>{out.string(), out.string(),
                                                         out.string(), drawings.string()}));
  services_.starts.clear();
  services_.files.clear();
  MainDialogPresenter& again = Open();  // a new dialog reads the folder kept
  again.OnAddFiles();
  // Only the last folder used is remembered: with "more" gone the chooser falls back to the output
  // folder and not to the earlier "drawings".
  fs::remove_all(more);
  again.OnAddFiles();
  EXPECT_EQ(services_.starts, (std::vector<std::string>{more.string(), out.string()}));
}

// The end of a run says what happened, in the status line and in at most one box listing
// the problems, before the question whether to open the output folder, which comes only when
// a file was written. The box of problems warns when something converted, shows an error only
// when nothing did, and is titled "Stopped" after Stop; the question keeps its title.
TEST_F(MainDialogPresenterTest, EndOfRunSaysWhatHappened) {
  const DrawingReport completed{};
  const DrawingReport invalid{DrawingState::InvalidFile,
                              "Invalid file: the file is not a DWG or DXF drawing", {}};
  const DrawingReport warned{DrawingState::Completed, "",
                             {"3DSOLID A6: its SAT version 700 is not supported"}};
  const DrawingReport unsupported{
      DrawingState::NotSupported,
      "Not supported: it is a DWG 2013 drawing (AC1027), newer than DWG 2010, the newest this "
      "program reads. Save it as DWG 2010 or older, or as DXF, and convert that file.",
      {}};
  // The problem is empty, so the reason is taken from the warnings. The end box puts the state in
  // front and keeps the first line: "Failed: Can't create file /out/c.pdf (Permission denied)".
  const DrawingReport cannotWrite{DrawingState::Failed, "",
                                  {"Can't create file /out/c.pdf (Permission denied)\n\nThis "
                                   "problem may occur ..."}};
  // The part shared by the questions; each case puts its headline before it and its counts and
  // files after it.
  const std::string question = ". Do you want to open the output folder now?\n\nOutput folder:\n/out\n\n";
  struct Case {
    std::string label;
    std::vector<DrawingReport> rows;  // the drawings reported before the end, from row 0
    bool stop;                        // Stop pressed during the last drawing reported
    std::vector<std::string> written;
    std::vector<RunMessage> messages;
    std::string status;
    std::vector<std::string> boxes;   // texts, in order
    std::vector<MessageKind> kinds;
    std::vector<std::string> captions;
  };
  // In "some failed" the three rows are one completed, one invalid and one completed with a
  // warning: 2 converted, 1 of them with warnings, and 1 failed. Something was converted, so the
  // box is a warning, and as files were written the question follows it. In the last case no row
  // was reached, so the error message of the run is the sole content of the box.
  const Case cases[] = {
      {"all converted", {completed, completed, completed}, false,
       {"/out/a.pdf", "/out/b.pdf", "/out/c.pdf"}, {}, "Convert done: 3 converted",
       {"Convert done" + question + "3 converted; 3 files written:\n/out/a.pdf\n/out/b.pdf\n/out/c.pdf"},
       {MessageKind::Question}, {"Done"}},
      {"some failed", {completed, invalid, warned}, false, {"/out/a.pdf", "/out/c.pdf"}, {},
       "Convert done: 2 converted (1 with warnings), 1 failed",
       {"Convert done: 2 converted (1 with warnings), 1 failed.\n\n"
        "b.dwg: Invalid file: the file is not a DWG or DXF drawing\n"
        "c.dxf: 3DSOLID A6: its SAT version 700 is not supported",
        "Convert done" + question + "2 converted (1 with warnings), 1 failed; 2 files written:\n"
        "/out/a.pdf\n/out/c.pdf"},
       {MessageKind::Warning, MessageKind::Question}, {"Mireval", "Done"}},
      {"all failed", {invalid, unsupported, cannotWrite}, false, {}, {}, "Nothing converted: 3 failed",
       {"Nothing converted: 3 failed.\n\n"
        "a.dwg: Invalid file: the file is not a DWG or DXF drawing\n"
        "b.dwg: " + unsupported.problem + "\n"
        "c.dxf: Failed: Can't create file /out/c.pdf (Permission denied)"},
       {MessageKind::Error}, {"Mireval"}},
      {"stopped", {completed}, true, {"/out/a.pdf"}, {},
       "Stopped after 1 of 3 drawings: 1 converted, 2 not converted",
       {"Stopped after 1 of 3 drawings" + question + "1 converted, 2 not converted; 1 file written:\n/out/a.pdf"},
       {MessageKind::Question}, {"Done"}},
      {"stopped after a failure", {completed, invalid}, true, {"/out/a.pdf"}, {},
       "Stopped after 2 of 3 drawings: 1 converted, 1 failed, 1 not converted",
       {"Stopped after 2 of 3 drawings: 1 converted, 1 failed, 1 not converted.\n\n"
        "b.dwg: Invalid file: the file is not a DWG or DXF drawing",
        "Stopped after 2 of 3 drawings" + question + "1 converted, 1 failed, 1 not converted; "
        "1 file written:\n/out/a.pdf"},
       {MessageKind::Warning, MessageKind::Question}, {"Stopped", "Done"}},
      {"stopped with nothing converted", {invalid}, true, {}, {},
       "Stopped after 1 of 3 drawings: 1 failed, 2 not converted",
       {"Stopped after 1 of 3 drawings: 1 failed, 2 not converted.\n\n"
        "a.dwg: Invalid file: the file is not a DWG or DXF drawing"},
       {MessageKind::Error}, {"Stopped"}},
      {"combined file not created", {}, false, {},
       {{MessageKind::Error, "Can't create file /out/readme.txt/all.pdf (Not a directory)"}},
       "Nothing converted: 3 not converted",
       {"Nothing converted: 3 not converted.\n\nCan't create file /out/readme.txt/all.pdf (Not a directory)"},
       {MessageKind::Error}, {"Mireval"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    services_.boxes.clear();
    MainDialogPresenter& dialog = Open();
    services_.files = {"/d/a.dwg", "/d/b.dwg", "/d/c.dxf"};
    dialog.OnAddFiles();
    view_.texts[id::kOutputPath] = "/out";
    dialog.OnConvertNow();
    // Adding files may already have shown a row, so the record is cleared and back() speaks for
    // the run alone.
    view_.shownRows.clear();
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
      dialog.OnDrawingStarted(row, Rows()[row]);
      EXPECT_EQ(view_.shownRows.back(), row) << "the list does not follow the run";
      // Stop comes between the start and the end of the last reported drawing, as it does when a
      // user presses it: the current drawing is still finished and counted, the rows after it are
      // not.
      if (c.stop && row + 1 == c.rows.size()) dialog.OnStop();
      dialog.OnDrawingFinished(row, c.rows[row]);
    }
    for (const RunMessage& message : c.messages)
      dialog.OnWorkerMessage(message.kind, "Mireval", message.text);
    // Messages of the worker are collected during the run and go into the one box shown after
    // OnConvertDone.
    EXPECT_TRUE(services_.boxes.empty()) << "no box while the worker runs";
    // The list of written files decides whether the question is asked; with an empty one there is
    // just the box of problems.
    dialog.OnConvertDone(c.written);
    EXPECT_EQ(Status(), c.status);
    std::vector<std::string> texts;
    std::vector<MessageKind> kinds;
    std::vector<std::string> captions;
    for (const auto& box : services_.boxes) {
      texts.push_back(box.text);
      kinds.push_back(box.kind);
      captions.push_back(box.caption);
    }
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(view_.progressTotal, 0u) << "the progress bar stays shown";
    // Rows without a report read "Not converted" whether the user stopped the run or it ended by
    // itself.
    for (std::size_t row = c.rows.size(); row < 3; ++row)
      EXPECT_EQ(dialog.List().Row(row).status(), "Not converted") << row;
  }
}

TEST_F(MainDialogPresenterTest, TheOutputFolderOpensOnYesOrASayWhyNot) {
  struct Case {
    std::string settings;
    MessageAnswer answer;
    bool opens;
    std::vector<std::string> opened;
    std::string failure;  // the box after the question, "" for none
  };
  // With one output file the folder opened is the part of its path up to the last slash:
  // "/out/all.pdf" gives "/out/". When no program opens it, the attempt is still recorded and a
  // second box names the folder.
  const Case cases[] = {
      {"OutputFolder=/out/pdfs\n", MessageAnswer::Yes, true, {"/out/pdfs"}, ""},
      {"OutputFolder=/out/pdfs\n", MessageAnswer::No, true, {}, ""},
      {"OutputPDFFileOpt=1\nOutputFile=/out/all.pdf\n", MessageAnswer::Yes, true, {"/out/"}, ""},
      {"OutputFolder=/out/pdfs\n", MessageAnswer::Yes, false, {"/out/pdfs"},
       "No program was found to open the output folder:\n/out/pdfs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(c.settings);
    services_.boxes.clear();
    services_.opened.clear();
    services_.answer = c.answer;
    services_.opens = c.opens;
    MainDialogPresenter& dialog = Open();
    services_.files = {"/d/a.dwg"};
    dialog.OnAddFiles();
    // Nothing is typed here; InitDialog has put the stored path into the edit.
    dialog.OnConvertNow();
    dialog.OnDrawingFinished(0, {});
    dialog.OnConvertDone({"/out/a.pdf"});
    ASSERT_FALSE(services_.boxes.empty());
    EXPECT_EQ(services_.boxes[0].caption, "Done");
    EXPECT_EQ(services_.opened, c.opened);
    EXPECT_EQ(services_.boxes.size(), c.failure.empty() ? 1u : 2u);
    EXPECT_EQ(services_.boxes.size() == 2 ? services_.boxes.back().text : "", c.failure);
  }
}

// Stop (and closing the window) answer at once: the status line says the run stops after
// the current drawing, Stop is disabled and the rows not reached read "Not converted".
TEST_F(MainDialogPresenterTest, StopAnswersAtOnce) {
  for (const bool byClosing : {false, true}) {
    SCOPED_TRACE(byClosing ? "closing" : "Stop");
    runner_.stops = 0;
    view_.closes = 0;
    MainDialogPresenter& dialog = Open();
    services_.files = {"/d/a.dwg", "/d/b.dwg", "/d/c.dxf"};
    dialog.OnAddFiles();
    view_.texts[id::kOutputPath] = "/out";
    dialog.OnConvertNow();
    dialog.OnDrawingStarted(0, "/d/a.dwg");
    EXPECT_TRUE(view_.enabled[id::kStop]);
    if (byClosing) {
      // False tells the window not to close yet; the presenter closes it itself once the run is
      // over.
      EXPECT_FALSE(dialog.OnClose());
    } else {
      dialog.OnStop();
    }
    EXPECT_EQ(runner_.stops, 1);
    EXPECT_FALSE(view_.enabled[id::kStop]);
    // Dropping, which is disabled during a run, is enabled again as soon as the stop is requested,
    // although the current drawing is still being converted.
    EXPECT_TRUE(view_.dropEnabled);
    EXPECT_EQ(Status(), "Stopping after the current drawing...");
    EXPECT_EQ(dialog.List().Row(0).status(), "Converting");
    // Set by the presenter at once, without waiting for the worker: row 0 is in progress and keeps
    // its state, and the rows after it will not be reached.
    EXPECT_EQ(dialog.List().Row(1).status(), "Not converted");
    EXPECT_EQ(dialog.List().Row(2).status(), "Not converted");
    // The stop was already requested, so the second press does not reach the runner and the count
    // stays 1.
    dialog.OnStop();
    dialog.UpdateUiState();  // an idle pass keeps Stop disabled
    EXPECT_EQ(runner_.stops, 1);
    EXPECT_FALSE(view_.enabled[id::kStop]);
    dialog.OnDrawingFinished(0, {});
    dialog.OnConvertDone({"/out/a.pdf"});
    EXPECT_EQ(Status(), "Stopped after 1 of 3 drawings: 1 converted, 2 not converted");
    EXPECT_EQ(view_.closes, byClosing ? 1 : 0);
    EXPECT_FALSE(view_.enabled[id::kStop]);
    EXPECT_TRUE(view_.enabled[id::kConvertNow]);
  }
}

TEST_F(MainDialogPresenterTest, ARowsDetailsNameItsPathStateThePdfsWrittenAndReasons) {
  MainDialogPresenter& dialog = Open();
  services_.files = {"/d/a.dwg", "/d/b.dwg", "/d/c.dwg"};
  dialog.OnAddFiles();
  view_.texts[id::kOutputPath] = "/out";
  dialog.OnConvertNow();
  // A completed drawing with warnings reads "Completed with warnings". Each PDF gets its own line,
  // with "page" for one and "pages" for more, and a blank line separates them from the reasons.
  dialog.OnDrawingFinished(0, {DrawingState::Completed, "", {"3DSOLID 99: its SAT version 700 is not supported",
                                                             "LINE 2F: mended"},
                               {{"/out/a_4.pdf", 2}, {"/out/a-Plot_4.pdf", 1}}});
  dialog.OnShowDetails(0);
  dialog.OnShowDetails(1);
  dialog.OnShowDetails(7);  // no such row
  ASSERT_EQ(services_.boxes.size(), 2u);
  EXPECT_EQ(services_.boxes[0].kind, MessageKind::Information);
  EXPECT_EQ(services_.boxes[0].text,
            "/d/a.dwg\nCompleted with warnings\nPDF written: /out/a_4.pdf (2 pages)\n"
            "PDF written: /out/a-Plot_4.pdf (1 page)\n\n3DSOLID 99: its SAT version 700 is not supported\n"
            "LINE 2F: mended");
  // Row 1 has not been reached and has no state, PDF or reason, so its details are the path alone.
  EXPECT_EQ(services_.boxes[1].text, "/d/b.dwg");
  // The state stands once, above the reasons; the problem's details line stays last.
  dialog.OnDrawingFinished(2, {DrawingState::InvalidFile,
                               "Invalid file: the drawing is damaged. Repair it.\nDetails: Bad object (201)",
                               {}});
  // The problem repeats the state as its prefix. "Invalid file: the drawing is damaged" is split
  // into the state line and a reason that starts with a capital letter, "The drawing is damaged".
  dialog.OnShowDetails(2);
  ASSERT_EQ(services_.boxes.size(), 3u);
  EXPECT_EQ(services_.boxes[2].text,
            "/d/c.dwg\nInvalid file\n\nThe drawing is damaged. Repair it.\nDetails: Bad object (201)");
}

TEST_F(MainDialogPresenterTest, HelpSaysWhenItCannotBeShown) {
  MainDialogPresenter& dialog = Open();
  // The help file is found here, but no program opens it. The second half covers the other
  // failure: the data folder has no such file, so opening is not tried and opened keeps its one
  // entry.
  services_.opens = false;
  dialog.OnHelp();
  ASSERT_EQ(services_.opened.size(), 1u);
  ASSERT_EQ(services_.boxes.size(), 1u);
  EXPECT_EQ(services_.boxes[0].text, "No program was found to open the help file:\n" + services_.opened[0]);
  const char* dataDir = getenv("MIREVAL_DATA_DIR");
  const std::string kept = dataDir ? dataDir : "";
  setenv("MIREVAL_DATA_DIR", folder_.file("").c_str(), 1);  // holds no help file
  dialog.OnHelp();
  setenv("MIREVAL_DATA_DIR", kept.c_str(), 1);
  EXPECT_EQ(services_.opened.size(), 1u);
  ASSERT_EQ(services_.boxes.size(), 2u);
  EXPECT_TRUE(services_.boxes[1].text.starts_with("The help file was not found:\n")) << services_.boxes[1].text;
}

// An idle dialog may close at once. During a run OnClose asks the runner to stop and returns
// false, and the view is closed from OnConvertDone, after the question about the output folder.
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
  dialog.OnDrawingFinished(0, {});
  dialog.OnConvertDone({"/out/a.pdf"});
  EXPECT_EQ(services_.boxes.size(), 1u);  // the question still comes
  EXPECT_EQ(view_.closes, 1);
}

TEST_F(MainDialogPresenterTest, FailedEditExchangeBeepsAndFocusesTheEdit) {
  MainDialogPresenter& dialog = Open();
  // The output path is read from the view before the check box. When that fails the exchange ends
  // there with a beep and the focus on the edit, so the cleared box does not reach the settings.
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
  // The limit is 4 characters and the text has 12, so the exchange fails, beeps and leaves the
  // variable as it was.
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
  // Runs while the options dialog is open and changes the option as the user would there.
  services_.duringOptions = [&] { settings_.SetOutputPdfFileOpt(1); };  // one output file
  dialog.OnOptions();
  EXPECT_EQ(services_.optionsRuns, 1);
  EXPECT_EQ(view_.texts[id::kOutputLabel], "Output File:");
  EXPECT_EQ(view_.texts[id::kOutputPath], "");  // no output file chosen yet
  std::string folder;
  settings_.GetOutputFolder(folder);
  // The path was stored as the output folder before the option changed; otherwise the switch to an
  // output file would have dropped it.
  EXPECT_EQ(folder, "/chosen");  // the typed path stays the output folder
  // With one output file, Browse asks for a file instead of a folder; services_.folder still holds
  // "/chosen" and is not used.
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
