// The warnings of a drawing's pages: each line told once for the drawing, however often its
// entity is drawn (by the measuring pass, by a block inserted many times, by another page);
// at most 1,000 lines of entities for all the drawing's pages together, the lines past them
// counted once each in one line that gives the drawing's count; the line of a missing font
// told beside them. Each session's drawing keeps its own: other sessions opened, drawn or
// closed between its pages tell nothing of it, and a draw its host ends by throwing tells what
// it kept with that failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/counting_host.h"
#include "tests/support/test_paths.h"

namespace {

class DrawingWarnings : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }

  // Opens in session (session_ by default) a drawing of hatches whose one pattern line has no
  // spacing (the script's kind and count).
  void open(const std::string& kind, int count) { open(session_, kind, count); }
  void open(HctSession& session, const std::string& kind, int count) {
    const std::string path = folder_.path() + "/" + kind + std::to_string(count) + ".dxf";
    const std::string command = "/usr/bin/python3 '" + testDataDir() + "/ezdxf_unspaced_hatches.py' '" + path +
                                "' " + kind + " " + std::to_string(count) + " 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    ASSERT_EQ(status, 0) << output;
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
    session.SetDeviceRect({0, 0, 2000, 1000});
  }

  // The warnings of the layouts drawn one after another, each page's in turn.
  std::vector<std::string> draw(const std::vector<std::string>& layouts) { return draw(session_, layouts); }
  static std::vector<std::string> draw(HctSession& session, const std::vector<std::string>& layouts) {
    CountingHost host;
    draw(session, layouts, host);
    return host.warnings;
  }
  static void draw(HctSession& session, const std::vector<std::string>& layouts, HctHost& host) {
    for (const std::string& layout : layouts) {
      EXPECT_TRUE(session.SelectLayoutByName(layout)) << layout;
      EXPECT_TRUE(session.Draw(host)) << layout;
    }
  }

  TempFolder folder_;
  HctSession session_;
};

constexpr const char* kUnspaced = ": a pattern family without spacing was left out";
constexpr const char* kMissingFont =
    "shape font \"nosuchfont.shx\" not found: its texts are drawn in another font";

TEST_F(DrawingWarnings, EachLineIsToldOnceAndThoseNotListedAreCountedOnceForTheDrawing) {
  const struct Case {
    const char* what;
    const char* kind;
    int count;
    std::vector<std::string> layouts;
    size_t hatchLines;  // distinct lines naming a hatch
    std::string last;   // the line after them ("" for none)
  } cases[] = {
      {"600 hatches, measured before they are drawn", "distinct", 600, {"Model"}, 600, ""},
      {"1005 hatches", "distinct", 1005, {"Model"}, 1000,
       "5 more warnings of the drawing were not listed: at most 1000 are"},
      {"1001 hatches", "distinct", 1001, {"Model"}, 1000,
       "1 more warning of the drawing was not listed: at most 1000 are"},
      {"model space drawn twice", "distinct", 1001, {"Model", "Model"}, 1000,
       "1 more warning of the drawing was not listed: at most 1000 are"},
      {"a block's hatch inserted 1005 times", "block", 1005, {"Model"}, 4, ""},
      {"1005 hatches and a text in a missing font", "font", 1005, {"Model"}, 1000,
       "5 more warnings of the drawing were not listed: at most 1000 are"},
      {"two layouts of 700 hatches each", "layouts", 700, {"L1", "L2"}, 1000,
       "400 more warnings of the drawing were not listed: at most 1000 are"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(open(c.kind, c.count));
    const std::vector<std::string> warnings = draw(c.layouts);
    std::set<std::string> hatches;
    size_t hatchLines = 0;
    for (const std::string& warning : warnings) {
      if (warning.starts_with("HATCH ") && warning.ends_with(kUnspaced)) {
        ++hatchLines;
        hatches.insert(warning);
      }
    }
    EXPECT_EQ(hatchLines, c.hatchLines);
    EXPECT_EQ(hatches.size(), c.hatchLines);
    const bool font = std::string(c.kind) == "font";
    const size_t others = (font ? 1 : 0) + (c.last.empty() ? 0 : 1);
    ASSERT_EQ(warnings.size(), c.hatchLines + others);
    if (font) EXPECT_EQ(std::count(warnings.begin(), warnings.end(), kMissingFont), 1);
    if (!c.last.empty()) EXPECT_EQ(warnings.back(), c.last);
  }
}

// A drawing opened again tells its lines again.
TEST_F(DrawingWarnings, ADrawingOpenedAgainTellsItsLinesAgain) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_NO_FATAL_FAILURE(open("distinct", 3));
    EXPECT_EQ(draw({"Model"}).size(), 3u) << round;
  }
}

// Two sessions hold one drawing and a third opens another, draws it and closes it between
// their pages: each of the two tells its drawing's lines on its first page, the lines past the
// 1,000 listed counted once, and nothing on its second; none of the third's lines reach them.
TEST_F(DrawingWarnings, EachSessionTellsItsOwnDrawingsLinesOnceWhateverOtherSessionsDo) {
  const struct Case {
    int count;
    size_t lines;      // the lines of the first page
    std::string last;  // its last line
  } cases[] = {
      {3, 3, ""},
      {1005, 1001, "5 more warnings of the drawing were not listed: at most 1000 are"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    HctSession other;
    ASSERT_NO_FATAL_FAILURE(open("distinct", c.count));
    ASSERT_NO_FATAL_FAILURE(open(other, "distinct", c.count));
    const std::vector<std::string> first = draw({"Model"});
    ASSERT_EQ(first.size(), c.lines);
    if (!c.last.empty()) EXPECT_EQ(first.back(), c.last);
    EXPECT_EQ(draw(other, {"Model"}), first);
    {
      HctSession third;
      ASSERT_NO_FATAL_FAILURE(open(third, "font", 2));
      const std::vector<std::string> thirds = draw(third, {"Model"});
      EXPECT_EQ(std::count(thirds.begin(), thirds.end(), kMissingFont), 1);
      third.Close();
    }
    EXPECT_EQ(draw({"Model"}), std::vector<std::string>{});
    EXPECT_EQ(draw(other, {"Model"}), std::vector<std::string>{});
  }
}

// A draw its host ends by throwing, at the end of the measuring pass (its text asked for the
// missing font) or in the pass drawn after it, hands that host the lines it kept so far; drawn
// again, the page tells the rest, so that every line of the drawing is told once, and the page
// draws what it draws whole.
TEST_F(DrawingWarnings, ADrawEndedByAThrowTellsWhatItKeptAndTheNextDrawTheRest) {
  ASSERT_NO_FATAL_FAILURE(open("font", 60));
  CountingHost counted;
  draw(session_, {"Model"}, counted);
  // Model space is measured, then drawn: the same calls of progress in each pass.
  ASSERT_EQ(counted.warnings.size(), 61u);
  ASSERT_GE(counted.progressCalls, 8);
  const std::set<std::string> all(counted.warnings.begin(), counted.warnings.end());
  const struct Case {
    const char* what;
    int throwAt;
  } cases[] = {
      {"at the end of the measuring pass", counted.progressCalls / 2},
      {"in the pass drawn after it", counted.progressCalls * 3 / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(open("font", 60));
    CountingHost thrown;
    thrown.throwAtProgress = c.throwAt;
    ASSERT_TRUE(session_.SelectLayout(0));
    EXPECT_THROW(session_.Draw(thrown), std::runtime_error);
    CountingHost again;
    draw(session_, {"Model"}, again);
    EXPECT_EQ(again.progressCalls, counted.progressCalls);
    EXPECT_EQ(again.lines, counted.lines);
    std::vector<std::string> told = thrown.warnings;
    told.insert(told.end(), again.warnings.begin(), again.warnings.end());
    EXPECT_EQ(told.size(), all.size());
    EXPECT_EQ(std::set<std::string>(told.begin(), told.end()), all);
    EXPECT_FALSE(thrown.warnings.empty());
  }
}

// A hatch filled with a colour gradient is drawn in the gradient's first colour and told so, once
// for all such hatches; a solid hatch is not told.
TEST_F(DrawingWarnings, HatchesOfAGradientAreToldDrawnInItsFirstColour) {
  const std::string path = folder_.path() + "/gradients.dxf";
  int status = -1;
  const std::string output =
      commandOutput("/usr/bin/python3 '" + testDataDir() + "/ezdxf_gradient_hatches.py' '" + path + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << output;
  std::string reason;
  ASSERT_TRUE(session_.Open(path, reason)) << reason;
  const std::vector<std::string> warnings = session_.warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("HATCH ")) << warnings[0];
  EXPECT_TRUE(warnings[0].ends_with(" and 1 more: their gradient fills are drawn in their gradients' first colours"))
      << warnings[0];
}

}  // namespace
