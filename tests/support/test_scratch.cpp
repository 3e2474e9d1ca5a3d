/*
 * Keeps one folder path for the whole process, empty until makeTestScratch succeeds, and builds
 * every scratch path from it. The test main makes the folder before the tests run and hands their
 * outcome to removeTestScratch afterwards, which does nothing while the path is empty. A path
 * asked for earlier would begin at the file system's root.
 */
#include "tests/support/test_scratch.h"

#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tests/support/test_scratch_setup.h"

namespace {

std::string& scratchFolder() {
  static std::string folder;
  return folder;
}

// A file-name-safe form of a test filter such as "Suite/Case.Name/21".
std::string folderName(const std::string& tests) {
  std::string name;
  // The cut bounds the length of the file name; "Suite/Case.Name/21" becomes "Suite_Case.Name_21".
  for (char c : tests.substr(0, 120)) {
    const bool safe = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    name += safe ? c : '_';
  }
  return name.empty() ? "tests" : name;
}

}  // namespace

const std::string& testScratchDir() { return scratchFolder(); }

std::string testScratchPath(const std::string& name) { return scratchFolder() + "/" + name; }

bool makeTestScratch(const std::string& tests) {
  // The build's scratch folder (TEST_TMPDIR under CTest), else the system's.
  const char* shared = std::getenv("TEST_TMPDIR");
  std::error_code error;
  const std::filesystem::path base =
      shared != nullptr && *shared != '\0' ? std::filesystem::path(shared) : std::filesystem::temp_directory_path(error);
  // A failure here is not looked at: mkdtemp then fails too and reports it.
  std::filesystem::create_directories(base, error);
  std::string pattern = (base / (folderName(tests) + "-XXXXXX")).string();
  // mkdtemp overwrites the six X in place, so pattern holds the real folder name from here on.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror(("cannot make the test's scratch folder " + pattern).c_str());
    return false;
  }
  scratchFolder() = pattern;
  // Whatever still asks the environment for a temporary folder gets this one.
  setenv("TEST_TMPDIR", pattern.c_str(), 1);
  setenv("TMPDIR", pattern.c_str(), 1);
  return true;
}

void removeTestScratch(bool passed) {
  if (scratchFolder().empty()) return;
  if (!passed) {
    std::fprintf(stderr, "the test's files are kept in %s\n", scratchFolder().c_str());
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder(), ignored);
}
