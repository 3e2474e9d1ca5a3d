// The make_init_data program: exit status and messages of --verify and of generation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/make_init_data/font_header_source.h"
#include "tools/make_init_data/hershey_reader.h"
#include "tools/make_init_data/init_data_file.h"
#include "tools/make_init_data/simplex_font.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace mireval::init_data {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the make_init_data executable as a child process and judges it by its exit status, its
// stderr text and the files it leaves. Expected bytes come from calling the same generating
// functions inside the test process. The fixture gives each test a scratch directory of its own,
// so its contents can be checked exactly. Status 0 stands for success, 1 for a failed run and 2
// for wrong usage.
const std::string kProgram = std::string(testBinDir()) + "/make_init_data";
// This file must already exist when the tests run; it serves as the sound input and as the source
// of the damaged copies.
const std::string kBuiltFile = std::string(testBinDir()) + "/cvt.dat";

struct RunResult {
  // The value -1 remains when the pipe, the fork or the wait fails or a signal ends the child, so
  // such a run cannot pass for a real exit status.
  int status = -1;
  std::string errors;
};

// Runs the program with args (no shell), collecting its stderr.
RunResult run(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // Redirecting before execv matters, because the new program inherits the descriptors as they
    // are at that moment.
    dup2(pipeFds[1], STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    close(pipeFds[0]);
    // execv wants an array of non-const char pointers but does not change the strings, hence the
    // casts. The program path goes first as argv[0].
    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The null pointer marks the end of the argument list for execv.
    argv.push_back(nullptr);
    execv(kProgram.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process, and 127 differs from the statuses 0, 1 and 2 expected here.
    _exit(127);
  }
  // The parent has to close its copy of the write end, or the read loop would never see the end of
  // the stream.
  close(pipeFds[1]);
  RunResult result;
  char buffer[512];
  // The pipe is drained before waiting: a child with more output than the pipe can hold would
  // block while the parent waited for it.
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.errors.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // After a failed fork pid is -1, and the test on it keeps waitpid from waiting for some other
  // child.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

Bytes readAll(const fs::path& path) {
  // A file that cannot be opened gives an empty result, which the callers' size or content checks
  // then catch.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class MakeInitDataProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which holds
    // the real directory name afterwards.
    std::string pattern = (fs::path(testScratchDir()) / "make_init_data_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(MakeInitDataProgram, VerifyAcceptsTheBuiltFileAndRejectsDamagedCopies) {
  const RunResult sound = run({"--verify", kBuiltFile});
  EXPECT_EQ(sound.status, 0) << sound.errors;

  const Bytes built = readAll(kBuiltFile);
  ASSERT_GT(built.size(), 1000u);
  const fs::path truncated = dir_ / "truncated.dat";
  // Slot offsets and SIMPLEX index take 152 + 600 = 752 bytes after the mark, so a cut at 1000
  // falls into the 4998-byte shape block.
  writeAll(truncated, Bytes(built.begin(), built.begin() + 1000));
  const RunResult cut = run({"--verify", truncated.string()});
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.errors.find(truncated.string() + ": SIMPLEX font: the file ends inside the shape block"),
            std::string::npos) << cut.errors;

  Bytes wrongMark = built;
  wrongMark[kVersionMark.size() - 1] = 'G';
  const fs::path marked = dir_ / "mark.dat";
  writeAll(marked, wrongMark);
  const RunResult mark = run({"--verify", marked.string()});
  EXPECT_EQ(mark.status, 1);
  EXPECT_NE(mark.errors.find("the version mark does not end in \"H\""), std::string::npos) << mark.errors;

  const RunResult missing = run({"--verify", (dir_ / "none.dat").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("cannot open"), std::string::npos) << missing.errors;
}

TEST_F(MakeInitDataProgram, WritesExactlyTheSerialisedData) {
  const fs::path out = dir_ / "cvt.dat";
  const RunResult made = run({"--hershey", MIREVAL_HERSHEY_SIMPLEX, out.string()});
  ASSERT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(readAll(out), serializeInitData(buildInitData(MIREVAL_HERSHEY_SIMPLEX)));
  // Exactly one directory entry may remain, the output itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "temporary file left";
}

// The bytes of the header's kTable, and its number constants as "name=value" lines.
std::pair<Bytes, std::string> tableOfHeader(const std::string& text) {
  Bytes bytes;
  std::string constants;
  std::istringstream lines(text);
  // Tracks whether the current line belongs to the table; outside it, lines are searched for
  // constants instead.
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("kTable[] = {") != std::string::npos) {
      inTable = true;
    } else if (inTable) {
      // A line may hold several bytes. The two digits behind each "0x" are read as hex, so 0x1F
      // gives 31, and the search goes on after the prefix.
      for (std::size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2))
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(at + 2, 2), nullptr, 16)));
      // The flag is updated after the bytes are collected, so values on the closing line still
      // count.
      inTable = line.find("};") == std::string::npos;
    } else if (const std::size_t name = line.find(" k"); line.starts_with("inline constexpr") &&
                                                         name != std::string::npos) {
      const std::size_t equals = line.find(" = ", name);
      // The text from the k up to " = " is the name and the text up to the semicolon the value:
      // "kAbove = 21;" becomes "kAbove=21".
      constants += line.substr(name + 1, equals - name - 1) + "=" +
                   line.substr(equals + 3, line.find(';') - equals - 3) + "\n";
    }
  }
  return {bytes, constants};
}

TEST_F(MakeInitDataProgram, SimplexHeaderHoldsTheInitDataFontsShapeTable) {
  const fs::path out = dir_ / "simplex_shape_font.h";
  const RunResult made = run({"--hershey", MIREVAL_HERSHEY_SIMPLEX, "--simplex-header", out.string()});
  ASSERT_EQ(made.status, 0) << made.errors;
  const Bytes text = readAll(out);
  const auto [table, constants] = tableOfHeader(std::string(text.begin(), text.end()));
  const FontBlock simplex = buildInitData(MIREVAL_HERSHEY_SIMPLEX).simplex;
  EXPECT_EQ(table, shapeTableBytes(simplex));
  // 100 entries of 6 bytes and a block of 4998 bytes make 5598.
  EXPECT_EQ(table.size(), kSimplexShapeCount * kIndexEntrySize + kSimplexBlockSize);
  EXPECT_EQ(constants, "kShapeCount=100\nkDefinitionBytes=4998\nkAbove=21\nkBelow=6\n");
  // The records come first, little-endian: shape 0 at 0, then the space.
  EXPECT_EQ(Bytes(table.begin(), table.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 32, 0}));

  // With no font to read, the run must fail without creating the header.
  const RunResult noFont =
      run({"--hershey", (dir_ / "missing.jhf").string(), "--simplex-header", (dir_ / "x.h").string()});
  EXPECT_EQ(noFont.status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "x.h"));
  FontBlock broken = simplex;
  // A position equal to the data size is the first one outside the block, the smallest value that
  // must be refused.
  broken.index.back().position = static_cast<std::uint32_t>(broken.data.size());
  EXPECT_THROW(shapeTableBytes(broken), std::runtime_error);
}

TEST_F(MakeInitDataProgram, FailuresLeaveNoFileAndUsageErrorsExitTwo) {
  const fs::path out = dir_ / "cvt.dat";
  const RunResult noFont = run({"--hershey", (dir_ / "missing.jhf").string(), out.string()});
  EXPECT_EQ(noFont.status, 1);
  EXPECT_NE(noFont.errors.find("cannot open the Hershey font file"), std::string::npos) << noFont.errors;
  EXPECT_FALSE(fs::exists(out));

  // The parent folder "no" does not exist, and the program must neither create it nor leave a
  // temporary file behind.
  const RunResult noFolder = run({(dir_ / "no" / "cvt.dat").string()});
  EXPECT_EQ(noFolder.status, 1) << noFolder.errors;
  EXPECT_TRUE(fs::is_empty(dir_));

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"--verify"}, {"--bogus", "x"}, {"a", "b"}, {"--verify", "a", "b"},
                                                {"--verify", "a", "--simplex-header"}, {"--simplex-header"}}) {
    // The first case has no arguments, so front() may be called only after the empty check.
    EXPECT_EQ(run(args).status, 2) << (args.empty() ? "(none)" : args.front());
  }
}

}  // namespace
}  // namespace mireval::init_data
