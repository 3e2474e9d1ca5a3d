// The clipper's failures reach the hook its user installs, and nothing without one.
#include "common/polygon_clip/clip_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "common/polygon_clip/polygon.h"
#include "common/polygon_clip/polygon_text.h"

namespace {

std::vector<int> g_failures, g_fatals;

class ClipReportTest : public testing::Test {
 protected:
  void SetUp() override {
    g_failures.clear();
    g_fatals.clear();
    HctClipReportHook hook;
    hook.failed = [](HctClipFailure failure) { g_failures.push_back(failure); };
    hook.fatal = [](int32_t code) { g_fatals.push_back(code); };
    before_ = hctClipSetReportHook(hook);
  }
  void TearDown() override { hctClipSetReportHook(before_); }
  HctClipReportHook before_;
};

TEST_F(ClipReportTest, FailuresReachTheHookAndSuccessesDoNot) {
  HctVertex square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  HctVertexList contour{4, square};
  int32_t hole = 0;
  HctPolygon subject{1, &hole, &contour}, result{};
  EXPECT_EQ(hctPolygonClip(hctClipUnion, &subject, &subject, &result), 1);
  hctPolygonFree(&result);
  EXPECT_TRUE(g_failures.empty());
  EXPECT_EQ(hctPolygonClip(99, &subject, &subject, &result), 0);
  EXPECT_EQ(g_failures, std::vector<int>{kHctClipFailed});

  g_failures.clear();
  std::FILE* text = std::tmpfile();
  ASSERT_NE(text, nullptr);
  std::fputs("2 ", text);  // two contours, then nothing
  std::rewind(text);
  EXPECT_EQ(hctPolygonRead(text, 0, &result), 0);
  EXPECT_EQ(g_failures, std::vector<int>{kHctClipEndOfFile});
  std::rewind(text);
  std::fputs("-1 ", text);  // a negative count: fatal 5 or 6 as well
  std::rewind(text);
  g_failures.clear();
  EXPECT_EQ(hctPolygonRead(text, 0, &result), 0);
  EXPECT_EQ(g_failures, std::vector<int>{kHctClipFailed});
  EXPECT_EQ(g_fatals.size(), 1u);
  std::fclose(text);
}

TEST(ClipReportWithoutHook, FailuresAreAnsweredOnlyByTheResult) {
  const HctClipReportHook before = hctClipSetReportHook({});
  HctPolygon empty{}, result{};
  EXPECT_EQ(hctPolygonClip(-1, &empty, &empty, &result), 0);
  hctClipSetReportHook(before);
}

}  // namespace
