// The hatches of one page share one budget of pattern pieces: a drawing of many hatches,
// each within its own bound, draws the patterns the budget allows and the rest as their
// boundaries, with one warning for the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/drawing_session.h"
#include "tests/support/test_paths.h"

namespace {

// Counts the lines drawn and keeps the warnings.
class CountingHost final : public HctHost {
 public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override { ++lines; }
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint>) override {}
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t>) override {}
  void TriangleStrip(std::span<const HctHostPoint>) override {}
  void Color(int16_t) override {}
  void LineWidth(double) override {}
  void Warning(const std::string& text) override { warnings.push_back(text); }

  long lines = 0;
  std::vector<std::string> warnings;
};

class HatchBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }

  // A drawing of count hatches of 0.01 dashes at 0.002 spacing over a 10 x 10 square frame,
  // drawn on a 10,000 device-unit page (dashes of 10 units, so none is drawn whole).
  CountingHost drawHatches(int count) {
    const std::string path = folder_.path() + "/hatches" + std::to_string(count) + ".dxf";
    const std::string command = "/usr/bin/python3 '" + testDataDir() + "/ezdxf_fine_hatches.py' '" + path + "' " +
                                std::to_string(count) + " 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    EXPECT_EQ(status, 0) << output;
    CountingHost host;
    HctSession session;
    std::string reason;
    EXPECT_TRUE(session.Open(path, reason)) << reason;
    EXPECT_TRUE(session.SelectLayout(0));
    EXPECT_TRUE(session.Draw(host));
    return host;
  }

  TempFolder folder_;
};

TEST_F(HatchBudget, HatchesPastThePagesBudgetAreDrawnAsTheirBoundaryWithOneWarning) {
  // Each hatch's estimate is about 3.5 million pieces: two fit in the page's ten million.
  const CountingHost two = drawHatches(2);
  EXPECT_TRUE(two.warnings.empty());
  ASSERT_GT(two.lines, 10000);

  const CountingHost twenty = drawHatches(20);
  EXPECT_EQ(twenty.warnings, std::vector<std::string>{"18 hatches were drawn as boundary only: the page's hatch "
                                                       "patterns need more than ten million dashes"});
  // Two patterns and eighteen outlines of eight edges.
  EXPECT_LE(twenty.lines, two.lines + 18 * 8);
  EXPECT_GE(twenty.lines, two.lines);
}

}  // namespace
