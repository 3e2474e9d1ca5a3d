#include "kit/db/module/tests/kwrite_support.h"

TEST_F(KwriteTest, BuiltDatabaseWritesASoundFileTwiceAlike) {
  kwriteBuild();
  const std::vector<std::uint8_t> first = kwriteBytes(*database_);
  const std::vector<std::uint8_t> second = kwriteBytes(*database_);
  EXPECT_EQ(first, second);
  std::string out;
  EXPECT_EQ(kwriteToolkitCheck(first, "kwrite_built.dwg", &out), 0) << out;
}
