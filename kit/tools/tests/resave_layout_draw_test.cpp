// The paper layouts of an R13/R14 drawing that a newer program saved with several layouts are
// drawn by the toolkit as it draws the same layouts of the kit's R2000 copy: in both, each
// layout is framed by its own paper extents, plots in its own paper units and draws its
// viewports in the order its LAYOUT object names, not by what the header keeps for the
// current layout alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

// The device calls hctdraw prints for a layout of a drawing, the line-weight selections left
// out: an R14 file keeps an entity's line weight as round-trip extended data, which the copy
// makes the entity's own while the toolkit's reading of the R14 file leaves it as data.
KittoolRun layoutCalls(const std::string& drawing, const std::string& layout) {
  KittoolRun run = kittoolRun("hctdraw", "'" + drawing + "' '" + layout + "'", false);
  std::istringstream in(run.out);
  std::string calls;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("lineweight ")) calls += line + '\n';
  run.out = calls;
  return run;
}

// r14-sample.dwg: MyLayout is the current layout, whose extents the header keeps; Layout1 and
// Layout2 have paper extents of their own, and every layout draws its viewports first.
TEST(ResaveLayoutDraw, OlderDrawingsPaperLayoutsDrawAsTheirCopies) {
  const CorpusCopy copy = corpusCopy("r14-sample.dwg");
  ASSERT_EQ(copy.resave.status, 0) << copy.resave.out;
  const std::string original = std::string(testDrawingsDir()) + "/dwg/r14-sample.dwg";
  for (const char* layout : {"Layout1", "Layout2", "MyLayout"}) {
    SCOPED_TRACE(layout);
    const KittoolRun drawn = layoutCalls(original, layout);
    const KittoolRun copied = layoutCalls(copy.path, layout);
    ASSERT_EQ(drawn.status, 0);
    ASSERT_EQ(copied.status, 0);
    EXPECT_NE(drawn.out.find("lineTo "), std::string::npos) << "nothing drawn";
    EXPECT_TRUE(drawn.out == copied.out) << "the layout's device calls differ from the copy's";
  }
}

// The strokes of a drawing's device calls (each moveTo with its lineTo calls, the other calls as
// they are, the colour and line-weight selections left out), in no order.
std::multiset<std::string> strokesOf(const std::string& calls) {
  std::multiset<std::string> strokes;
  std::istringstream in(calls);
  std::string stroke;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("lineweight ") || line.starts_with("color ")) continue;
    if (line.starts_with("lineTo ")) {
      stroke += " " + line;
      continue;
    }
    if (!stroke.empty()) strokes.insert(stroke);
    stroke = line;
  }
  if (!stroke.empty()) strokes.insert(stroke);
  return strokes;
}

// An R12 drawing has no layouts: the paper layout its R2000 copies (DWG and DXF) get takes the
// sheet the header describes, so the toolkit draws the copy's layout as it draws the original's
// paper space, stroke for stroke but the sheet's frame, which only the original shows.
TEST(ResaveLayoutDraw, R12PaperSpaceDrawsAsItsCopiesLayout) {
  const std::string folder = testScratchPath("resave_layout_r12");
  std::filesystem::create_directories(folder);
  for (const char* name : {"sample_AC1009_ascii", "sample_AC1009_binary"}) {
    const std::string original = std::string(testDrawingsDir()) + "/dxf/" + name + ".dxf";
    const KittoolRun drawn = layoutCalls(original, "Layout1");
    ASSERT_EQ(drawn.status, 0);
    const std::multiset<std::string> expected = strokesOf(drawn.out);
    ASSERT_GT(expected.size(), 20u);
    for (const char* extension : {".dwg", ".dxf"}) {
      SCOPED_TRACE(std::string(name) + extension);
      const std::string copy = folder + "/" + name + extension;
      ASSERT_EQ(kittoolRun("kitresave", original + " " + copy).status, 0);
      const KittoolRun copied = layoutCalls(copy, "Layout1");
      ASSERT_EQ(copied.status, 0);
      const std::multiset<std::string> strokes = strokesOf(copied.out);
      std::vector<std::string> missing, added;
      std::set_difference(expected.begin(), expected.end(), strokes.begin(), strokes.end(), std::back_inserter(missing));
      std::set_difference(strokes.begin(), strokes.end(), expected.begin(), expected.end(), std::back_inserter(added));
      EXPECT_LE(missing.size(), 1u) << missing.front();
      EXPECT_TRUE(added.empty()) << added.front();
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
