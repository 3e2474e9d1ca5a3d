// The paper layouts of an R13/R14 drawing that a newer program saved with several layouts are
// drawn by the toolkit as it draws the same layouts of the kit's R2000 copy: in both, each
// layout is framed by its own paper extents, plots in its own paper units and draws its
// viewports in the order its LAYOUT object names, not by what the header keeps for the
// current layout alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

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

}  // namespace
