// The main of every test program: the tests of one process write into a scratch folder of
// their own, so that tests running side by side never share a file.
#include <gtest/gtest.h>

#include "tests/support/test_scratch_setup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!makeTestScratch(GTEST_FLAG_GET(filter))) return 1;
  const int result = RUN_ALL_TESTS();
  removeTestScratch(result == 0);
  return result;
}
