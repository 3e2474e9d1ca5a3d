/*
 * Checks the search for the toolkit's data file: the order of the candidate paths, the move to the
 * next file after a refusal, and the error when none is usable. The tests steer the search through
 * the MIREVAL_DATA_DIR variable, pointed at a temporary folder. A successful start leaves a
 * context that must be ended, since the last test expects none.
 */
#include "toolkit/core/init_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "toolkit/core/context.h"
#include "toolkit/core/tests/init_file_builder.h"
#include "toolkit/core/tests/temp_folder.h"

TEST(InitSearch, DataDirThenProgramFolderThenPrefix) {
  TempFolder folder;
  ScopedEnv env("MIREVAL_DATA_DIR", folder.path().c_str());
  std::vector<std::string> candidates = hctInitDataCandidates();
  ASSERT_EQ(candidates.size(), 6u);
  EXPECT_EQ(candidates[0], folder.path() + "/mirevalcvt.dat");
  EXPECT_EQ(candidates[1], folder.path() + "/cvt.dat");
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(candidates[2], program.substr(0, program.rfind('/')) + "/mirevalcvt.dat");
  EXPECT_EQ(candidates[3], program.substr(0, program.rfind('/')) + "/cvt.dat");
  EXPECT_TRUE(candidates[5].ends_with("/share/mireval/cvt.dat")) << candidates[5];
  // Without the variable its two paths drop out, so 6 becomes 4.
  ScopedEnv unset("MIREVAL_DATA_DIR", nullptr);
  EXPECT_EQ(hctInitDataCandidates().size(), 4u);
}

TEST(InitSearch, TriesTheNextFileWhenOneIsRefused) {
  TempFolder folder;
  ScopedEnv env("MIREVAL_DATA_DIR", folder.path().c_str());
  InitFileSpec badMark;
  badMark.mark = "old G";
  folder.write("mirevalcvt.dat", InitFileBuilder::build(badMark));
  // Second in the search order, so it is reached after mirevalcvt.dat fails.
  std::string good = folder.write("cvt.dat", InitFileBuilder::build({}));
  int16_t error = -1;
  std::string used;
  ASSERT_EQ(hctInitFromSearch(&error, &used), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(used, good);
  // Ends the started toolkit, so hctContext() is null for later tests.
  hctTerm();
}

TEST(InitSearch, NoFileGives182) {
  TempFolder folder;
  ScopedEnv env("MIREVAL_DATA_DIR", folder.path().c_str());
  int16_t error = -1;
  EXPECT_EQ(hctInitFromSearch(&error, nullptr), 0);  // nothing beside the test program either
  EXPECT_EQ(error, 182);
  EXPECT_EQ(hctContext(), nullptr);
}
