// The program itself on the real drawings: run as a child process with a time limit.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/platform/ascii_case.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(MIREVAL_BIN_DIR) / "mireval";
const fs::path kDrawings = MIREVAL_DRAWINGS_DIR;

// Runs the program with args under a time limit of its own; standard output is kept.
pdftest::ToolResult RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), {"timeout", "-k", "10", "600", kProgram.string()});
  return pdftest::RunTool(args);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1);
    ASSERT_TRUE(fs::exists(kProgram));
  }
  pdftest::TempFolder folder_;
};

TEST_F(ProgramTest, NewerDrawingEndsAsInvalidFileWithoutPdf) {
  const fs::path out = folder_.file("x.pdf");
  const auto run = RunProgram({"/InFile", (kDrawings / "dwg" / "r2004-sample.dwg").string(),
                               "/OutFile", out.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "Converting r2004-sample.dwg ... Invalid file\n");
  EXPECT_FALSE(fs::exists(out));

  const auto hidden = RunProgram({"-infile", (kDrawings / "dwg" / "r2004-sample.dwg").string(),
                                  "-outfile", out.string(), "-hide"});
  EXPECT_EQ(hidden.exitCode, 1);
  EXPECT_EQ(hidden.output, "");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ProgramTest, UsageErrorExitsWithTwo) {
  EXPECT_EQ(RunProgram({"/InFile", "a.dwg"}).exitCode, 2);
  EXPECT_EQ(RunProgram({}).exitCode, 2);
  const auto help = RunProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Command Line Usage:", 0), 0u);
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
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), drawings + 1) << run.output;
  EXPECT_EQ(lines[0], "Verifying input and output... " + std::to_string(drawings) + " files");
  bool anyFailed = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("Converting ", 0), 0u) << lines[i];
    const bool completed = lines[i].ends_with(" ... Completed");
    EXPECT_TRUE(completed || lines[i].ends_with(" ... Failed") ||
                lines[i].ends_with(" ... Invalid file"))
        << lines[i];
    anyFailed = anyFailed || !completed;
  }
  EXPECT_EQ(run.exitCode, anyFailed ? 1 : 0);
  for (const fs::path& folder : folders) EXPECT_TRUE(fs::is_directory(out / folder)) << folder;
  for (const auto& entry : fs::recursive_directory_iterator(out))
    if (entry.is_regular_file()) pdftest::ExpectQpdfClean(entry.path());
}

}  // namespace
