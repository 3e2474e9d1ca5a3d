// The pages of one drawing share one budget of work: a drawing of many hatches, each within
// its own bound, draws the patterns the budget allows and the rest as their boundaries, with
// one warning for each page; the pages drawn since the drawing was opened share it, as they
// share the bound of block-reference cells, which the measuring pass does not spend or count.
// Each session's drawing spends its own: another session opened, drawn or closed between its
// pages neither gives it back nor spends it. A host's stop is heard inside one hatch's pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/render/render_state.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/counting_host.h"
#include "tests/support/test_paths.h"

namespace {

class DrawingBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }

  // A drawing of count hatches of 0.01 dashes at 0.002 spacing over a 10 x 10 square frame,
  // opened in session (session_ by default).
  void openHatches(int count) { openHatches(session_, count); }
  void openHatches(HctSession& session, int count) {
    const std::string path = folder_.path() + "/hatches" + std::to_string(count) + ".dxf";
    const std::string command = "/usr/bin/python3 '" + testDataDir() + "/ezdxf_fine_hatches.py' '" + path + "' " +
                                std::to_string(count) + " 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    ASSERT_EQ(status, 0) << output;
    open(session, path);
  }

  // A drawing of a multiple insert of 30 by 20 cells two units apart of a block of one line,
  // opened in session.
  void openMultipleInsert(HctSession& session) {
    const std::string path = folder_.path() + "/minsert.dxf";
    const std::string command = "/usr/bin/python3 -c \"import ezdxf, sys\n"
                                "doc = ezdxf.new('R2000')\n"
                                "doc.blocks.new('CELL').add_line((0, 0), (1, 0))\n"
                                "doc.modelspace().add_blockref('CELL', (0, 0)).grid(size=(30, 20), spacing=(2, 2))\n"
                                "doc.saveas(sys.argv[1])\" '" + path + "' 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    ASSERT_EQ(status, 0) << output;
    open(session, path);
  }

  static void open(HctSession& session, const std::string& path) {
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
  }

  // Model space of the open drawing on a 10,000 device-unit page (dashes of 10 units, so
  // none is drawn whole); expectDrawn: what Draw answers.
  CountingHost drawModel(long stopAfter = 0, bool expectDrawn = true) { return drawModel(session_, stopAfter, expectDrawn); }
  static CountingHost drawModel(HctSession& session, long stopAfter = 0, bool expectDrawn = true) {
    CountingHost host;
    host.stopAfter = stopAfter;
    EXPECT_TRUE(session.SelectLayout(0));
    EXPECT_EQ(session.Draw(host), expectDrawn);
    return host;
  }

  CountingHost drawHatches(int count) {
    openHatches(count);
    return drawModel();
  }

  TempFolder folder_;
  HctSession session_;
};

TEST_F(DrawingBudget, HatchesPastTheDrawingsBudgetAreDrawnAsTheirBoundaryWithOneWarning) {
  // Each hatch's estimate is about 3.5 million pieces: two fit in the drawing's ten million.
  const CountingHost two = drawHatches(2);
  EXPECT_TRUE(two.warnings.empty());
  ASSERT_GT(two.lines, 10000);

  const CountingHost twenty = drawHatches(20);
  EXPECT_EQ(twenty.warnings, std::vector<std::string>{"18 hatches were drawn as boundary only: the drawing's hatch "
                                                       "patterns need more than ten million dashes"});
  // Two patterns and eighteen outlines of eight edges.
  EXPECT_LE(twenty.lines, two.lines + 18 * 8);
  EXPECT_GE(twenty.lines, two.lines);
}

// A second page of the same drawing (as ten layouts viewing one hatch would be) gets what
// the first left: the two patterns drawn once are outlines the second time, and a drawing
// opened again starts with the whole budget.
TEST_F(DrawingBudget, PagesOfOneDrawingShareTheBudget) {
  openHatches(2);
  const CountingHost first = drawModel();
  EXPECT_TRUE(first.warnings.empty());
  const CountingHost second = drawModel();
  EXPECT_EQ(second.warnings, std::vector<std::string>{"2 hatches were drawn as boundary only: the drawing's hatch "
                                                       "patterns need more than ten million dashes"});
  EXPECT_LE(second.lines, 2 * 8);
  openHatches(2);
  const CountingHost reopened = drawModel();
  EXPECT_TRUE(reopened.warnings.empty());
  EXPECT_EQ(reopened.lines, first.lines);
}

// A stop asked while one hatch's pattern is laid ends the draw within the next hundred
// segments: the draw fails as stopped; the next draw is not stopped.
TEST_F(DrawingBudget, AStopIsHeardInsideOneHatch) {
  openHatches(1);
  const CountingHost whole = drawModel();
  ASSERT_GT(whole.lines, 4000);
  const CountingHost stopped = drawModel(2000, false);
  EXPECT_TRUE(session_.Stopped());
  EXPECT_GE(stopped.lines, 2000);
  EXPECT_LE(stopped.lines, 2100);
  openHatches(1);
  const CountingHost again = drawModel();
  EXPECT_FALSE(session_.Stopped());
  EXPECT_EQ(again.lines, whole.lines);
}

// A multiple insert of 30 by 20 cells two units apart, under a bound of 100 cells (each
// spending itself and the three entities of its block's list: BLOCK, LINE, ENDBLK): model
// space, measured before it is drawn, tells the 500 drawn as their extents (one outline of
// four lines) once, and its second draw draws all 600 so.
TEST_F(DrawingBudget, CellsPastTheBoundAreCountedOnceForAMeasuredPage) {
  ASSERT_NO_FATAL_FAILURE(openMultipleInsert(session_));
  hctRenderState()->insertCellBound = 400;
  const CountingHost first = drawModel();
  const CountingHost second = drawModel();
  hctRenderState()->insertCellBound = 0;
  const auto asExtents = [](int cells) {
    return std::vector<std::string>{std::to_string(cells) + " block reference cells drawn as their extents: the "
                                    "drawing's block references draw more than 400 entities"};
  };
  EXPECT_EQ(first.warnings, asExtents(500));
  EXPECT_EQ(first.lines, 104);
  EXPECT_EQ(second.warnings, asExtents(600));
  EXPECT_EQ(second.lines, 4);
}

// A session's pages spend its drawing's budget whatever another session does between them: one
// that opens a drawing of its own between them neither gives the budget back nor spends it,
// and draws that drawing with its whole budget after them (the hatch patterns of two hatches,
// the 400 block-reference pieces of a multiple insert, of which the first page draws 500 cells
// as their extents, the second all 600).
TEST_F(DrawingBudget, AnotherSessionBetweenTwoPagesNeitherGivesBackNorSpendsTheirBudget) {
  const std::string outlined = "2 hatches were drawn as boundary only: the drawing's hatch patterns need more than "
                               "ten million dashes";
  const auto asExtents = [](int cells) {
    return std::to_string(cells) + " block reference cells drawn as their extents: the drawing's block references "
                                   "draw more than 400 entities";
  };
  const struct Case {
    const char* what;
    bool hatches;  // two hatches, else the multiple insert
    std::vector<std::string> first, second;
  } cases[] = {
      {"hatches", true, {}, {outlined}},
      {"a multiple insert", false, {asExtents(500)}, {asExtents(600)}},
  };
  hctRenderState()->insertCellBound = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto open = [&](HctSession& session) { c.hatches ? openHatches(session, 2) : openMultipleInsert(session); };
    ASSERT_NO_FATAL_FAILURE(open(session_));
    EXPECT_EQ(drawModel().warnings, c.first);
    HctSession other;
    ASSERT_NO_FATAL_FAILURE(open(other));
    EXPECT_EQ(drawModel().warnings, c.second);
    EXPECT_EQ(drawModel(other).warnings, c.first);
  }
  hctRenderState()->insertCellBound = 0;
}

}  // namespace
