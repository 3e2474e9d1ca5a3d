// Lineweights in kitdraw's trace: model space draws every line thin, but a device is told of
// each change of the lineweight an entity names, as hctdraw prints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/tools/tests/draw_calls.h"
#include "kit/tools/tests/kittool_run.h"

namespace {

class KitdrawLineweightTest : public KwriteTest {};

TEST_F(KitdrawLineweightTest, EachChangeOfAnEntitysLineweightIsTraced) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  {
    QvDbBlockTableRecordPtr space(database->databaseImpl()->modelSpaceIdCache.safeOpenObject(kQvDbForWrite));
    const std::int16_t weights[] = {0, 50, 50, 211, 0};  // hundredths of a millimetre
    double y = 0.0;
    for (const std::int16_t weight : weights) {
      QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
      line->assignStartPoint({0, y, 0});
      line->assignEndPoint({10, y, 0});
      ASSERT_EQ(line->assignLineWeight(weight), eQvOk);
      space->appendEntity(line.get());
      y += 1.0;
    }
  }
  const std::string path = kwriteSaved(kwriteBytes(*database, 23), "lineweights.dwg");
  database.release();
  const KittoolRun kit = kittoolRun("kitdraw", path, false);
  const KittoolRun toolkit = kittoolRun("hctdraw", path, false);
  ASSERT_EQ(kit.status, 0) << kit.out;
  ASSERT_EQ(toolkit.status, 0) << toolkit.out;
  const auto lineweights = [](const std::string& trace) {
    const std::vector<std::string> lines = traceLines(trace);
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("lineweight "); });
  };
  EXPECT_EQ(lineweights(kit.out), 4) << "the second 0.50 line is no change" << kit.out;
  expectSameCalls(kit.out, toolkit.out);
}

}  // namespace
