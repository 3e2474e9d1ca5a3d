/*
 * Checks how command-line arguments are parsed and what a run does with them: exit status,
 * messages, progress text and PDFs. The ParseCommandLine tests look at the parsed switches alone;
 * the CommandLineTest ones pass arguments through Run into RunCommandLine, with a fake drawing
 * source, a fake kit and a recording sink in the environment. Messages to the user arrive in
 * sink_, progress and summaries in out_, while PDFs and settings files are real files in a
 * temporary folder. A test that needs its own settings writes them before the run, because each
 * run reads the settings file itself. Tests that make several runs clear sink_ between them, since
 * OnlyMessage accepts exactly one message.
 */
#include "frontend/app/command_line.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/convert/stop_signals.h"
#include "frontend/convert/tests/fake_engines.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Switch names match in any letter case after "/", "-" or "--", while their values keep their
// spelling: "/INFILE" sets inFile, and "All2Pdf" stays as typed.
TEST(ParseCommandLine, SwitchesAndValues) {
  const CommandLineSwitches s = ParseCommandLine(
      {"/INFILE", "/home/Me/Plan A.DWG", "-outfile", "--x.pdf", "--InFolder", "/in", "/outFOLDER",
       "/out", "-ConvertType", "All2Pdf", "/incsubfolder", "-HIDE", "--Options", "/infile",
       "/home/Me/Plan B.dwg"});
  EXPECT_EQ(s.inFile, "/home/Me/Plan B.dwg");  // the later value wins, kept byte for byte
  EXPECT_EQ(s.outFile, "--x.pdf");              // a value is never taken for a switch
  EXPECT_EQ(s.inFolder, "/in");
  EXPECT_EQ(s.outFolder, "/out");
  EXPECT_EQ(s.convertType, "All2Pdf");
  EXPECT_TRUE(s.incSubFolder);
  EXPECT_TRUE(s.hide);
  EXPECT_TRUE(s.options);
  EXPECT_FALSE(s.help);
  EXPECT_TRUE(s.unknown.empty());

  EXPECT_TRUE(ParseCommandLine({"/?"}).help);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  // A value switch at the very end leaves its value empty instead of reading past the arguments.
  EXPECT_EQ(ParseCommandLine({"/InFile"}).inFile, "");
  // Both arguments here are unknown, as a bare word is one too (the next line shows it); the first
  // is the one kept for the message.
  EXPECT_EQ(ParseCommandLine({"/Infiles", "a"}).unknown, "/Infiles");
  EXPECT_EQ(ParseCommandLine({"a.dwg", "/Hide"}).unknown, "a.dwg");
  // A doubled slash is not a prefix, although a doubled dash is.
  EXPECT_EQ(ParseCommandLine({"//InFile", "a"}).unknown, "//InFile");
}

// A value switch followed by a switch of the table has no value; any other argument is its
// value, whatever it begins with.
TEST(ParseCommandLine, SwitchWhereAValueBelongsIsAMissingValue) {
  struct Case {
    Args args;
    // missingValue holds the switch as the user typed it, prefix and letter case included, not its
    // table name.
    std::string outFile, missingValue;
    bool hide;
  };
  // The switch found in the value's place still takes effect itself: "/OutFile /Hide" leaves
  // outFile empty, names "/OutFile" as missing and also sets hide. An argument that merely begins
  // or ends like a switch, such as "/Hidden" or "/home/me/Hide", is an ordinary value.
  const Case cases[] = {
      {{"/OutFile", "/Hide"}, "", "/OutFile", true},
      {{"/OutFile", "-hide"}, "", "/OutFile", true},
      {{"-outfile", "--HIDE"}, "", "-outfile", true},
      {{"/OutFile", "/?"}, "", "/OutFile", false},
      {{"--OUTFILE", "/InFile", "a.dwg"}, "", "--OUTFILE", false},
      {{"/OutFile"}, "", "/OutFile", false},
      {{"/OutFile", "/Hidden"}, "/Hidden", "", false},  // only the exact names count
      {{"/OutFile", "/home/me/Hide"}, "/home/me/Hide", "", false},
      {{"/OutFile", "---hide"}, "---hide", "", false},
      {{"/OutFile", "/hide.pdf", "/Hide"}, "/hide.pdf", "", true},
  };
  for (const Case& c : cases) {
    const CommandLineSwitches s = ParseCommandLine(c.args);
    // The label is the argument after the switch. For the case with a single argument 1 % 1 is 0,
    // so the label falls back to the switch itself and the index stays in range.
    EXPECT_EQ(s.outFile, c.outFile) << c.args[1 % c.args.size()];
    EXPECT_EQ(s.missingValue, c.missingValue) << c.args[1 % c.args.size()];
    EXPECT_EQ(s.hide, c.hide) << c.args[1 % c.args.size()];
    EXPECT_TRUE(s.unknown.empty());
  }
  // All three switches lack a value here: two are followed by a switch and the last by nothing.
  // Only the first is kept.
  const CommandLineSwitches first = ParseCommandLine({"/InFile", "/ConvertType", "/OutFile"});
  EXPECT_EQ(first.missingValue, "/InFile");
}

// A command-line environment with fakes and a settings file of its own.
class CommandLineTest : public ::testing::Test {
 protected:
  // The members, settings_ among them, are built before this body runs, so the redirected folder
  // counts for what is looked up later, in a run. The variable belongs to the whole process; the 1
  // replaces the value an earlier test left, so each test gets its own folder.
  CommandLineTest() {
    setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1);
    // Drawings are known by bare file name, whatever folder they lie in. One that is not listed,
    // such as c.dwg, cannot be read; b.dxf is readable but has no layout beside its model space.
    source_.drawings = {{"a.dwg", {"Layout1"}}, {"b.dxf", {}}};
    kit_.startFails = true;
  }
  // The two dialog callbacks are left out and so are empty functions, which stands for a build
  // without dialogs. Tests that need a dialog build their own environment. The false before
  // hasDisplay is the Chinese flag, so messages come in English.
  int Run(const Args& args, bool hasDisplay = false) {
    CommandLineEnvironment env{sink_, out_, source_, kit_, settings_, false, hasDisplay};
    return RunCommandLine(args, env);
  }
  // Replaces the whole file, so keys from an earlier call are gone. The stream is a temporary and
  // closes at the end of the statement, which puts the text on disk before the next run reads it.
  void WriteSettings(const std::string& lines) {
    fs::create_directories(folder_.file("config") / "TolvanSoftware");
    std::ofstream(folder_.file("config") / "TolvanSoftware" / "Mireval.ini")
        << "[Settings]\n" << lines;
  }
  // A wrong count fails the test without ending it, so the empty case needs its own answer:
  // indexing messages[0] of an empty list would be undefined.
  std::string OnlyMessage() const {
    EXPECT_EQ(sink_.messages.size(), 1u);
    return sink_.messages.empty() ? "" : sink_.messages[0].text;
  }

  pdftest::TempFolder folder_;
  converttest::RecordingSink sink_;
  converttest::FakeSource source_;
  converttest::FakeKit kit_;
  // An object of the test's own, not the CConverterSettings::Instance() that RunProgram hands
  // over, so values set by one test do not reach the next.
  CConverterSettings settings_;
  std::ostringstream out_;
};

// Each wrong call gives one message, even when more than one thing is missing: "/Hide" alone has
// neither input nor output, and the input is asked for. "/Hide" does not silence the message
// either.
TEST_F(CommandLineTest, WrongSwitchesShowTheirMessageAndTheUsage) {
  struct Case {
    Args args;
    std::string message;
  };
  const Case cases[] = {
      {{"/Hide"}, "Please specify the input file or folder.\n\n"},
      {{"/InFile", "a.dwg", "/InFolder", "/d", "/OutFile", "b.pdf"},
       "You can only specify one of the input parameter: /InFile or /InFolder.\n\n"},
      {{"/InFile", "a.dwg", "/OutFile", "b.pdf", "/OutFolder", "/o"},
       "You can only specify one of the output parameter: /OutFile or /OutFolder.\n\n"},
      {{"/InFile", "a.dwg", "/OutFolder", "/o"},
       "Please specify the output file:  /OutFile your-output-pdf-file-name\n\n"},
      {{"/InFile", "a.dwg", "/OutFile"},
       "Please specify the output file:  /OutFile your-output-pdf-file-name\n\n"},
      {{"/InFolder", "/d", "/ConvertType", "ALL2PDF"},
       "Please specify the output folder:  /OutFolder your-output-folder\n\n"},
      {{"/InFolder", "/d", "/OutFolder", "/o"},
       "Please specify the conversion type:  /ConvertType DWG2PDF, DXF2PDF, or ALL2PDF\n\n"},
      {{"/InFolder", "/d", "/OutFolder", "/o", "/ConvertType", "DWF2PDF"},
       "Please specify the conversion type:  /ConvertType DWG2PDF, DXF2PDF, or ALL2PDF\n\n"},
      {{"/InFile", "a.dwg", "/OutFile", "b.pdf", "/Bogus"}, "Unknown parameter: /Bogus\n\n"},
  };
  for (const Case& c : cases) {
    sink_.messages.clear();
    EXPECT_EQ(Run(c.args), kExitUsage) << c.message;
    const std::string text = OnlyMessage();
    EXPECT_EQ(text, c.message + UsageText());
    EXPECT_EQ(sink_.messages[0].caption, "Mireval");
  }
  // Neither out_ nor the source is reset in the loop, so these two checks cover all the cases at
  // once.
  EXPECT_TRUE(out_.str().empty());
  EXPECT_TRUE(source_.opened.empty());
}

// No arguments run the dialog: without a display one line and the usage status, in a build
// without the dialog its message with the usage, else the dialog's own exit status.
TEST_F(CommandLineTest, NoArgumentsRunTheDialogWhenThereIsADisplay) {
  EXPECT_EQ(Run({}, false), kExitUsage);
  // One line without a break also means that the usage text is not appended here.
  EXPECT_EQ(OnlyMessage().find('\n'), std::string::npos);
  EXPECT_NE(OnlyMessage().find("graphical display"), std::string::npos);
  sink_.messages.clear();
  // A display is there but the callback is empty, which gives a different message from the missing
  // display.
  EXPECT_EQ(Run({}, true), kExitUsage);
  EXPECT_EQ(OnlyMessage(), "The main dialog is not available in this build; use the command "
                           "line.\n\n" + UsageText());
  sink_.messages.clear();
  int dialogRuns = 0;
  CommandLineEnvironment env{sink_, out_, source_, kit_, settings_, false, true,
                             [&] { return ++dialogRuns, 0; }};
  EXPECT_EQ(RunCommandLine({}, env), kExitSuccess);
  EXPECT_EQ(dialogRuns, 1);
  // The display is checked before the dialog is called: with a dialog present but no display the
  // count stays at 1.
  env.hasDisplay = false;
  EXPECT_EQ(RunCommandLine({}, env), kExitUsage);
  EXPECT_EQ(dialogRuns, 1);
}

// Nothing runs, so nothing is written, when a switch stands where a value belongs: the run
// reports the missing value with the switch's own message.
TEST_F(CommandLineTest, SwitchTakenForAValueIsAMissingValue) {
  const std::string in = folder_.file("a.dwg").string();
  const std::string out = folder_.file("o").string();
  const std::string noOutputFile =
      "Please specify the output file:  /OutFile your-output-pdf-file-name\n\n";
  const std::string noType =
      "Please specify the conversion type:  /ConvertType DWG2PDF, DXF2PDF, or ALL2PDF\n\n";
  struct Case {
    Args args;
    std::string message;
  };
  // A conversion type is checked once its switch is given, even for a single file, which needs
  // none. In the last case "/options" is also a switch in its own right, yet the missing output
  // file is what gets reported, not the options dialog.
  const Case cases[] = {
      {{"/InFile", in, "/OutFile", "/Hide"}, noOutputFile},
      {{"/InFile", in, "/OutFile", "-hide"}, noOutputFile},
      {{"/InFile", in, "/OutFile", "--HIDE"}, noOutputFile},
      {{"/InFile", in, "/OutFile", "/InFile", in}, noOutputFile},
      {{"/InFile", "/OutFile", "x.pdf"}, "Please specify the input file or folder.\n\n"},
      {{"/InFolder", "-IncSubFolder", "/OutFolder", out, "/ConvertType", "ALL2PDF"},
       "Please specify the input file or folder.\n\n"},
      {{"/InFolder", in, "/OutFolder", "/ConvertType", "ALL2PDF"},
       "Please specify the output folder:  /OutFolder your-output-folder\n\n"},
      {{"/InFolder", in, "/OutFolder", out, "/ConvertType", "/Hide"}, noType},
      {{"/InFile", in, "/OutFile", "x.pdf", "/ConvertType"}, noType},
      {{"/InFile", in, "/OutFile", "/options"}, noOutputFile},
  };
  // A snapshot of the names directly in the test's folder, compared after all the cases; a PDF or
  // folder made by one of them would show as an extra entry.
  const std::set<fs::path> before = {fs::directory_iterator(folder_.file("")), {}};
  for (const Case& c : cases) {
    sink_.messages.clear();
    EXPECT_EQ(Run(c.args), kExitUsage) << c.args.back();
    EXPECT_EQ(OnlyMessage(), c.message + UsageText()) << c.args.back();
  }
  EXPECT_TRUE(source_.opened.empty());
  EXPECT_TRUE(out_.str().empty());
  EXPECT_EQ((std::set<fs::path>{fs::directory_iterator(folder_.file("")), {}}), before);
}

// An output "file" that is a folder is refused before any folder is made or drawing read.
TEST_F(CommandLineTest, OutputFileThatNamesAFolderIsRefused) {
  const std::string in = folder_.file("a.dwg").string();
  fs::create_directories(folder_.file("existing"));
  fs::create_directory_symlink(folder_.file("existing"), folder_.file("linked"));
  // A path counts as a folder either by its form, with a trailing "/", "/." or "/..", even if
  // nothing exists there yet, or by what is on disk, directly or through a symbolic link.
  for (const std::string& out :
       {folder_.file("newdir").string() + "/", (folder_.file("new") / "deeper").string() + "/",
        folder_.file("existing").string(), folder_.file("newdir").string() + "/.",
        folder_.file("existing").string() + "/..", folder_.file("linked").string()}) {
    sink_.messages.clear();
    EXPECT_EQ(Run({"/InFile", in, "/OutFile", out}), kExitUsage) << out;
    // The status is the usage one, but the message comes without the usage text.
    EXPECT_EQ(OnlyMessage(), "The output file " + out +
                                 " names a folder; please give the name of a PDF file.");
    EXPECT_EQ(sink_.messages[0].kind, MessageKind::Error);
  }
  EXPECT_FALSE(fs::exists(folder_.file("newdir")));
  EXPECT_FALSE(fs::exists(folder_.file("new")));
  EXPECT_TRUE(fs::is_empty(folder_.file("existing")));
  EXPECT_TRUE(source_.opened.empty());
}

// A bad number does not stop the run; it gives a warning, which is shown in spite of "/Hide".
TEST_F(CommandLineTest, SettingsThatAreNoNumbersAreReportedAndTakeTheirDefault) {
  WriteSettings("PaperSizeID=A0\nOutputLayout=0\n");
  const fs::path out = folder_.file("plan.pdf");
  EXPECT_EQ(Run({"/InFile", folder_.file("a.dwg").string(), "/OutFile", out.string(), "/Hide"}),
            kExitSuccess);
  EXPECT_EQ(OnlyMessage(), "The setting PaperSizeID=A0 is not a number; the default 8 is used.");
  EXPECT_EQ(sink_.messages[0].kind, MessageKind::Warning);
  // The default 8 is A4 upright. Paper 9 gives the same sheet on its side, 841.837 x 595.238, so
  // the page size tells the two apart.
  EXPECT_EQ(pdftest::PdfInfo(out)["Page size"], "595.238 x 841.837 pts (A4)");
}

TEST_F(CommandLineTest, LayoutNameTheDrawingLacksGivesModelSpaceWithAWarning) {
  WriteSettings("OutputLayout=2\nOutputLayoutName=Sheet 9\n");
  const fs::path out = folder_.file("plan.pdf");
  const std::string in = folder_.file("a.dwg").string();
  EXPECT_EQ(Run({"/InFile", in, "/OutFile", out.string()}), kExitSuccess);
  EXPECT_EQ(OnlyMessage(), in + ": the drawing has no layout named \"Sheet 9\"; the model space "
                                "is converted instead.");
  EXPECT_EQ(sink_.messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(pdftest::PdfInfo(out)["Pages"], "1");

  // The drawing's layout is "Layout1", so finding it as "layout1" without a warning shows that
  // layout names match in any letter case. The changed file takes effect because the second run
  // loads the settings again.
  sink_.messages.clear();
  WriteSettings("OutputLayout=2\nOutputLayoutName=layout1\n");
  EXPECT_EQ(Run({"/InFile", in, "/OutFile", out.string()}), kExitSuccess);
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(CommandLineTest, UsageTextHelpAndOptions) {
  const std::string& usage = UsageText();
  // With a start position of 0, rfind can match only at the beginning, so a result of 0 means
  // "starts with".
  EXPECT_EQ(usage.rfind("Command Line Usage:\n\n* Set options\nmireval /options\n\n\n", 0), 0u);
  EXPECT_NE(usage.find("  /IncSubFolder\tInclude subdirectories.\n"), std::string::npos);
  EXPECT_NE(usage.find("\t\tDXF2PDF\t\tConvert DXF to PDF\n"), std::string::npos);
  EXPECT_EQ(usage.back(), 'r');  // "... /IncSubFolder" ends it without a line break

  // Help comes before the other checks: "/InFile" without an output would otherwise be a usage
  // error. The text was asked for, so it goes to the output stream and not to the message sink.
  EXPECT_EQ(Run({"/?", "/InFile", "a.dwg"}), kExitSuccess);
  EXPECT_EQ(out_.str(), usage + "\n");
  EXPECT_TRUE(sink_.messages.empty());

  EXPECT_EQ(Run({"/options"}), kExitUsage);
  EXPECT_NE(OnlyMessage().find("The options dialog needs a graphical display"),
            std::string::npos);
  sink_.messages.clear();
  EXPECT_EQ(Run({"-Options"}, true), kExitUsage);
  EXPECT_EQ(OnlyMessage(), "The options dialog is not available in this build.");
}

// "/options" loads the user's settings for the dialog and saves the options only after OK;
// either way the run succeeds.
TEST_F(CommandLineTest, OptionsRunSavesOnlyAfterOk) {
  WriteSettings("PaperSizeID=3\nOutputFolder=/keep\n");
  const fs::path file = folder_.file("config") / "TolvanSoftware" / "Mireval.ini";
  const auto fileText = [&] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = fileText();
  // Cancel has to come first: the run after OK writes paper 9 to the file, and both passes expect
  // the dialog to see 3. The second pass sees 3 although the first left 9 in settings_, because
  // each run loads the file afresh.
  for (const bool ok : {false, true}) {
    // Starts at a value the file does not hold, so a dialog that was never called fails the check
    // below.
    int32_t shownPaper = -1;
    CommandLineEnvironment env{sink_, out_, source_, kit_, settings_, false, true, {},
                               [&] {
                                 settings_.GetPaperSizeId(shownPaper);
                                 settings_.SetPaperSizeId(9);
                                 return ok;
                               }};
    EXPECT_EQ(RunCommandLine({"/options"}, env), kExitSuccess);
    EXPECT_EQ(shownPaper, 3);
    if (!ok) EXPECT_EQ(fileText(), before);
  }
  const std::string after = fileText();
  EXPECT_NE(after.find("PaperSizeID=9\n"), std::string::npos);
  EXPECT_NE(after.find("OutputFolder=/keep\n"), std::string::npos);
  // The file had no such key before, so saving writes more than the settings that were already in
  // it or were changed.
  EXPECT_NE(after.find("PDFKeywords="), std::string::npos);
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(CommandLineTest, SingleFileRunUsesTheSavedSettings) {
  WriteSettings("OutputLayout=0\nOutputPDFFileOpt=1\n");
  // The folder does not exist yet; the run makes it. The drawing is not on disk at all, since the
  // fake source answers by file name.
  const fs::path out = folder_.file("new folder") / "plan.pdf";
  EXPECT_EQ(Run({"/InFile", folder_.file("a.dwg").string(), "/OutFile", out.string()}),
            kExitSuccess);
  EXPECT_EQ(out_.str(), "Converting a.dwg ... Completed\n");
  pdftest::ExpectQpdfClean(out);
  EXPECT_EQ(pdftest::PdfInfo(out)["Pages"], "1");
  // Combined output is set, yet a PDF made from a single input file gets no bookmarks.
  EXPECT_EQ(pdftest::OutlineTree(out), "");
}

TEST_F(CommandLineTest, FolderRunReportsEveryDrawingAndFailsWhenOneFails) {
  const fs::path in = folder_.file("in");
  fs::create_directories(in / "sub");
  // These files must exist, because a folder run finds its drawings by listing the disk. The text
  // file is not counted, hence 3 files and not 4.
  for (const char* name : {"a.dwg", "sub/b.dxf", "sub/c.dwg", "notes.txt"})
    std::ofstream(in / name) << "x";
  const fs::path out = folder_.file("out");
  const Args args = {"/InFolder", in.string(), "/OutFolder", out.string(), "/ConvertType",
                     "all2pdf", "/IncSubFolder"};
  EXPECT_EQ(Run(args), kExitFailure);
  // Progress lines give the bare file name; the list of failures gives the path from the input
  // folder, which tells apart drawings of the same name in different subfolders.
  EXPECT_EQ(out_.str(),
            "Verifying input and output... 3 files\nConverting a.dwg ... Completed\n"
            "Converting b.dxf ... Completed\nConverting c.dwg ... Invalid file\n"
            "Failed:\n  sub/c.dwg: Invalid file: the drawing cannot be read. Open it in your CAD program, "
            "let it repair the drawing (audit or recover), save it and convert it again.\n"
            "2 converted (0 with warnings), 1 failed, 0 not reached; PDFs in " + out.string() +
                "\n");
  // The output repeats the input's subfolders, and the failed drawing leaves no PDF.
  EXPECT_TRUE(fs::exists(out / "a.pdf"));
  EXPECT_TRUE(fs::exists(out / "sub" / "b.pdf"));
  EXPECT_FALSE(fs::exists(out / "sub" / "c.pdf"));
  EXPECT_EQ(sink_.messages.size(), 1u);

  out_.str("");
  sink_.messages.clear();
  // The source can now read c.dwg, so it is no longer a reason for failure. With "/Hide" and no
  // failure, the progress lines, the file count and the summary are all left out.
  source_.drawings["c.dwg"] = {};
  EXPECT_EQ(Run({"/InFolder", in.string(), "/OutFolder", out.string(), "/ConvertType", "DWG2PDF",
                 "/Hide"}),
            kExitSuccess);
  EXPECT_TRUE(out_.str().empty());
  EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(CommandLineTest, OutputFileThatIsTheInputIsRefused) {
  const fs::path input = folder_.file("a.dwg");
  std::ofstream(input) << "drawing";
  fs::create_directories(folder_.file("sub"));
  fs::create_symlink(input, folder_.file("link.pdf"));
  // Neither path is spelled like the input: one goes through "sub/..", which needs that folder to
  // exist, the other is a link to it. The check therefore has to compare the files and not the
  // path texts.
  for (const fs::path& out : {folder_.file("sub") / ".." / "a.dwg", folder_.file("link.pdf")}) {
    sink_.messages.clear();
    EXPECT_EQ(Run({"/InFile", input.string(), "/OutFile", out.string()}), kExitUsage) << out;
    EXPECT_NE(OnlyMessage().find("is the input file"), std::string::npos) << out;
  }
  // The drawing still has its content, so the refusal came before the output was opened for
  // writing.
  EXPECT_EQ(converttest::FileText(input), "drawing");
  EXPECT_TRUE(source_.opened.empty());
}

// The switches are in order and the folder is what is wrong, so the status is failure and not
// usage.
TEST_F(CommandLineTest, MissingInputFolderFails) {
  EXPECT_EQ(Run({"/InFolder", folder_.file("none").string(), "/OutFolder",
                 folder_.file("o").string(), "/ConvertType", "ALL2PDF"}),
            kExitFailure);
  EXPECT_NE(OnlyMessage().find("does not exist"), std::string::npos);
}

}  // namespace

namespace {

// A folder of four drawings below in: a.dwg and b.dxf convert, sub/c.dwg is no drawing and
// sub/d.dwg has a layout that cannot be drawn.
fs::path MakeBatch(const fs::path& in, converttest::FakeSource& source) {
  // Expects a.dwg and b.dxf to be in source already, as the fixture's constructor puts them; only
  // d.dwg is added here, and c.dwg stays unknown on purpose. Returning in lets a caller create and
  // name the folder in one statement.
  fs::create_directories(in / "sub");
  for (const char* name : {"a.dwg", "b.dxf", "sub/c.dwg", "sub/d.dwg"}) std::ofstream(in / name) << "x";
  source.drawings["d.dwg"] = {"Broken"};
  source.undrawable = {"Broken"};
  return in;
}

Args BatchArgs(const fs::path& in, const fs::path& out) {
  return {"/InFolder", in.string(), "/OutFolder", out.string(), "/ConvertType", "all2pdf",
          "/IncSubFolder"};
}

}  // namespace

// A folder batch ends with the drawings that failed, named from the input folder with their
// reasons, the warnings of the drawings that converted with warnings, and one summary line that counts the drawings and says where the PDFs are.
TEST_F(CommandLineTest, FolderBatchEndsWithItsFailuresAndASummary) {
  WriteSettings("OutputLayout=2\nOutputLayoutName=Layout1\n");  // b.dxf lacks it: a warning
  const fs::path in = MakeBatch(folder_.file("in"), source_);
  const fs::path out = folder_.file("out");
  EXPECT_EQ(Run(BatchArgs(in, out)), kExitFailure);
  // A drawing with warnings counts as converted, so 2 converted and 2 failed make up the 4 files,
  // with b.dxf among the converted. Its progress line is a plain "Completed"; the warning appears
  // only at the end.
  EXPECT_EQ(out_.str(),
            "Verifying input and output... 4 files\nConverting a.dwg ... Completed\n"
            "Converting b.dxf ... Completed\nConverting c.dwg ... Invalid file\n"
            "Converting d.dwg ... Failed\n"
            "Failed:\n  sub/c.dwg: Invalid file: the drawing cannot be read. Open it in your CAD program, "
            "let it repair the drawing (audit or recover), save it and convert it again.\n"
            "  sub/d.dwg: Failed: the layout \"Broken\" could not be drawn, so its page is "
            "empty. Open the drawing in your CAD program, let it repair the drawing (audit or "
            "recover), save it and convert it again.\n"
            "Completed with warnings:\n"
            "  b.dxf: the drawing has no layout named \"Layout1\"; the model space is converted "
            "instead.\n"
            "2 converted (1 with warnings), 2 failed, 0 not reached; PDFs in " + out.string() +
                "\n");
}

// With all drawings in one PDF, the summary names the PDF the run wrote.
TEST_F(CommandLineTest, CombinedBatchNamesThePdfWritten) {
  WriteSettings("OutputPDFFileOpt=1\n");
  const fs::path in = MakeBatch(folder_.file("in"), source_);
  const fs::path out = folder_.file("out");
  // Two failed drawings make the status a failure although the PDF with the other two is written.
  EXPECT_EQ(Run(BatchArgs(in, out)), kExitFailure);
  std::vector<fs::path> pdfs;
  // The run picks the file name itself, so the test takes it from the folder; the count also shows
  // that nothing else was left there.
  for (const auto& entry : fs::directory_iterator(out)) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_TRUE(out_.str().ends_with(
      "\n2 converted (0 with warnings), 2 failed, 0 not reached; PDF written: " +
      pdfs[0].string() + "\n"))
      << out_.str();
}

// A drawing source that asks the run to stop while it opens one drawing, as Ctrl+C would.
class StoppingSource : public converttest::FakeSource {
 public:
  std::string stopAt;
  bool Open(const std::filesystem::path& path, std::string& reason) override {
    // The flag is set before the drawing is opened, and opening goes on as usual. The run thus
    // notices the stop while it is busy with this drawing, which counts as failed and not as
    // unreached.
    if (path.filename() == stopAt) StopRequested().store(true);
    return FakeSource::Open(path, reason);
  }
};

// A batch stopped halfway names the drawings it did not reach.
TEST_F(CommandLineTest, StoppedBatchNamesTheDrawingsNotReached) {
  StoppingSource source;
  // The copy has to come before MakeBatch, which adds d.dwg to this source; copying afterwards
  // would drop it again.
  source.drawings = source_.drawings;
  const fs::path in = MakeBatch(folder_.file("in"), source);
  source.stopAt = "b.dxf";
  const fs::path out = folder_.file("out");
  CommandLineEnvironment env{sink_, out_, source, kit_, settings_, false, false, {}, {}};
  const int status = RunCommandLine(BatchArgs(in, out), env);
  // The flag is shared by the whole process. Left set, it would stop the runs of later tests too,
  // so it is cleared before anything is checked.
  StopRequested().store(false);
  EXPECT_EQ(status, kExitFailure);
  // The four drawings split into a.dwg converted, b.dxf failed, and sub/c.dwg and sub/d.dwg not
  // reached: 1 + 1 + 2. The last two would have failed if tried, but are not counted as failures.
  EXPECT_TRUE(out_.str().ends_with(
      "Converting b.dxf ... Failed\n"
      "Failed:\n  b.dxf: Can't write file " + (out / "b.pdf").string() +
      ": the conversion was stopped\n"
      "Not reached (the run was stopped):\n  sub/c.dwg\n  sub/d.dwg\n"
      "1 converted (0 with warnings), 1 failed, 2 not reached; PDFs in " + out.string() + "\n"))
      << out_.str();
}
