// The hctdraw program: its output, its exit status and the PDF it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/dwg/tests/damaged_copy.h"
#include "tools/hctdraw/tests/shell_quote.h"
#include "tools/hctdraw/tests/tool_paths.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

using hctdraw_test::kDrawings;
using hctdraw_test::kProgram;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readFile(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    std::fclose(f);
  }
  return text;
}

std::vector<uint8_t> readBytes(const std::string& path) {
  const std::string text = readFile(path);
  return {text.begin(), text.end()};
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

class HctdrawProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = testScratchPath("hctdraw_run_XXXXXX");
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs hctdraw with the arguments (each quoted); stdout and stderr are kept.
  ProgramRun run(const std::vector<std::string>& arguments) { return runProgram(kProgram, arguments); }

  // Runs program with the arguments (each quoted); stdout and stderr are kept.
  ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command = quoted(program);
    for (const std::string& a : arguments) command += " " + quoted(a);
    command += " >" + quoted(folder_ + "/out") + " 2>" + quoted(folder_ + "/err");
    ProgramRun result;
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(folder_ + "/out");
    result.err = readFile(folder_ + "/err");
    return result;
  }

  std::string folder_;
};

TEST_F(HctdrawProgram, DrawsModelSpaceAndWritesAPdfPage) {
  const std::string pdf = folder_ + "/page.pdf";
  const ProgramRun r = run({kDrawings + "/dxf/sample_AC1015_ascii.dxf", "--pdf", pdf});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\nlineTo "), std::string::npos);
  EXPECT_NE(r.out.find("color "), std::string::npos);
  // The measuring pass selects colour and line weight silently: the page gets both before
  // its first line all the same.
  EXPECT_LT(r.out.find("color "), r.out.find("\nlineTo "));
  EXPECT_LT(r.out.find("lineweight "), r.out.find("\nlineTo "));
  for (size_t at = 0; at < r.out.size();) {  // every line is a name and integers
    const size_t end = r.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = r.out.substr(at, end - at);
    ASSERT_EQ(line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ -0123456789"),
              std::string::npos) << line;
    at = end + 1;
  }
  ASSERT_TRUE(std::filesystem::exists(pdf));
  if (::access("/usr/bin/qpdf", X_OK) == 0) {
    EXPECT_EQ(std::system(("/usr/bin/qpdf --check " + quoted(pdf) + " >/dev/null").c_str()), 0);
  }
}

TEST_F(HctdrawProgram, DrawsANamedPaperLayout) {
  const ProgramRun r = run({kDrawings + "/dwg/r2000-sample.dwg", "layout1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("lineTo "), std::string::npos);
}

// Failures end with status 1 and one line naming the file, and leave no PDF behind.
TEST_F(HctdrawProgram, FailuresAreOneLineAndLeaveNoPdf) {
  struct Case {
    const char* what;
    std::string file;
    std::string layout;
  };
  const Case cases[] = {
      {"missing file", folder_ + "/missing.dwg", ""},
      {"version the toolkit does not read", kDrawings + "/dwg/r2004-sample.dwg", ""},
      {"unknown layout", kDrawings + "/dxf/sample_AC1015_ascii.dxf", "NoSuchLayout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pdf = folder_ + "/failed.pdf";
    std::vector<std::string> arguments{c.file};
    if (!c.layout.empty()) arguments.push_back(c.layout);
    arguments.insert(arguments.end(), {"--pdf", pdf});
    const ProgramRun r = run(arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("hctdraw: " + c.file + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
  }
}

// The tools read a DWG whose check values fail for inspection, but say first that it is
// damaged, in the words the converter uses when it refuses the drawing.
TEST_F(HctdrawProgram, ToolsWarnOfADamagedDrawingAndStillReadIt) {
  const std::vector<uint8_t> good = readBytes(kDrawings + "/dwg/r2000-entities-2d.dwg");
  const std::vector<uint8_t> bad = damaged_copy::WithBrokenObjectCrc(good);
  const std::string damaged = folder_ + "/damaged.dwg";
  ASSERT_TRUE(writeBytes(damaged, bad));
  for (const char* tool : {"hctdump", "hctdraw"}) {
    SCOPED_TRACE(tool);
    const std::string program = std::string(testBinDir()) + "/" + tool;
    const ProgramRun r = runProgram(program, {damaged});
    EXPECT_EQ(r.err.rfind(std::string(tool) + ": " + damaged +
                              ": warning: the drawing is damaged: Bad object (201)\n", 0),
              0u) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    const ProgramRun sound = runProgram(program, {kDrawings + "/dwg/r2000-entities-2d.dwg"});
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.err, "");
  }
}

// hctdump --check answers with the toolkit's file check, and with what a read of a file
// that passes it loses to damage, as its exit status, so that tests of written files can
// ask the toolkit whether it accepts them.
TEST_F(HctdrawProgram, HctdumpCheckAnswersWithTheFileCheck) {
  const std::string damaged = folder_ + "/damaged.dwg";
  ASSERT_TRUE(writeBytes(damaged, damaged_copy::WithBrokenObjectCrc(readBytes(kDrawings + "/dwg/r2000-sample.dwg"))));
  // The third of the eight entities of block "*D" cannot be read, its check value sound:
  // the read loses the rest of the block's list, which the check values do not show.
  const std::string cut = folder_ + "/cut.dwg";
  ASSERT_TRUE(writeBytes(cut, damaged_copy::WithUnreadableEntity(readBytes(kDrawings + "/dwg/r2000-entities-2d.dwg"), 0x4A)));
  struct Case {
    std::string file;
    int status;
    const char* reason;  // on standard error
  };
  const Case cases[] = {
      {kDrawings + "/dwg/r2000-sample.dwg", 0, ""},
      {kDrawings + "/dwg/r14-example.dwg", 0, ""},
      {damaged, 1, "Bad object (201)"},
      {kDrawings + "/dwg/r2000-entities-2d.dwg", 0, ""},
      {cut, 1, "the drawing is damaged: 1 entity list(s) end at a record that cannot be read"},
      {folder_ + "/missing.dwg", 1, "(3)"},
      {kDrawings + "/dxf/Minimal_DXF_AC1009.dxf", 255, "not a kind of file the check covers"},
  };
  const std::string hctdump = std::string(testBinDir()) + "/hctdump";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun r = runProgram(hctdump, {"--check", c.file});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Dumping the cut drawing still gives what can be read, after a warning.
  const ProgramRun dump = runProgram(hctdump, {cut});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.err, "hctdump: " + cut + ": warning: the drawing is damaged: 1 entity list(s) end at a record that cannot be read\n");
  EXPECT_NE(dump.out.find("ENTITY LINE 49"), std::string::npos);
}

// --kinds keeps entities by the kind their file gives them: a class-numbered kind is named by
// its class record, whichever classes the toolkit itself knows, and an entity the open turned
// into a block reference of its graphics keeps its own kind. So a kind drawn alone gives calls
// and a kind added to block references adds its own.
TEST_F(HctdrawProgram, KindsAreTheKindsTheFileGives) {
  const std::string sample = kDrawings + "/dwg/r2000-sample.dwg";
  const ProgramRun inserts = run({sample, "--kinds", "INSERT"});
  ASSERT_EQ(inserts.status, 0) << inserts.err;
  for (const char* kind : {"MULTILEADER", "ACAD_TABLE", "LWPOLYLINE", "multileader"}) {
    SCOPED_TRACE(kind);
    const ProgramRun alone = run({sample, "--kinds", kind});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_NE(alone.out.find("lineTo "), std::string::npos);
    const ProgramRun both = run({sample, "--kinds", std::string("INSERT,") + kind});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_GT(std::count(both.out.begin(), both.out.end(), '\n'),
              std::count(inserts.out.begin(), inserts.out.end(), '\n'));
  }
}

TEST_F(HctdrawProgram, UsageErrorsAndHelp) {
  EXPECT_EQ(run({}).status, 2);
  EXPECT_EQ(run({"a.dxf", "--pdf"}).status, 2);
  EXPECT_EQ(run({"--bogus"}).status, 2);
  const ProgramRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: hctdraw", 0), 0u);
}

}  // namespace
