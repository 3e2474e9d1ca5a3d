// The real program's dialog road: one dialog per user, raised by a second start, while
// command-line runs go on beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_paths.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kMireval = fs::path(testBinDir()) / "mireval";

// Starts the program with args without waiting; its output goes to log.
pid_t StartProgram(const fs::path& log, std::vector<std::string> args = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string program = kMireval.string();
  std::vector<char*> argv = {program.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for a started program; its exit status, or -1 when it did not exit normally.
int WaitForExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

template <typename Condition>
bool WaitUntil(Condition condition, int seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// True once process pid has a handler for signal (its "SigCgt" mask in /proc).
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

int Lines(const fs::path& file) {
  std::ifstream in(file);
  int count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

// True when a program listens on the local socket at path (a socket left by a killed copy
// refuses the connection). Connecting without a request raises nothing.
bool Listening(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  const bool ok =
      connect(fd, static_cast<const sockaddr*>(static_cast<const void*>(&address)), sizeof address) == 0;
  close(fd);
  return ok;
}

TEST(ProgramInstanceTest, SecondDialogRaisesTheFirstAndCommandLinesStillRun) {
  pdftest::TempFolder folder;
  // The socket's path must fit the 107 bytes a local socket's name may have.
  const pdftest::TempFolder runtime("/tmp/mireval-run-XXXXXX");
  const fs::path run = runtime.file("run"), raises = folder.file("raises.log");
  fs::create_directories(run);
  chmod(run.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("MIREVAL_INSTANCE_LOG", raises.c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const fs::path socket = run / "Mireval.socket", output = folder.file("program.log");

  const pid_t first = StartProgram(output);
  ASSERT_TRUE(WaitUntil([&] { return Listening(socket); })) << pdftest::ReadFile(output);
  EXPECT_EQ(pdftest::RunTool({kMireval.string()}).exitCode, 0);
  EXPECT_TRUE(WaitUntil([&] { return Lines(raises) == 1; }));
  const fs::path pdf = folder.file("out.pdf");
  const pdftest::ToolResult converted = pdftest::RunTool(
      {kMireval.string(), "/InFile",
       (fs::path(testSourceDir()) / "frontend/convert/tests/data/layouts.dxf").string(),
       "/OutFile", pdf.string(), "/Hide"});
  EXPECT_EQ(converted.exitCode, 0) << converted.errors;
  pdftest::ExpectQpdfClean(pdf);

  // A killed copy leaves its lock file and socket behind; the next start takes both over.
  kill(first, SIGKILL);
  EXPECT_EQ(WaitForExit(first), -1);
  EXPECT_TRUE(fs::exists(socket));
  EXPECT_FALSE(Listening(socket));
  const pid_t next = StartProgram(output);
  ASSERT_TRUE(WaitUntil([&] { return Listening(socket); }))
      << pdftest::ReadFile(output);
  EXPECT_EQ(pdftest::RunTool({kMireval.string()}).exitCode, 0);
  EXPECT_TRUE(WaitUntil([&] { return Lines(raises) == 2; }));
  // A stop signal closes the dialog as the user would: exit status 0.
  kill(next, SIGTERM);
  EXPECT_EQ(WaitForExit(next), 0) << pdftest::ReadFile(output);
}

// "mireval /options" ends on a stop signal as after Cancel: exit status 0, nothing saved.
TEST(ProgramInstanceTest, StopSignalCancelsTheOptionsDialog) {
  pdftest::TempFolder folder;
  setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path settings = folder.file("config/TolvanSoftware/Mireval.ini");
  fs::create_directories(settings.parent_path());
  std::ofstream(settings) << "[Settings]\nPDFAuthor=kept\n";
  const std::string before = pdftest::ReadFile(settings);
  const fs::path output = folder.file("program.log");
  const pid_t options = StartProgram(output, {"/options"});
  ASSERT_TRUE(WaitUntil([&] { return CatchesSignal(options, SIGTERM); }));
  kill(options, SIGTERM);
  EXPECT_EQ(WaitForExit(options), 0) << pdftest::ReadFile(output);
  EXPECT_EQ(pdftest::ReadFile(settings), before);
}

}  // namespace
