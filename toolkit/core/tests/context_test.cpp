#include "toolkit/core/context.h"

#include <gtest/gtest.h>

TEST(Context, LastErrorIsKept) {
  hctSetLastError(182);
  EXPECT_EQ(hctGetLastError(), 182);
  hctSetLastError(0);
  EXPECT_EQ(hctGetLastError(), 0);
}
