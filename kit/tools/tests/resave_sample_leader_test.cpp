// The leader of the shared sample, whose 2010 save keeps no text size in the leader's own
// record: the kit reads the same leader from every save, and the R2000 copy of the 2010 save
// draws as the copy of the 2007 save, underline under the leader's text included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/dims/leader.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "kit/tools/tests/corpus_copies.h"
#include "kit/tools/tests/draw_calls.h"
#include "kit/tools/tests/kdump_records.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

// The LEADER records kitdump --all prints for a shared DWG drawing.
std::vector<std::string> leaderRecords(const char* drawing) {
  const KittoolRun dump = kittoolRun("kitdump", std::string(testDrawingsDir()) + "/dwg/" + drawing + " --all", false);
  EXPECT_EQ(dump.status, 0) << drawing;
  return kdumpRecords(dump.out, {"ENTITY LEADER "});
}

// The device calls hctdraw prints for the model space of a DWG file, all of it or only the
// entities of the DXF record names in kinds ("K1,K2").
std::string toolkitDrawn(const std::string& path, const std::string& kinds) {
  const std::string options = kinds.empty() ? "" : " --kinds " + kinds;
  const KittoolRun drawn = kittoolRun("hctdraw", "'" + path + "'" + options, false);
  EXPECT_EQ(drawn.status, 0) << path;
  return drawn.out;
}

// The same for the kit's R2000 copy of a shared drawing.
std::string copyDrawn(const char* drawing, const std::string& kinds = "") {
  const CorpusCopy copy = corpusCopy(drawing);
  EXPECT_EQ(copy.resave.status, 0) << copy.resave.out;
  return toolkitDrawn(copy.path, kinds);
}

// The leader links a multi-line text, whose extents the 2010 record leaves to the text: its
// text height (40) and width (41) are the R2000 original's in every later save.
TEST(ResaveSampleLeader, EverySaveReadsTheOriginalsLeader) {
  const std::vector<std::string> original = leaderRecords("r2000-sample.dwg");
  ASSERT_EQ(original.size(), 1u);
  ASSERT_NE(original[0].find("\n 40 1.844821310\n 41 16.374004103\n"), std::string::npos) << original[0];
  for (const char* drawing : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(drawing);
    EXPECT_EQ(leaderRecords(drawing), original);
  }
}

// The toolkit draws the underline of a leader to a text as long as the text's width: a copy
// that lost the width draws the leader one segment short.
TEST(ResaveSampleLeader, The2010CopyDrawsAsThe2007Copy) {
  const std::string drawn2007 = copyDrawn("r2007-sample.dwg");
  const std::string drawn2010 = copyDrawn("r2010-sample.dwg");
  EXPECT_NE(drawn2007.find("lineTo "), std::string::npos) << "nothing drawn";
  EXPECT_TRUE(drawn2010 == drawn2007) << "the 2010 copy's device calls differ from the 2007 copy's";
}

}  // namespace

namespace {

// The later saves of the sample hold the R2000 original's multileaders and leader: the
// toolkit draws them from the kit's R2000 copy of each save call for call as it draws the
// original's, the 2010 leader's underline under its text included.
TEST(ResaveSampleLeader, LaterSavesCopiedDrawTheOriginalsLeaders) {
  const char* kinds = "MULTILEADER,LEADER";
  const std::string original = toolkitDrawn(std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg", kinds);
  ASSERT_NE(original.find("polygon "), std::string::npos) << "no arrowhead drawn";
  ASSERT_NE(original.find("polyPolygon "), std::string::npos) << "no text drawn";
  for (const char* drawing : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(drawing);
    EXPECT_TRUE(copyDrawn(drawing, kinds) == original) << "the copy's device calls differ from the original's";
  }
}

}  // namespace

// A leader built through the API with the Open30 arrowhead block, written as R14 (which names
// the arrowhead in the leader's DIMBLK override) and as R12 (where the leader becomes the
// pieces it draws): the toolkit reads each copy and draws the arrowhead's arms through the tip
// and its stem at the leader's start, as the kit draws them. The R12 copy draws whole as the
// kit's; the toolkit's own drawing of an R14 leader starts its path half an arrow size from the
// tip, where the kit's starts behind the arrowhead.
TEST(ResaveLeaderArrowhead, TheArrowheadBlockDrawsInTheToolkitsR14AndR12Copies) {
  QvKitHostSession session;
  session.start();
  QvDbDatabasePtr database = qvCreateDatabase(session.hostServices(), true, 0);
  {
    QvSmartPtr<QvDbLeader> leader = QvDbLeader::newInstance();
    leader->applyDatabaseDefaults(database.get());
    for (const QvGePoint3d& point : {QvGePoint3d(0, 0, 0), QvGePoint3d(100, 50, 0), QvGePoint3d(150, 50, 0)})
      leader->addVertex(point);
    leader->overrideDIMASZ(10.0);
    leader->overrideDIMLDRBLKByName(u"Open30");
    QvDbBlockTableRecordPtr model(database->modelSpaceId().openObject(kQvDbForWrite));
    model->appendEntity(leader.get());
  }
  // The traits and the arrowhead: an arm to the tip and on to the other arm, the stem from the tip.
  const auto arrowhead = [](const std::string& trace) {
    const std::vector<std::string> calls = traceLines(trace);
    std::string first;
    for (std::size_t i = 0; i < calls.size() && i < 7; ++i) first += calls[i] + "\n";
    return first;
  };
  for (const int version : {21, 16}) {
    SCOPED_TRACE(version);
    const std::string copy = testScratchPath("leader-arrowhead-" + std::to_string(version) + ".dwg");
    session.writeReplacing(*database, qvPathFromUtf8(copy), version);
    const KittoolRun check = kittoolRun("hctdump", "--check '" + copy + "'");
    EXPECT_EQ(check.status, 0) << check.out.substr(0, 400);
    const KittoolRun kit = kittoolRun("kitdraw", "'" + copy + "'", false);
    ASSERT_EQ(kit.status, 0);
    const std::string toolkit = toolkitDrawn(copy, "");
    ASSERT_GE(traceLines(toolkit).size(), 7u) << toolkit;
    expectSameCalls(arrowhead(kit.out), arrowhead(toolkit), 2);
    EXPECT_EQ(traceLines(toolkit)[5].rfind("moveTo ", 0), 0u) << "the stem starts a stroke of its own";
    if (version == 16) expectSameCalls(kit.out, toolkit, 2);
  }
}
