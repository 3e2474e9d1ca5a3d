// The layout object, its plot-style table and the conversion of line-weight codes into
// device widths with and without that table.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "toolkit/core/plot_style.h"
#include "toolkit/render/tests/layout_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

// Plot-style tables written by ezdxf (toolkit/core/tests/data/make_plot_styles.py):
// colours.ctb has a colour table and custom line weights 0, 0.05, ..., 2.0, 3.0; named.stb
// has no colour table.
const std::string kStyleDir = std::string(testDataDir()) + "/../../../core/tests/data";

// The fixture adds only the file lookup; the loading test installs it as the plot-style file
// procedure, while the table test passes a full path to the reader itself.
class LayoutPlotTest : public LayoutTest {
 protected:
  // Style sheet names resolve inside kStyleDir, except absolute ones.
  static void findInStyleDir(char* name, char* path, void*) {
    // The absolute branch lets the pipe case reach its scratch folder instead of a path under
    // kStyleDir.
    const std::string full = name[0] == '/' ? std::string(name) : kStyleDir + "/" + name;
    // At most 256 bytes are written, terminator included, so a longer path arrives cut short.
    std::snprintf(path, 256, "%s", full.c_str());
  }
};

TEST_F(LayoutPlotTest, LineweightCodesBecomeDeviceWidths) {
  struct Case {
    const char* what;
    uint8_t paperMode;
    int16_t units;
    double recordScale;  // device units per drawing unit of record 0
    double scale;        // hctSetLineweightScale
    double scale2;       // hctSetLineweightScale2
    int32_t code;
    double width;
  };
  // Codes are hundredths of a millimetre. In model mode they are multiplied by scale, a negative
  // one meaning no factor: code 50 at scale 50 gives 0.5 * 50 = 25. Paper mode ignores scale and
  // uses the record's: 2.11 * 10 = 21.1 in millimetres, 1.00 / 25.4 * 254 = 10 in inches. Other
  // units take scale2 instead: 1.00 * 3 = 3.
  const Case cases[] = {
      {"model, unscaled", 0, kHctPaperMillimetres, 10, -1, 1, 211, 2.11},
      {"model, scaled", 0, kHctPaperMillimetres, 10, 50, 1, 50, 25},
      {"model, scale 0", 0, kHctPaperMillimetres, 10, 0, 1, 211, 0},
      {"paper, millimetres", 1, kHctPaperMillimetres, 10, 50, 1, 211, 21.1},
      {"paper, inches", 1, kHctPaperInches, 254, 50, 1, 100, 10},
      {"paper, other units", 1, 2, 10, 50, 3, 100, 3},
      {"not a standard code", 1, kHctPaperMillimetres, 10, 50, 1, 7, 0},
      {"BYLAYER", 0, kHctPaperMillimetres, 10, 50, 1, -1, 0},
      {"BYBLOCK", 0, kHctPaperMillimetres, 10, 50, 1, -2, 0},
      {"DEFAULT", 0, kHctPaperMillimetres, 10, 50, 1, -3, 0},
  };
  beginModel({0, 0, 0}, {10, 10, 0});
  HctViewState* view = hctViewOf(built);
  // One view serves all the cases because each sets every input again, so nothing carries over
  // from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->paperMode = c.paperMode;
    view->plotPaperUnits = c.units;
    view->records[0].scale = c.recordScale;
    hctSetLineweightScale(c.scale);
    hctSetLineweightScale2(c.scale2);
    EXPECT_NEAR(hctLineweightToDevice(built, c.code), c.width, 1e-9);
  }
}

TEST_F(LayoutPlotTest, PlotStyleTableReplacesTheStandardWidths) {
  beginModel({0, 0, 0}, {10, 10, 0});
  HctViewState* view = hctViewOf(built);
  ASSERT_EQ(hctReadPlotStyleTable((kStyleDir + "/colours.ctb").c_str(), &view->plotStyles), 1);
  struct Case {
    int32_t code;
    double millimetres;
  };
  // Code 211 tells the table from the standard widths: 3.0 here, 2.11 once the table is unloaded.
  // Codes 7 and -1 give 0 with a table too.
  const Case cases[] = {{0, 0.0}, {5, 0.05}, {200, 2.0}, {211, 3.0}, {7, 0.0}, {-1, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_DOUBLE_EQ(hctLineweightMillimetres(built, c.code), c.millimetres);
  }
  hctUnloadLayoutPlotStyle(built);
  EXPECT_EQ(view->plotStyles, nullptr);
  EXPECT_DOUBLE_EQ(hctLineweightMillimetres(built, 211), 2.11);
}

TEST_F(LayoutPlotTest, LayoutObjectOfTheBlockFromR2000AndOlderFiles) {
  addViewport(1, {5, 5, 0}, 10, 10, {5, 5}, 10);
  addLayout(kHctPlotViewportsFirst, kHctPaperInches);
  beginPaper({0, 0, 0}, {10, 10, 0});
  ASSERT_EQ(hctReadLayoutObject(built), 1);
  EXPECT_EQ(hctViewOf(built)->layout.plotSettings.plotLayoutFlags, kHctPlotViewportsFirst);
  // An R14 file a newer program saved with its layouts: the load links the block to it.
  built->versionIndex = 6;
  // Emptied so that the flags checked next can only come from the second read.
  hctViewOf(built)->layout = HctLayoutData{};
  EXPECT_EQ(hctReadLayoutObject(built), 1);
  EXPECT_EQ(hctViewOf(built)->layout.plotSettings.plotLayoutFlags, kHctPlotViewportsFirst);
  built->versionIndex = 7;
  hctViewOf(built)->paperMode = 0;  // the model-space block has no layout object here
  hctViewOf(built)->layoutBlock = kHctNullHandle;
  EXPECT_EQ(hctReadLayoutObject(built), 0);
  // A read that finds no layout must also clear the mark left by the reads that succeeded.
  EXPECT_EQ(hctViewOf(built)->hasLayout, 0);
}

TEST_F(LayoutPlotTest, PlotStyleTableIsLoadedOnlyWhenTheLayoutAsksForIt) {
  const std::string fifoDir = testScratchPath("r2driver_fifo_XXXXXX");
  std::string folder = fifoDir;
  // mkdtemp writes the generated name over the X's in place, hence the writable copy.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string fifo = folder + "/waits.ctb";
  // Opening a pipe for reading blocks until a writer comes, and none does here, so a loader that
  // opened it would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    int16_t flags;
    std::string sheet;
    uint8_t pstylemode;
    int32_t loaded;
  };
  // The same named.stb fails with pstylemode 1, which needs a colour table, and loads with 0.
  const Case cases[] = {
      {"colour-dependent", kHctPlotWithStyles, "colours.ctb", 1, 1},
      {"without the plot-styles flag", 0, "colours.ctb", 1, 0},
      {"no style sheet", kHctPlotWithStyles, "", 1, 0},
      {"colour-dependent without colour table", kHctPlotWithStyles, "named.stb", 1, 0},
      {"named styles", kHctPlotWithStyles, "named.stb", 0, 1},
      {"missing file", kHctPlotWithStyles, "missing.ctb", 1, 0},
      {"a pipe is never opened", kHctPlotWithStyles, fifo, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh drawing, so layouts and viewports do not pile up. Tearing down first
    // keeps the calls paired with the framework's own SetUp before the body and TearDown after it.
    TearDown();
    SetUp();
    hctSetPlotStyleFileProc(findInStyleDir);
    built->header->pstylemode = c.pstylemode;
    addViewport(1, {5, 5, 0}, 10, 10, {5, 5}, 10);
    addLayout(c.flags, kHctPaperMillimetres, c.sheet.c_str());
    beginPaper({0, 0, 0}, {10, 10, 0});
    // The layout goes into the view first, since the load depends on its flags and sheet name.
    ASSERT_EQ(hctReadLayoutObject(built), 1);
    EXPECT_EQ(hctLoadPlotStyle(built), c.loaded);
    EXPECT_EQ(hctViewOf(built)->plotStyles != nullptr, c.loaded == 1);
    ASSERT_EQ(hctDrawView(built), 1);  // loads it again and frees it at the end
    EXPECT_EQ(hctViewOf(built)->plotStyles, nullptr);
  }
  // The pipe goes first because rmdir removes only an empty folder.
  unlink(fifo.c_str());
  rmdir(folder.c_str());
}

}  // namespace
