// An MPolygon built through the API is saved as R2000 under its own class: the classes section
// lists "MPOLYGON" with the class's application, proxy flags and entity kind, the toolkit's
// check of the file passes, kitdump prints the class and the entity as hctdump does, and the
// kit reads the MPolygon back whole.
#include <gtest/gtest.h>

#include <string>

#include "kit/db/core/ids/handle_text.h"
#include "kit/db/hatch/mpolygon.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_scratch.h"

namespace {

// The record of a dump that starts with the line head, with the lines under it.
std::string recordOf(const std::string& dump, const std::string& head) {
  const std::size_t at = dump.find(head + "\n");
  if (at == std::string::npos) return {};
  std::size_t end = at + head.size() + 1;
  while (end < dump.size() && dump[end] == ' ') end = dump.find('\n', end) + 1;
  return dump.substr(at, end - at);
}

}  // namespace

class KwriteMPolygonTest : public KwriteTest {};

TEST_F(KwriteMPolygonTest, AnMPolygonIsWrittenUnderItsOwnClass) {
  kwriteBuild();
  QvSmartPtr<QvDbMPolygon> mpolygon = QvDbMPolygon::newInstance();
  QvGePolyline2d square;
  for (const QvGePoint2d p : {QvGePoint2d(0, 0), QvGePoint2d(10, 0), QvGePoint2d(10, 10), QvGePoint2d(0, 10)})
    square.vertices().append(p);
  for (const double bulge : {0.0, 0.25, 0.0, 0.0}) square.bulges().append(bulge);
  mpolygon->appendLoop(square);
  mpolygon->assignPattern(QvDbHatchImpl::kPredefined, u"SOLID");
  QvCmColor fill;
  fill.setColorIndex(4);
  mpolygon->assignFillColor(fill);
  mpolygon->assignOffsetVector(QvGeVector2d(1, 2));
  QvDbObjectId id;
  {
    QvDbBlockTableRecordPtr block(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    id = block->appendEntity(mpolygon.get());
  }
  mpolygon.release();

  const std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string check;
  ASSERT_EQ(kwriteToolkitCheck(bytes, "kwrite_mpolygon.dwg", &check), 0) << check;
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(testScratchPath("kwrite_mpolygon.dwg"), &dump), 0) << dump;
  EXPECT_EQ(recordOf(dump, "CLASS \"MPOLYGON\""),
            "CLASS \"MPOLYGON\"\n 2 \"AcDbMPolygon\"\n 3 \"MirevalMPolygon|Version 1.0|Filled polygons with "
            "outlines|mireval|https://mireval.invalid\"\n 90 3071\n 280 0\n 281 1\n");
  const std::string entity = std::string("ENTITY MPOLYGON ") + qvHandleHexText(id.handle()).narrowText();
  EXPECT_NE(recordOf(dump, entity), "");
  const KittoolRun kit = kittoolRun("kitdump", testScratchPath("kwrite_mpolygon.dwg"), false);
  ASSERT_EQ(kit.status, 0);
  for (const std::string& head : {std::string("CLASS \"MPOLYGON\""), entity})
    EXPECT_EQ(recordOf(kit.out, head), recordOf(dump, head)) << head;

  std::vector<std::uint8_t> copy = bytes;
  QvDbDatabasePtr back = loaderRead(copy, false);
  QvSmartPtr<QvDbMPolygon> read(back->idFromHandle(id.handle()).safeOpenObject(kQvDbForRead));
  EXPECT_TRUE(read->isSolidFill());
  EXPECT_EQ(read->fillColor().colorIndex(), 4);
  EXPECT_EQ(read->offsetVector().y, 2.0);
  QvArray<QvGePoint2d> vertices;
  QvArray<double> bulges;
  ASSERT_EQ(read->loopAt(0, vertices, bulges), eQvOk);
  EXPECT_EQ(vertices.length(), 4u);
  ASSERT_EQ(bulges.length(), 4u);
  EXPECT_EQ(bulges[1], 0.25);
}
