// Dimensions that reach the save without a block: one read from a DXF file that names none
// (tests/fixtures/make_dimension_without_block.py) and a jogged radius built through the API.
// The R2000 copy holds a block for each, which the toolkit draws as the kit draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "kit/tools/tests/draw_calls.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

const std::string kFixture = testDataDir() + "/dimension-without-block.dxf";

// The calls of a trace in runs: a moveTo with the lineTo calls after it, every other call alone.
std::vector<std::vector<std::string>> runsOf(const std::string& trace) {
  std::vector<std::vector<std::string>> runs;
  for (const std::string& line : traceLines(trace)) {
    if (line.rfind("lineTo ", 0) == 0 && !runs.empty() && runs.back()[0].rfind("moveTo ", 0) == 0)
      runs.back().push_back(line);
    else
      runs.push_back({line});
  }
  return runs;
}

// The trace without the strokes of more than one segment: the glyphs of the texts, which the
// two sides place by their own text layout. A dimension block's lines are single segments.
std::string withoutGlyphs(const std::string& trace) {
  std::string out;
  for (const std::vector<std::string>& run : runsOf(trace))
    if (run.size() <= 2)
      for (const std::string& call : run) out += call + "\n";
  return out;
}

// The trace with every closed stroke written as a polygon and no line weight calls: the
// toolkit draws the polygons of an entity's recorded graphics as outlines, after a line
// weight of its own.
std::string outlinesAsPolygons(const std::string& trace) {
  std::string out;
  for (const std::vector<std::string>& run : runsOf(trace)) {
    if (run.size() > 3 && run.back().substr(7) == run.front().substr(7)) {
      out += "polygon";
      for (const std::string& call : run) out += call.substr(6);
      out += "\n";
    } else if (run[0].rfind("lineweight ", 0) != 0) {
      for (const std::string& call : run) out += call + "\n";
    }
  }
  return out;
}

// The dimensions of copy drawn by the toolkit agree with the kit's drawing of them less
// their definition points, which the toolkit leaves off its page: every call counted, the
// lines and arrowheads within 2 device units. Returns the toolkit's trace.
std::string expectToolkitDrawsAsTheKit(const std::string& copy) {
  const std::string arguments = "--kinds DIMENSION '" + copy + "'";
  const KittoolRun kit = kittoolRun("kitdraw", arguments, false);
  const KittoolRun toolkit = kittoolRun("hctdraw", arguments, false);
  EXPECT_EQ(kit.status, 0);
  EXPECT_EQ(toolkit.status, 0);
  const std::string plotted = withoutPoints(kit.out);
  EXPECT_EQ(traceLines(toolkit.out).size(), traceLines(plotted).size()) << kit.out << "\n---\n" << toolkit.out;
  expectSameCalls(canonicalPolygons(withoutGlyphs(plotted)), canonicalPolygons(withoutGlyphs(toolkit.out)), 2);
  return toolkit.out;
}

void expectToolkitReads(const std::string& copy) {
  const KittoolRun check = kittoolRun("hctdump", "--check '" + copy + "'");
  EXPECT_EQ(check.status, 0) << check.out.substr(0, 400);
  const KittoolRun dump = kittoolRun("hctdump", "'" + copy + "'", false);
  EXPECT_EQ(dump.status, 0);
}

std::size_t count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size()) ++n;
  return n;
}

// The fixture's rotated and radius dimensions name no block: the copy holds two "*D" blocks,
// each with its dimension's lines, arrowhead, text and definition points, and the toolkit
// draws them but the points (without the blocks it draws nothing).
TEST(ResaveDimensionBlock, ADimensionReadWithoutItsBlockGetsOneInTheCopy) {
  const std::string copy = testScratchPath("dimension-without-block.dwg");
  const KittoolRun resave = kittoolRun("kitresave", "'" + kFixture + "' '" + copy + "'");
  ASSERT_EQ(resave.status, 0) << resave.out;
  expectToolkitReads(copy);
  const KittoolRun dump = kittoolRun("hctdump", "'" + copy + "'", false);
  EXPECT_EQ(kdumpRecords(dump.out, {"BLOCK \"*D"}).size(), 2u) << dump.out;
  const std::string drawn = expectToolkitDrawsAsTheKit(copy);
  EXPECT_EQ(count(drawn, "polygon "), 3u) << drawn;  // two arrowheads of the rotated one, one of the radius
  EXPECT_GE(count(drawn, "moveTo "), 6u) << drawn;
}

// A jogged radius built through the API in a new drawing, never rebuilt before: the R2000
// save builds its block, and the toolkit draws the copy (from the graphics the writer records
// for a class the toolkit does not decode) as the kit draws it, call for call, its arrowhead
// as an outline and its definition points, on "Defpoints", left off. Its text is
// left out: the drawing is fitted to the device, and each side measures a text by its own
// layout.
TEST(ResaveDimensionBlock, AJoggedRadiusBuiltThroughTheApiDrawsInTheToolkit) {
  QvKitHostSession session;
  session.start();
  {
    QvDbDatabasePtr database = qvCreateDatabase(session.hostServices(), true, 0);
    {
      QvSmartPtr<QvDbRadialDimensionLarge> jogged = QvDbRadialDimensionLarge::newInstance();
      jogged->applyDatabaseDefaults(database.get());
      jogged->assignCircleCenter({200, 50, 0});
      jogged->assignRadiusPoint({200, 10, 0});
      jogged->assignDisplacedCenter({230, -30, 0});
      jogged->assignJogVertex({215, -10, 0});
      jogged->assignUserText(u" ");  // no text: the two sides lay texts out by their own fonts
      QvDbBlockTableRecordPtr model(database->modelSpaceId().openObject(kQvDbForWrite));
      model->appendEntity(jogged.get());
    }
    const std::string copy = testScratchPath("jogged-radius.dwg");
    session.writeReplacing(*database, qvPathFromUtf8(copy), 23);
    expectToolkitReads(copy);
    const KittoolRun dump = kittoolRun("hctdump", "'" + copy + "'", false);
    EXPECT_EQ(kdumpRecords(dump.out, {"BLOCK \"*D"}).size(), 1u) << dump.out;
    const std::string arguments = "'" + copy + "'";
    const KittoolRun kit = kittoolRun("kitdraw", arguments, false);
    const KittoolRun toolkit = kittoolRun("hctdraw", arguments, false);
    ASSERT_EQ(kit.status, 0);
    ASSERT_EQ(toolkit.status, 0);
    const std::string drawn = outlinesAsPolygons(toolkit.out);
    EXPECT_EQ(count(drawn, "polygon "), 1u) << drawn;  // the arrowhead
    EXPECT_GE(count(drawn, "moveTo "), 3u) << drawn;   // the legs through the jog
    expectSameCalls(canonicalPolygons(outlinesAsPolygons(withoutPoints(kit.out))), canonicalPolygons(drawn), 2);
  }
  session.stop();
}

}  // namespace
