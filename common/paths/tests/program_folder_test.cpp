#include "common/paths/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The folder part is cut at the last "/", the root kept as "/", as parent_path cuts it.
TEST(ProgramFolder, CutsAtTheLastSlashAsParentPathDoes) {
  struct Case {
    const char* program;
    const char* folder;
  };
  for (const Case& c : {Case{"/a/b/mireval", "/a/b"}, Case{"/mireval", "/"}, Case{"mireval", ""},
                        Case{"/a/b/mireval (deleted)", "/a/b"}, Case{"/a/b/", "/a/b"}}) {
    EXPECT_EQ(programFolderOf(c.program), c.folder) << c.program;
    EXPECT_EQ(programFolderOf(c.program), std::filesystem::path(c.program).parent_path().string())
        << c.program;
  }
}

// The running program's folder holds the running program, and a second call answers alike.
TEST(ProgramFolder, HoldsTheRunningProgram) {
  const std::string& folder = programFolderPath();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::equivalent(folder + "/common_paths_tests", "/proc/self/exe"));
  EXPECT_EQ(&programFolderPath(), &folder);
}

}  // namespace
