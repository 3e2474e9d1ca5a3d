// Folder runs of the program on small trees: where the output folder lies, drawings that
// would share one PDF, and folders that cannot be read.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

// Drawings that name no font the converter cannot find: each converts without a warning.
const fs::path kDwg = programtest::kDrawings / "dwg" / "r2000-polyline.dwg";
const fs::path kDxf = programtest::kDrawings / "dxf" / "Minimal_DXF_AC1009.dxf";

struct FolderRun {
  int exitCode = -1;
  std::string output, errors;  // standard output; the messages on standard error
};

// Runs the program with standard error kept in errorFile. As root the run goes without the
// right to pass over file permissions, so a folder of mode 000 is unreadable to it as it is
// to any other user.
FolderRun RunKeepingErrors(const std::vector<std::string>& args, const fs::path& errorFile) {
  std::vector<std::string> command = {"sh", "-c", "exec \"$@\" 2>\"$0\"", errorFile.string()};
  if (::geteuid() == 0)
    command.insert(command.end(), {"setpriv", "--bounding-set", "-dac_override,-dac_read_search"});
  command.insert(command.end(), {"timeout", "-k", "10", "600", programtest::kProgram.string()});
  command.insert(command.end(), args.begin(), args.end());
  const pdftest::ToolResult run = pdftest::RunTool(command);
  return {run.exitCode, run.output, programtest::MessageLines(pdftest::ReadFile(errorFile))};
}

// text with every '@' replaced by root.
std::string Placed(std::string text, const fs::path& root) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
    text.replace(at, 1, root.string());
  return text;
}

using FolderRunTest = programtest::ProgramRunTest;

TEST_F(FolderRunTest, FolderRunsEndAsTheUserExpects) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, fs::path>> drawings;  // name below the test folder, copy of
    std::vector<const char*> otherFiles;                     // empty files (an earlier run's PDFs)
    std::vector<const char*> locked;                         // folders made unreadable (mode 000)
    std::vector<const char*> args;                           // '@' stands for the test folder
    int exitCode;
    const char* output;  // '@' stands for the test folder
    const char* errors;
    std::vector<const char*> present, absent;  // below the test folder
  };
  const Case cases[] = {
      {"output folder inside the input folder",
       {{"d/one.dwg", kDwg}},
       {},
       {},
       {"/InFolder", "@/d", "/OutFolder", "@/d/pdf", "/ConvertType", "ALL2PDF", "/IncSubFolder"},
       0,
       "Verifying input and output... 1 files\nConverting one.dwg ... Completed\n"
       "1 converted (0 with warnings), 0 failed, 0 not reached; PDFs in @/d/pdf\n",
       "",
       {"d/pdf/one.pdf"},
       {"d/pdf/pdf"}},
      {"an earlier run's output is not mirrored, nor is a folder without drawings",
       {{"d/one.dwg", kDwg}, {"d/sub/two.dxf", kDxf}},
       {"d/pdf/one.pdf", "d/pdf/sub/two.pdf", "d/empty/notes.txt"},
       {},
       {"/InFolder", "@/d", "/OutFolder", "@/d/again", "/ConvertType", "ALL2PDF", "/IncSubFolder"},
       0,
       "Verifying input and output... 2 files\nConverting one.dwg ... Completed\n"
       "Converting two.dxf ... Completed\n"
       "2 converted (0 with warnings), 0 failed, 0 not reached; PDFs in @/d/again\n",
       "",
       {"d/again/one.pdf", "d/again/sub/two.pdf"},
       {"d/again/pdf", "d/again/again", "d/again/empty"}},
      {"two drawings that would share one PDF",
       {{"d/a.dwg", kDwg}, {"d/a.dxf", kDxf}},
       {},
       {},
       {"/InFolder", "@/d", "/OutFolder", "@/out", "/ConvertType", "ALL2PDF"},
       0,
       "Verifying input and output... 2 files\n"
       "a.dxf is written as @/out/a_2.pdf, since a.dwg is written as @/out/a.pdf\n"
       "Converting a.dwg ... Completed\nConverting a.dxf ... Completed\n"
       "2 converted (0 with warnings), 0 failed, 0 not reached; PDFs in @/out\n",
       "",
       {"out/a.pdf", "out/a_2.pdf"},
       {}},
      {"the same, hidden",
       {{"d/a.dwg", kDwg}, {"d/a.dxf", kDxf}},
       {},
       {},
       {"/InFolder", "@/d", "/OutFolder", "@/out", "/ConvertType", "ALL2PDF", "/Hide"},
       0,
       "",
       "",
       {"out/a.pdf", "out/a_2.pdf"},
       {}},
      {"drawings only in subfolders, without /IncSubFolder",
       {{"d/sub/one.dwg", kDwg}, {"d/sub/deeper/two.dxf", kDxf}},
       {},
       {},
       {"/InFolder", "@/d", "/OutFolder", "@/out", "/ConvertType", "ALL2PDF"},
       0,
       "Verifying input and output... 0 files\n"
       "0 converted (0 with warnings), 0 failed, 0 not reached; no PDF written\n",
       "Mireval: The folder @/d holds no drawings of its own; its subfolders hold 2 drawings, "
       "which /IncSubFolder converts.\n",
       {},
       {"out/sub"}},
      {"a subfolder that cannot be read",
       {{"d/ok.dxf", kDxf}, {"d/locked/in.dwg", kDwg}},
       {},
       {"d/locked"},
       {"/InFolder", "@/d", "/OutFolder", "@/out", "/ConvertType", "ALL2PDF", "/IncSubFolder"},
       1,
       "Verifying input and output... 1 files\nConverting ok.dxf ... Completed\n"
       "1 converted (0 with warnings), 0 failed, 0 not reached; PDFs in @/out\n",
       "Mireval: Cannot read the folder @/d/locked: Permission denied; its drawings are not "
       "converted.\n",
       {"out/ok.pdf"},
       {"out/locked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pdftest::TempFolder folder;
    const fs::path root = folder.file("t");
    for (const auto& [name, source] : c.drawings) {
      fs::create_directories((root / name).parent_path());
      fs::copy_file(source, root / name);
    }
    for (const char* name : c.otherFiles) {
      fs::create_directories((root / name).parent_path());
      std::ofstream(root / name) << "earlier";
    }
    for (const char* name : c.locked) fs::permissions(root / name, fs::perms::none);
    std::vector<std::string> args;
    for (const char* arg : c.args) args.push_back(Placed(arg, root));

    const FolderRun run = RunKeepingErrors(args, folder.file("errors"));
    for (const char* name : c.locked) fs::permissions(root / name, fs::perms::owner_all);

    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, Placed(c.output, root));
    EXPECT_EQ(run.errors, Placed(c.errors, root));
    for (const char* name : c.present) {
      EXPECT_TRUE(fs::is_regular_file(root / name)) << name;
      pdftest::ExpectQpdfClean(root / name);
    }
    for (const char* name : c.absent) EXPECT_FALSE(fs::exists(root / name)) << name;
  }
}

// A drawing's PDF is the same bytes whatever the folder run converted before it: pairs of
// text drawings that draw many of the same glyphs, in either order (the run takes the files
// by name, so "1-" goes first), each held to the PDF of a run of the second drawing alone.
TEST_F(FolderRunTest, ADrawingsPdfDoesNotDependOnTheDrawingsBeforeIt) {
  const fs::path dwg = programtest::kDrawings / "dwg", dxf = programtest::kDrawings / "dxf";
  const std::pair<fs::path, fs::path> pairs[] = {
      {dwg / "r2000-text.dwg", dxf / "sample_AC1015_ascii.dxf"},
      {dxf / "sample_AC1015_ascii.dxf", dwg / "r2000-text.dwg"},
      {dwg / "r2010-text.dwg", dxf / "sample_AC1018_ascii.dxf"},
      {dxf / "sample_AC1018_ascii.dxf", dwg / "r2010-text.dwg"},
  };
  // The PDF of the drawing "2-<name of second>" of a folder run of first (when not empty)
  // and second.
  const auto secondPdf = [&](const fs::path& first, const fs::path& second, const fs::path& root) {
    const std::string name = "2-" + second.filename().string();
    fs::create_directories(root / "in");
    if (!first.empty()) fs::copy_file(first, root / "in" / ("1-" + first.filename().string()));
    fs::copy_file(second, root / "in" / name);
    const auto run = programtest::RunProgram({"/InFolder", (root / "in").string(), "/OutFolder",
                                              (root / "out").string(), "/ConvertType", "ALL2PDF",
                                              "/Hide"});
    EXPECT_EQ(run.exitCode, 0);
    return pdftest::ReadFile(root / "out" / fs::path(name).replace_extension(".pdf"));
  };
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(first.filename().string() + " then " + second.filename().string());
    const std::string alone = secondPdf({}, second, folder_.file("alone"));
    ASSERT_FALSE(alone.empty());
    EXPECT_TRUE(secondPdf(first, second, folder_.file("after")) == alone)
        << "the PDF differs from the drawing's own run";
    fs::remove_all(folder_.file("alone"));
    fs::remove_all(folder_.file("after"));
  }
}

}  // namespace
