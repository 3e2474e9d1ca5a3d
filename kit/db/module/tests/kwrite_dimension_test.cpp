// Dimensions through whole files: the arc-length dimension as a class of the classes section,
// and the later dimension variables that R2000 and 2004 files carry in extended data.
#include <algorithm>

#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/dims/arc_dimension.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/dims/leader.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/text/mtext.h"

namespace {

class KwriteDimensionTest : public KwriteTest {
 protected:
  QvDbObjectId add(QvDbEntity* entity) {
    QvDbBlockTableRecordPtr block(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    const QvDbObjectId id = block->appendEntity(entity);
    entity->applyDatabaseDefaults(database_.get());
    return id;
  }
  QvDbObjectId standardStyle() {
    QvDbSymbolTablePtr table(database_->dimStyleTableId().openObject(kQvDbForRead));
    return table->lookupRecordId(u"Standard");
  }
  QvDbDatabasePtr readBack(std::vector<std::uint8_t>& bytes) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    database->readFile(loaderStream(bytes).get(), false);
    return database;
  }
};

// The record of class dxfName in hctdump's classes section; empty when it has none.
std::string classRecord(const std::string& dump, const std::string& dxfName) {
  const std::size_t at = dump.find("CLASS \"" + dxfName + "\"");
  if (at == std::string::npos) return std::string();
  return dump.substr(at, dump.find("\nCLASS ", at + 1) - at);
}

}  // namespace

// Saved as R2000 the arc-length dimension is an object of a class numbered from 500 in the
// classes section, which the toolkit reads; the kit reads every own value back.
TEST_F(KwriteDimensionTest, ArcDimensionsAreAClassOfTheClassesSectionAndReadBackEqual) {
  kwriteBuild();
  QvSmartPtr<QvDbArcDimension> arc = QvDbArcDimension::newInstance();
  const QvDbHandle handle = add(arc.get()).handle();
  arc->assignStyleId(standardStyle());
  arc->assignArcPointLocation({1.0, 2.0, 0.0});
  arc->assignFirstExtensionPoint({3.0, 4.0, 0.0});
  arc->assignSecondExtensionPoint({5.0, -6.0, 0.0});
  arc->assignCenterPoint({7.0, 8.0, 0.0});
  arc->assignPartialFlag(true);
  arc->assignStartParameter(0.25);
  arc->assignEndParameter(1.75);
  arc->assignLeaderFlag(true);
  arc->assignFirstLeaderPoint({9.0, 10.0, 0.0});
  arc->assignSecondLeaderPoint({11.0, 12.0, 0.0});
  arc.release();

  std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "kwrite_arc_dimension.dwg"), &dump), 0) << dump;
  const std::string record = classRecord(dump, "ARC_DIMENSION");
  ASSERT_FALSE(record.empty()) << dump.substr(0, 3000);
  EXPECT_NE(record.find("AcDbArcDimension"), std::string::npos) << record;
  std::string check;
  EXPECT_EQ(kwriteToolkitCheck(bytes, "kwrite_arc_dimension.dwg", &check), 0) << check;

  QvDbDatabasePtr read = readBack(bytes);
  const std::vector<const QvRxClass*> classes = qvDatabaseFileClasses(*read);
  EXPECT_NE(std::find(classes.begin(), classes.end(), QvDbArcDimension::staticClass()), classes.end())
      << "a class of number 500 and above";
  const auto copy = QvSmartPtr<QvDbArcDimension>::cast(read->idFromHandle(handle).safeOpenObject(kQvDbForRead).get());
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy->arcPointLocation(), QvGePoint3d(1.0, 2.0, 0.0));
  EXPECT_EQ(copy->firstExtensionPoint(), QvGePoint3d(3.0, 4.0, 0.0));
  EXPECT_EQ(copy->secondExtensionPoint(), QvGePoint3d(5.0, -6.0, 0.0));
  EXPECT_EQ(copy->centerPoint(), QvGePoint3d(7.0, 8.0, 0.0));
  EXPECT_TRUE(copy->partialFlag() && copy->leaderFlag());
  EXPECT_EQ(copy->startParameter(), 0.25);
  EXPECT_EQ(copy->endParameter(), 1.75);
  EXPECT_EQ(copy->firstLeaderPoint(), QvGePoint3d(9.0, 10.0, 0.0));
  EXPECT_EQ(copy->secondLeaderPoint(), QvGePoint3d(11.0, 12.0, 0.0));
}

// A dimension with a text fill of its own (DIMTFILL 2, a red fill colour) saved as R2000 or
// 2004 carries the fill in "ACAD_DSTYLE_DIMTEXT_FILL" data and comes back whole, the data gone;
// one whose fill is its style's carries none.
TEST_F(KwriteDimensionTest, TextFillOfItsOwnTravelsInItsDataThroughR2000And2004) {
  kwriteBuild();
  QvCmColor red;
  red.setColorIndex(1);
  QvSmartPtr<QvDbAlignedDimension> filled = QvDbAlignedDimension::newInstance();
  const QvDbHandle filledHandle = add(filled.get()).handle();
  filled->assignStyleId(standardStyle());
  filled->assignDIMTFILL(2);
  filled->assignDIMTFILLCLR(red);
  filled.release();
  QvSmartPtr<QvDbAlignedDimension> plain = QvDbAlignedDimension::newInstance();
  const QvDbHandle plainHandle = add(plain.get()).handle();
  plain->assignStyleId(standardStyle());
  plain.release();

  for (const int version : {23, 25}) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, version);
    if (version == 23) {
      std::string dump;
      ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "kwrite_dimension_fill.dwg"), &dump), 0) << dump;
      const std::vector<std::string> dimensions = kwriteRecords(dump, "ENTITY DIMENSION ");
      ASSERT_EQ(dimensions.size(), 2u);
      int carrying = 0;
      for (const std::string& record : dimensions)
        carrying += record.find("ACAD_DSTYLE_DIMTEXT_FILL") != std::string::npos ? 1 : 0;
      EXPECT_EQ(carrying, 1) << dimensions[0] << dimensions[1];
    }
    QvDbDatabasePtr read = readBack(bytes);
    const auto back = QvSmartPtr<QvDbDimension>::cast(read->idFromHandle(filledHandle).safeOpenObject(kQvDbForRead).get());
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->valueDIMTFILL(), 2);
    EXPECT_EQ(back->valueDIMTFILLCLR(), red);
    EXPECT_TRUE(back->xData(u"ACAD_DSTYLE_DIMTEXT_FILL").isNull());
    const auto same = QvSmartPtr<QvDbDimension>::cast(read->idFromHandle(plainHandle).safeOpenObject(kQvDbForRead).get());
    EXPECT_EQ(same->valueDIMTFILL(), 0);
    EXPECT_TRUE(same->xData(u"ACAD_DSTYLE_DIMTEXT_FILL").isNull());
  }
}

// A 2010 file keeps a leader's text size in its linked text's extents alone: a text never laid
// out goes there with the leader's size, which the leader reads back from it, while the
// drawing saved keeps the text as it was. A 2007 file keeps the size in the leader's record.
TEST_F(KwriteDimensionTest, ALeadersTextSizeTravelsThroughA2010FileWithoutChangingTheText) {
  kwriteBuild();
  QvSmartPtr<QvDbMText> text = QvDbMText::newInstance();
  const QvDbObjectId textId = add(text.get());
  text->assignContents(u"Note");
  text.release();
  QvSmartPtr<QvDbLeader> leader = QvDbLeader::newInstance();
  const QvDbHandle leaderHandle = add(leader.get()).handle();
  leader->addVertex({0.0, 0.0, 0.0});
  leader->addVertex({2.0, 2.0, 0.0});
  leader->linkAnnotation(textId);
  leader->leaderImpl()->textHeight = 0.5;
  leader->leaderImpl()->textWidth = 3.0;
  leader.release();
  {
    QvSmartPtr<QvDbMText> unlaid(textId.openObject(kQvDbForWrite));
    unlaid->mtextImpl()->actualHeight = unlaid->mtextImpl()->actualWidth = 0.0;
  }
  for (const int version : {kQvDwgVersionR2007, kQvDwgVersionR2010}) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, version);
    {
      QvSmartPtr<QvDbMText> kept(textId.openObject(kQvDbForRead));
      EXPECT_EQ(kept->mtextImpl()->actualHeight, 0.0);
      EXPECT_EQ(kept->mtextImpl()->actualWidth, 0.0);
    }
    QvDbDatabasePtr read = readBack(bytes);
    const auto copy = QvSmartPtr<QvDbLeader>::cast(read->idFromHandle(leaderHandle).safeOpenObject(kQvDbForRead).get());
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy->leaderImpl()->textHeight, 0.5);
    EXPECT_EQ(copy->leaderImpl()->textWidth, 3.0);
  }
}
