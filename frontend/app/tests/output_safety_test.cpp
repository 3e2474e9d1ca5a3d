// The program's output under stress: killed at any moment, racing another run to one name, or
// beyond the file size limit, it never leaves a broken PDF under the final name.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/pdf/tests/pdf_test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using programtest::kProgram;
using Clock = std::chrono::steady_clock;

// What stands under the output name before a run: any bytes, compared byte for byte.
constexpr const char* kPreviousOutput = "%PDF-1.4 the previous good output\n";
// Entities of the large drawing: its conversion takes about a second in the sanitizer build.
constexpr int kLargeDrawingEntities = 4000;

// Writes a DXF of model-space lines and circles in a grid, count entities in all, with seed
// moving them so that two drawings of the same count differ.
void WriteLargeDrawing(const fs::path& path, int count, int seed) {
  std::ofstream out(path);
  out << "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < count; ++i) {
    const int x = (i % 300) * 10 + seed, y = (i / 300) * 10;
    if (i % 2 == 0) {
      out << "0\nLINE\n8\n0\n62\n" << 1 + i % 7 << "\n10\n" << x << "\n20\n" << y << "\n11\n"
          << x + 8 << "\n21\n" << y + 3 + seed % 5 << "\n";
    } else {
      out << "0\nCIRCLE\n8\n0\n10\n" << x + 5 << "\n20\n" << y + 5 << "\n40\n" << 2 + i % 3 << "\n";
    }
  }
  out << "0\nENDSEC\n0\nEOF\n";
}

// Starts argv with its standard output and error going to output (/dev/null when -1) and the
// signals given at their default action, even where the tests run with one ignored; the
// process id, or -1.
pid_t Spawn(const std::vector<std::string>& argv, std::initializer_list<int> defaultSignals,
            int output = -1) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {1, 2}) {
    if (output < 0) {
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, output, fd);
    }
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : defaultSignals) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Starts the program converting input into output with its messages dropped, the stop
// signals at their default action; the process id.
pid_t StartConversion(const fs::path& input, const fs::path& output) {
  return Spawn({kProgram.string(), "/InFile", input.string(), "/OutFile", output.string(), "/Hide"},
               {SIGTERM, SIGINT, SIGHUP});
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Names in folder other than keep.
std::vector<std::string> OtherEntries(const fs::path& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
  return names;
}

class OutputSafetyTest : public programtest::ProgramRunTest {
 protected:
  // A drawing whose conversion takes a noticeable time, and its complete output.
  void MakeLargeDrawing(const fs::path& drawing, const fs::path& output, int seed) {
    WriteLargeDrawing(drawing, kLargeDrawingEntities, seed);
    const auto start = Clock::now();
    const pid_t pid = StartConversion(drawing, output);
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid);
    runTime_ = Clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pdftest::ExpectQpdfClean(output);
  }
  Clock::duration runTime_{};
};

// What one killed run left behind.
struct KillOutcome {
  int previousKept = 0;  // the earlier output is still there, byte for byte
  int replaced = 0;      // the run finished before the signal: its complete output
  std::vector<std::string> faults;
};

// Kills runs of drawing by signal at points moments spread over runTime (the last at its end)
// and checks every run's remains against the previous output and the complete one.
KillOutcome KillRuns(int signal, int points, Clock::duration runTime, const fs::path& drawing,
                     const fs::path& folder, const std::string& complete) {
  KillOutcome outcome;
  fs::create_directories(folder);
  const fs::path output = folder / "out.pdf";
  for (int point = 0; point < points; ++point) {
    std::ofstream(output, std::ios::binary | std::ios::trunc) << kPreviousOutput;
    const std::string at = "signal " + std::to_string(signal) + " point " + std::to_string(point);
    const pid_t pid = StartConversion(drawing, output);
    if (pid <= 0) {
      outcome.faults.push_back(at + ": the program did not start");
      continue;
    }
    // Spread over the first four fifths of an undisturbed run, so that under a varying load
    // most points still fall inside the run.
    std::this_thread::sleep_for(runTime * 4 * (point + 1) / (5 * points));
    ::kill(pid, signal);
    const int status = WaitFor(pid);
    const std::string left = fs::exists(output) ? pdftest::ReadFile(output) : "(none)";
    const bool previous = left == kPreviousOutput;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (previous) ++outcome.previousKept;
    if (left == complete) ++outcome.replaced;
    if (left != complete && !previous) outcome.faults.push_back(at + ": a broken output");
    if (finished != (left == complete) && WIFEXITED(status))
      outcome.faults.push_back(at + ": exit status " + std::to_string(WEXITSTATUS(status)) +
                               " does not match the output");
    for (const std::string& name : OtherEntries(folder, "out.pdf")) {
      const bool temporary = name.starts_with(".out.pdf.");
      if (signal != SIGKILL || !temporary) outcome.faults.push_back(at + ": left " + name);
      fs::remove(folder / name);
    }
  }
  return outcome;
}

// A run stopped by a signal at any moment leaves the earlier output untouched (or, when it was
// already done, its complete output) and no temporary file, except after SIGKILL, which may
// leave one hidden temporary file beside an untouched final name.
TEST_F(OutputSafetyTest, KilledRunNeverLeavesABrokenPdf) {
  const fs::path drawing = folder_.file("large.dxf");
  std::string complete;
  {
    const fs::path reference = folder_.file("reference.pdf");
    MakeLargeDrawing(drawing, reference, 0);
    complete = pdftest::ReadFile(reference);
  }
  ASSERT_GT(complete.size(), 100000u);
  constexpr int kPoints = 20;
  std::vector<std::future<KillOutcome>> runs;
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
  for (int signal : signals) {
    const fs::path folder = folder_.file("signal" + std::to_string(signal));
    runs.push_back(std::async(std::launch::async, KillRuns, signal, kPoints, runTime_, drawing,
                              folder, complete));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const KillOutcome outcome = runs[i].get();
    for (const std::string& fault : outcome.faults) ADD_FAILURE() << fault;
    std::cout << "signal " << signals[i] << ": " << outcome.previousKept << " kept the earlier "
              << "output, " << outcome.replaced << " finished first (run "
              << std::chrono::duration_cast<std::chrono::milliseconds>(runTime_).count()
              << " ms)\n";
    // Many points fall inside the run, so the earlier output must be seen kept (a faster or
    // slower machine moves some points past the end, never most of them).
    EXPECT_GE(outcome.previousKept, kPoints / 4) << "signal " << signals[i];
  }
}

// Two runs writing one name at the same time leave one complete PDF: exactly what one of them
// writes alone, never a mix of both.
TEST_F(OutputSafetyTest, RacingRunsLeaveOneCompletePdf) {
  const fs::path first = folder_.file("first.dxf"), second = folder_.file("second.dxf");
  MakeLargeDrawing(first, folder_.file("first.pdf"), 0);
  MakeLargeDrawing(second, folder_.file("second.pdf"), 3);
  const std::string firstBytes = pdftest::ReadFile(folder_.file("first.pdf"));
  const std::string secondBytes = pdftest::ReadFile(folder_.file("second.pdf"));
  ASSERT_NE(firstBytes, secondBytes);
  const fs::path folder = folder_.file("race");
  fs::create_directories(folder);
  const fs::path output = folder / "out.pdf";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::ofstream(output) << kPreviousOutput;
    const pid_t a = StartConversion(first, output);
    std::this_thread::sleep_for(runTime_ * round / 6);
    const pid_t b = StartConversion(second, output);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int statusA = WaitFor(a), statusB = WaitFor(b);
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
    const std::string left = pdftest::ReadFile(output);
    EXPECT_TRUE(left == firstBytes || left == secondBytes);
    pdftest::ExpectQpdfClean(output);
    EXPECT_EQ(pdftest::PdfInfo(output)["Pages"], "1");
    EXPECT_TRUE(OtherEntries(folder, "out.pdf").empty());
  }
}

// How a run ended (a wait status) and what it printed on its standard output and error.
struct LimitedRun {
  int status = -1;
  std::string output;
};

// Runs the program with args as a user's shell does after `ulimit -f blocks` (blocks of 512
// bytes), SIGXFSZ at its default action. The messages come through a pipe, which the limit
// does not cut short.
LimitedRun RunUnderFileSizeLimit(int blocks, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/bin/sh", "-c",
                                   "ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"",
                                   kProgram.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
  const pid_t pid = Spawn(argv, {SIGXFSZ}, pipe[1]);
  ::close(pipe[1]);
  LimitedRun run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) run.output.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  ::close(pipe[0]);
  if (pid > 0) run.status = WaitFor(pid);
  return run;
}

// A file size limit below the document's size (as a full disk) fails the drawing with a line
// naming the file and the system's reason, with /Hide and with progress, limited from the
// first block on or part way through; the program is not ended by the limit's signal, the
// earlier output stays as it was and nothing is left beside it.
TEST_F(OutputSafetyTest, FileSizeLimitNamesTheFileAndLeavesNothingBehind) {
  const fs::path drawing = folder_.file("large.dxf");
  WriteLargeDrawing(drawing, kLargeDrawingEntities, 0);
  const fs::path folder = folder_.file("limited");
  fs::create_directories(folder);
  const fs::path output = folder / "out.pdf";
  struct Case {
    int blocks;
    bool hide;
  };
  for (const Case c : {Case{1, true}, Case{1, false}, Case{16, true}, Case{16, false}}) {
    SCOPED_TRACE("ulimit -f " + std::to_string(c.blocks) + (c.hide ? ", /Hide" : ", with progress"));
    std::ofstream(output) << kPreviousOutput;
    std::vector<std::string> args = {"/InFile", drawing.string(), "/OutFile", output.string()};
    if (c.hide) args.push_back("/Hide");
    const LimitedRun run = RunUnderFileSizeLimit(c.blocks, args);
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_NE(run.output.find("Mireval: could not write '" + output.string() + "' (File too large)"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Failed") != std::string::npos, !c.hide) << run.output;
    EXPECT_EQ(pdftest::ReadFile(output), kPreviousOutput);
    EXPECT_EQ(OtherEntries(folder, "out.pdf"), std::vector<std::string>{});
  }
}

// Ctrl+C in the middle of a folder run: the run stops after the drawing being converted and
// names every drawing it did not reach, and the summary counts them. Each drawing takes a
// noticeable time (a third of a second or more), so the signal, sent as soon as the first
// drawing starts, lands before the last one starts.
TEST_F(OutputSafetyTest, StoppedFolderRunNamesTheDrawingsNotReached) {
  const fs::path in = folder_.file("in");
  fs::create_directories(in);
  const std::vector<std::string> names = {"a.dxf", "b.dxf", "c.dxf"};
  for (std::size_t i = 0; i < names.size(); ++i)
    WriteLargeDrawing(in / names[i], kLargeDrawingEntities, static_cast<int>(i));
  const fs::path log = folder_.file("run.log");
  const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(output, 0);
  const pid_t pid = Spawn({kProgram.string(), "/InFolder", in.string(), "/OutFolder",
                           folder_.file("out").string(), "/ConvertType", "DXF2PDF"},
                          {SIGTERM, SIGINT, SIGHUP}, output);
  ::close(output);
  ASSERT_GT(pid, 0);
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (pdftest::ReadFile(log).find("Converting ") == std::string::npos && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGINT);
  const int status = WaitFor(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the run ended by the signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string text = pdftest::ReadFile(log);
  const std::string heading = "Not reached (the run was stopped):\n";
  const std::size_t list = text.find(heading);
  ASSERT_NE(list, std::string::npos) << text;
  std::size_t notReached = 0;
  for (const std::string& name : names) {
    const bool started = text.find("Converting " + name + " ... ") != std::string::npos;
    const bool listed = text.find("\n  " + name + "\n", list + heading.size() - 1) != std::string::npos;
    EXPECT_NE(started, listed) << name << " in:\n" << text;
    notReached += listed ? 1 : 0;
  }
  EXPECT_GE(notReached, 1u);
  EXPECT_NE(text.find(", " + std::to_string(notReached) + " not reached; "), std::string::npos) << text;
}

}  // namespace
