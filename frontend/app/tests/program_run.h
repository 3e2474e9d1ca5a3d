// Running the built program from the end-to-end tests: the program, the shared drawings, a
// run under a time limit, and a fixture with a private settings folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_paths.h"

namespace programtest {

inline const std::filesystem::path kProgram = std::filesystem::path(testBinDir()) / "mireval";
inline const std::filesystem::path kDrawings = testDrawingsDir();
inline const std::filesystem::path kTestData = testDataDir();

// Runs the program with args in the working folder folder, under a time limit of its own
// (exit 124 when it ran out, after seconds); standard output and standard error are kept.
inline pdftest::ToolResult RunProgramIn(const std::filesystem::path& folder,
                                        std::vector<std::string> args, int seconds = 600) {
  args.insert(args.begin(), {"env", "-C", folder.string(), "timeout", "-k", "10",
                             std::to_string(seconds), kProgram.string()});
  return pdftest::RunTool(args);
}

// RunProgramIn the test's own working folder.
inline pdftest::ToolResult RunProgram(std::vector<std::string> args, int seconds = 600) {
  return RunProgramIn(".", std::move(args), seconds);
}

// The program's own message lines of errors ("Mireval: ..."), without a sanitizer's report.
inline std::string MessageLines(const std::string& errors) {
  std::istringstream in(errors);
  std::string messages;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("Mireval: ")) messages += line + '\n';
  return messages;
}

// A test whose program runs read and write their settings in a private folder.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1);
    ASSERT_TRUE(std::filesystem::exists(kProgram));
  }
  // Writes the settings file the program loads: "[Settings]" with the given lines.
  void WriteSettings(const std::string& lines) {
    const std::filesystem::path file = folder_.file("config") / "TolvanSoftware" / "Mireval.ini";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "[Settings]\n" << lines;
  }
  pdftest::TempFolder folder_;
};

}  // namespace programtest
