// Replays committed inputs through a fuzz target without libFuzzer, so the normal sanitizer
// build can run every target over its seeds and regressions as a fixed, repeatable test.
//
// Usage: NAME_replay [-timeout=SECONDS] PATH...
// Each PATH is a file or a folder; a folder gives every regular file below it, sorted by path.
// Each input is named before it runs, so a crash report follows its name. An input that uses
// more processor time than the limit (10 s unless given), or waits blocked for many times the
// limit, ends the run with its name and "timeout". Processor time, not time on the clock, so a
// loaded machine gives the same answer as an idle one.
// Exit status: 0 when every input ran, 1 on a timeout, 2 on a usage error or unreadable input;
// a crash ends the process through the sanitizer.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Defined by the targets that need a start-up; null otherwise.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

constexpr unsigned kDefaultTimeoutSeconds = 10;
// How many times the limit an input may wait on the clock (blocked, or on a busy machine).
constexpr unsigned kClockAllowance = 20;

// The input being run, for the timeout handler (which may only call async-signal-safe code).
const char* currentInput = "";

void writeText(const char* text) {
  if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

void onTimeout(int) {
  writeText("fuzz replay: ");
  writeText(currentInput);
  writeText(": timeout\n");
  _exit(1);
}

struct Options {
  unsigned timeoutSeconds = kDefaultTimeoutSeconds;
  std::vector<fs::path> paths;
};

// Reads the options; false (with a message) on a usage error.
bool parseOptions(int argc, char** argv, Options& options) {
  constexpr std::string_view kTimeout = "-timeout=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kTimeout)) {
      const std::string_view value = arg.substr(kTimeout.size());
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), options.timeoutSeconds);
      if (error != std::errc() || end != value.data() + value.size() || options.timeoutSeconds == 0) {
        std::fprintf(stderr, "fuzz replay: bad time limit '%s'\n", argv[i]);
        return false;
      }
    } else if (arg.starts_with("-")) {
      std::fprintf(stderr, "fuzz replay: unknown option '%s'\n", argv[i]);
      return false;
    } else {
      options.paths.emplace_back(arg);
    }
  }
  if (options.paths.empty()) {
    std::fprintf(stderr, "usage: %s [-timeout=SECONDS] FILE_OR_FOLDER...\n", argv[0]);
    return false;
  }
  return true;
}

// Appends the inputs a path names: the file itself, or the regular files below a folder in
// path order. False (with a message) when the path does not exist or cannot be listed.
bool collectInputs(const fs::path& path, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_regular_file(path, error)) {
    inputs.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, error)) {
    std::fprintf(stderr, "fuzz replay: %s: no such file or folder\n", path.c_str());
    return false;
  }
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) found.push_back(it->path());
  }
  if (error) {
    std::fprintf(stderr, "fuzz replay: %s: %s\n", path.c_str(), error.message().c_str());
    return false;
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

// Reads a whole file into a buffer of exactly its size, so a read past the end is caught.
bool readInput(const fs::path& path, std::unique_ptr<uint8_t[]>& data, size_t& size) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  size = static_cast<size_t>(file.tellg());
  data.reset(new uint8_t[size]);
  file.seekg(0);
  return static_cast<bool>(file.read(reinterpret_cast<char*>(data.get()), size));
}

// Arms the processor-time limit and the clock backstop for one input; 0 disarms both.
void setTimeLimits(unsigned seconds) {
  itimerval processor{};
  processor.it_value.tv_sec = time_t(seconds);
  setitimer(ITIMER_PROF, &processor, nullptr);
  alarm(seconds * kClockAllowance);
}

// Runs one input under the time limit; false when it cannot be read.
bool replay(const fs::path& path, unsigned timeoutSeconds) {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  if (!readInput(path, data, size)) {
    std::fprintf(stderr, "fuzz replay: %s: cannot be read\n", path.c_str());
    return false;
  }
  std::printf("fuzz replay: %s (%zu bytes)\n", path.c_str(), size);
  std::fflush(stdout);
  currentInput = path.c_str();
  setTimeLimits(timeoutSeconds);
  LLVMFuzzerTestOneInput(data.get(), size);
  setTimeLimits(0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) return 2;
  std::vector<fs::path> inputs;
  for (const fs::path& path : options.paths) {
    if (!collectInputs(path, inputs)) return 2;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "fuzz replay: no inputs found\n");
    return 2;
  }
  signal(SIGPROF, onTimeout);
  signal(SIGALRM, onTimeout);
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const fs::path& path : inputs) {
    if (!replay(path, options.timeoutSeconds)) return 2;
  }
  std::printf("fuzz replay: %zu inputs from %zu paths ran\n", inputs.size(), options.paths.size());
  return 0;
}
