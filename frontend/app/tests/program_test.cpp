// The program itself on the real drawings: run as a child process with a time limit.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/command_line.h"
#include "frontend/app/program_main.h"
#include "frontend/app/tests/program_run.h"
#include "frontend/convert/pdf_document.h"
#include "frontend/platform/ascii_case.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_scratch.h"

namespace {

namespace fs = std::filesystem;

using programtest::kDrawings;
using programtest::RunProgram;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using ProgramTest = programtest::ProgramRunTest;

// A DWG 2004 drawing the toolkit refuses is re-saved by the drawing kit and converted.
TEST_F(ProgramTest, NewerDrawingIsConvertedThroughTheKitsResave) {
  const fs::path out = folder_.file("x.pdf");
  const auto run = RunProgram({"/InFile", (kDrawings / "dwg" / "r2004-sample.dwg").string(),
                               "/OutFile", out.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "Converting r2004-sample.dwg ... Completed\n");
  EXPECT_TRUE(fs::is_regular_file(out));
  fs::remove(out);

  const auto hidden = RunProgram({"-infile", (kDrawings / "dwg" / "r2004-sample.dwg").string(),
                                  "-outfile", out.string(), "-hide"});
  EXPECT_EQ(hidden.exitCode, 0) << hidden.errors;
  EXPECT_EQ(hidden.output, "");
  EXPECT_TRUE(fs::is_regular_file(out));
}

// The 2004, 2007 and 2010 saves of the sample keep the models of their two solids and region
// in the re-saved copy: the conversion warns of none.
TEST_F(ProgramTest, ResavedDrawingsKeepTheirSolidsAndWarnOfNone) {
  for (const char* name : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(name);
    const fs::path drawing = kDrawings / "dwg" / name;
    const fs::path out = folder_.file("solids.pdf");
    const auto run = RunProgram({"/InFile", drawing.string(), "/OutFile", out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> told;
    for (const std::string& line : Lines(programtest::MessageLines(run.errors)))
      if (line.find("its solid model") != std::string::npos) told.push_back(line);
    EXPECT_EQ(told, std::vector<std::string>{}) << run.errors;
    fs::remove(out);
  }
}

// A drawing of more classes than a DWG numbers (500 to 32767), named as a DWG, has a DWG for
// its kit copy, which cannot be made: its solids of a newer format are left out, the warning
// says so in the kit's own words, and the solids' own warnings follow. Named as a DXF, its copy
// is an R2000 DXF, which lists every class: the solids are drawn from it, with only the sun an
// R2000 DXF has no record for told left out, as nothing the page needs.
TEST_F(ProgramTest, SolidsLeftOutForAKitThatCannotSaveTheirClassesSayWhy) {
  std::ifstream in(kDrawings / "dxf" / "3dsolids.dxf", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t classes = text.find("CLASSES\n");
  ASSERT_NE(classes, std::string::npos);
  std::string extra;
  for (int i = 0; i < 32269; ++i)
    extra += "  0\nCLASS\n  1\nEXCLASS" + std::to_string(i) + "\n  2\nExClass" + std::to_string(i) +
             "\n  3\nExApp\n 90\n0\n280\n0\n281\n0\n";
  const std::string manyClasses = text.substr(0, classes + 8) + extra + text.substr(classes + 8);
  const fs::path dwg = folder_.file("many-classes.dwg");
  std::ofstream(dwg, std::ios::binary) << manyClasses;
  const auto run = RunProgram({"/InFile", dwg.string(), "/OutFile", folder_.file("many.pdf").string()});
  const std::string& messages = run.errors;
  EXPECT_NE(messages.find(": the solids of a newer format were left out: the copy of the drawing this program "
                          "draws them from could not be made."),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("\nDetails: the copy that keeps the solids of a newer format could not be made: "
                          "Too many classes for a DWG file"),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("Details: 3DSOLID 99: its SAT version 700 is not supported"), std::string::npos) << messages;

  const fs::path dxf = folder_.file("many-classes.dxf");
  std::ofstream(dxf, std::ios::binary) << manyClasses;
  const auto fromDxf = RunProgram({"/InFile", dxf.string(), "/OutFile", folder_.file("many-dxf.pdf").string()});
  EXPECT_EQ(fromDxf.exitCode, 0) << fromDxf.errors;
  std::vector<std::string> details;
  for (const std::string& line : Lines(fromDxf.errors))
    if (line.rfind("Details: ", 0) == 0) details.push_back(line);
  // The drawing's settings the copy has no place for are told beside the sun.
  EXPECT_EQ(details, (std::vector<std::string>{
                         "Details: 3 header variables saved without their values: a file of this version has no "
                         "place for SOLIDHIST, STEPSPERSEC, STEPSIZE, and a reader takes their defaults",
                         "Details: SUN 23 left out: a file of this version has no record of its class"}))
      << fromDxf.errors;
  EXPECT_NE(fromDxf.errors.find(": something the drawing keeps for other programs has no place in the copy this "
                                "program draws from and was left out of it. It is not drawn: the page needs nothing "
                                "done.\n"),
            std::string::npos)
      << fromDxf.errors;
}

TEST_F(ProgramTest, UsageErrorExitsWithTwo) {
  EXPECT_EQ(RunProgram({"/InFile", "a.dwg"}).exitCode, 2);
  EXPECT_EQ(RunProgram({}).exitCode, 2);
  const auto help = RunProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Command Line Usage:", 0), 0u);
}

// The dialogs are a program beside mireval, started in its place: without it, asking for a
// dialog says why it cannot be had and fails, with the main dialog and the options alike.
TEST_F(ProgramTest, ADialogWithoutTheDialogProgramBesideItFails) {
  const fs::path alone = folder_.file("alone") / "mireval";
  fs::create_directories(alone.parent_path());
  fs::copy_file(programtest::kProgram, alone);
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"/options"}}) {
    std::vector<std::string> command = {"env", "DISPLAY=:99", alone.string()};
    command.insert(command.end(), args.begin(), args.end());
    const pdftest::ToolResult run = pdftest::RunTool(command);
    EXPECT_EQ(run.exitCode, 1) << (args.empty() ? "main dialog" : "options");
    EXPECT_EQ(programtest::MessageLines(run.errors),
              "Mireval: The dialogs cannot be started: " + (alone.parent_path() / "mireval-dialogs").string() +
                  ": No such file or directory\n");
  }
}

// A switch where a value belongs, or an output "file" that is a folder, is a usage error that
// writes nothing: not a PDF named after the switch, not a folder for it.
TEST_F(ProgramTest, OutputThatIsASwitchOrAFolderWritesNothing) {
  const std::string in = (kDrawings / "dxf" / "ASCII_R12.dxf").string();
  const fs::path work = folder_.file("work");
  fs::create_directories(work / "existing");
  const std::vector<std::string> outputs[] = {
      {"/OutFile", "/Hide"}, {"/OutFile", "-hide"},   {"/OutFile", "--HIDE"},
      {"/OutFile", "-Hide", "/Hide"}, {"/OutFile", "newdir/"}, {"/OutFile", "existing"},
      {"/OutFile", "existing/"},  {"/OutFile", (work / "made").string() + "/"},
  };
  for (const auto& output : outputs) {
    std::vector<std::string> args = {"/InFile", in};
    args.insert(args.end(), output.begin(), output.end());
    const auto run = programtest::RunProgramIn(work, args);
    EXPECT_EQ(run.exitCode, 2) << output[1];
    EXPECT_EQ(run.output, "") << output[1];
  }
  const auto noInput = programtest::RunProgramIn(work, {"/InFile", "/OutFile", "x.pdf"});
  EXPECT_EQ(noInput.exitCode, 2);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(work), {}),
            std::vector<fs::path>{work / "existing"});
  EXPECT_TRUE(fs::is_empty(work / "existing"));
  EXPECT_FALSE(fs::exists("/Hide"));

  // A real path beginning with '/' is a value.
  const fs::path out = work / "new" / "plan.pdf";
  const auto run = programtest::RunProgramIn(work, {"/InFile", in, "/OutFile", out.string(), "/Hide"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  ASSERT_TRUE(fs::exists(out));
  pdftest::ExpectQpdfClean(out);
}

TEST_F(ProgramTest, FolderOfRealDrawingsIsWalkedAndMirrored) {
  std::size_t drawings = 0;
  std::vector<fs::path> folders;
  for (const auto& entry : fs::recursive_directory_iterator(kDrawings)) {
    if (entry.is_directory()) folders.push_back(fs::relative(entry.path(), kDrawings));
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (EndsWithNoCase(name, ".dwg") || EndsWithNoCase(name, ".dxf")))
      ++drawings;
  }
  const fs::path out = folder_.file("o");
  const auto run = RunProgram({"/InFolder", kDrawings.string(), "/OutFolder", out.string(),
                               "/ConvertType", "ALL2PDF", "/IncSubFolder"});
  ASSERT_NE(run.exitCode, 124) << "the run did not end in time";
  // The progress lines, then the failed drawings and those with warnings, if any, and the
  // summary line.
  std::vector<std::string> lines = Lines(run.output);
  ASSERT_GE(lines.size(), drawings + 2) << run.output;
  const std::vector<std::string> end(lines.begin() + static_cast<std::ptrdiff_t>(drawings) + 1,
                                     lines.end());
  lines.resize(drawings + 1);
  EXPECT_EQ(lines[0], "Verifying input and output... " + std::to_string(drawings) + " files");
  bool anyFailed = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("Converting ", 0), 0u) << lines[i];
    const bool completed = lines[i].ends_with(" ... Completed");
    EXPECT_TRUE(completed || lines[i].ends_with(" ... Failed") ||
                lines[i].ends_with(" ... Invalid file") || lines[i].ends_with(" ... Not supported"))
        << lines[i];
    anyFailed = anyFailed || !completed;
  }
  EXPECT_EQ(run.exitCode, anyFailed ? 1 : 0);
  for (const fs::path& folder : folders) EXPECT_TRUE(fs::is_directory(out / folder)) << folder;
  std::vector<std::string> pdfs;  // file names of the PDFs written, in any folder
  for (const auto& entry : fs::recursive_directory_iterator(out))
    if (entry.is_regular_file()) {
      pdftest::ExpectQpdfClean(entry.path());
      pdfs.push_back(entry.path().filename().string());
    }
  // A drawing that completed left its PDF, one that could not be read left none, one that
  // was read but failed (nothing could be drawn) keeps its pages (the drawings' file names
  // differ across the folders, so the name tells the drawing).
  std::size_t completedCount = 0, keptCount = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t dots = line.rfind(" ... ");
    if (!line.starts_with("Converting ") || dots == std::string::npos) continue;
    const std::string drawing = line.substr(11, dots - 11);
    const bool completed = line.ends_with(" ... Completed");
    const bool kept = completed || line.ends_with(" ... Failed");
    completedCount += completed ? 1 : 0;
    keptCount += kept ? 1 : 0;
    const std::string pdf = fs::path(drawing).stem().string() + ".pdf";
    EXPECT_EQ(std::count(pdfs.begin(), pdfs.end(), pdf), kept ? 1 : 0) << line;
  }
  EXPECT_EQ(pdfs.size(), keptCount);
  const std::size_t failedCount = drawings - completedCount;
  // The failures (a heading and a line each), the warnings of the drawings that converted with
  // warnings (a heading and a line each), then the summary.
  const std::size_t failedLines = failedCount == 0 ? 0 : failedCount + 1;
  ASSERT_GE(end.size(), failedLines + 1) << run.output;
  if (failedLines > 0) EXPECT_EQ(end[0], "Failed:");
  if (end.size() > failedLines + 1) EXPECT_EQ(end[failedLines], "Completed with warnings:") << run.output;
  EXPECT_EQ(end.back().rfind(std::to_string(completedCount) + " converted (", 0), 0u) << end.back();
  EXPECT_TRUE(end.back().ends_with("), " + std::to_string(failedCount) +
                                   " failed, 0 not reached; PDFs in " + out.string()))
      << end.back();
  // The drawings before R13 (R2.6 to R11) go through the toolkit's own reader for them.
  for (const char* drawing : {"r2.6-entities.dwg", "r9-entities.dwg", "r10-entities.dwg",
                              "r11-entities-2d.dwg", "r11-entities-3d.dwg"})
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Converting " + std::string(drawing) + " ... Completed"),
              lines.end())
        << drawing;
}

// Memory running out in a run: the run fails with one line and leaves no part of a PDF.
class LineSink : public MessageSink {
 public:
  void Show(MessageKind, std::string_view, std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

TEST(RunGuardingMemory, MemoryRunningOutFailsTheRunAndLeavesNoPartOfTheDocument) {
  std::string made = testScratchPath("memory_guard_XXXXXX");
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const fs::path folder = made;
  LineSink sink;
  const int status = RunGuardingMemory(sink, [&] {
    OutputDocument document;
    EXPECT_TRUE(document.Open(folder / "out.pdf", RunSetup{}, sink));
    PdfPageSetup page;
    page.width = page.height = 100;
    document.BeginPage(page);
    throw std::bad_alloc();
    return kExitSuccess;
  });
  EXPECT_EQ(status, kExitFailure);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"The conversion stopped: out of memory."}));
  EXPECT_TRUE(fs::is_empty(folder)) << fs::directory_iterator(folder)->path();
  fs::remove_all(folder);
}

}  // namespace
