// The table's round-trip xrecord of files before 2010: its 2008 section (content copy, geometry,
// break settings and ids) and its pre-2007 section (row formats) are taken into the table, and
// a damaged xrecord is refused whole.
#include <gtest/gtest.h>

#include <functional>

#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/tables/table.h"
#include "kit/db/tables/tests/table_test_support.h"

namespace {

class TableRoundTripTest : public ObjectTest {
 protected:
  // A 3 x 2 table whose round-trip xrecord holds what build puts in it.
  QvDbTablePtr tableWith(const std::function<void(QvResBufChainBuilder&)>& build) {
    QvDbTablePtr table = add<QvDbTable>();
    QvDbTableImpl& impl = *table->tableImpl();
    impl.numRows = 3;
    impl.numColumns = 2;
    impl.resizeCellGrid();
    QvResBufChainBuilder chain;
    build(chain);
    qvAppendRoundTripItems(table.get(), chain.take());
    return table;
  }
  static void rowRange(QvResBufChainBuilder& chain, double x, std::int32_t first, std::int32_t last) {
    chain.add(10)->setPoint3d(QvGePoint3d(x, 0.0, 0.0));
    chain.add(90)->setInt32(first);
    chain.add(90)->setInt32(last);
  }
  // The 2008 section as a table without break settings writes it, then the pre-2007 section
  // with all three row formats and the cell data marker.
  void soundSections(QvResBufChainBuilder& chain) {
    chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 360)->setObjectId(content_->objectId());
    chain.add(70)->setInt16(2);
    chain.add(90)->setInt32(1);
    rowRange(chain, 0.0, 0, 2);
    chain.add(361)->setObjectId(geometry_->objectId());
    chain.addKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLE"), 90)->setInt32(3);
    chain.add(91)->setInt32(2);
    chain.add(92)->setInt32(4);
    chain.add(93)->setInt32(1);
    chain.addText(1, QvString(u"%lu2"));
    chain.add(94)->setInt32(8);
    chain.add(95)->setInt32(2);
    chain.addText(2, QvString(u"%pr3"));
    chain.add(96)->setInt32(1);
    chain.add(97)->setInt32(4);
    chain.addText(3, QvString(u"%ds44"));
    chain.addMarker(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLECELL"));
  }
  void SetUp() override {
    ObjectTest::SetUp();
    content_ = add<QvDbTableContent>();
    geometry_ = add<QvDbTableContent>();
  }
  QvDbTableContentPtr content_, geometry_;
};

TEST_F(TableRoundTripTest, BothSectionsAreTakenIntoTheTable) {
  QvDbTablePtr table = tableWith([&](QvResBufChainBuilder& chain) { soundSections(chain); });
  QvDbTableImpl& impl = *table->tableImpl();
  impl.readRoundTrip(table.get());
  EXPECT_EQ(impl.roundTripContentId, content_->objectId());
  EXPECT_EQ(impl.tableGeometryId, geometry_->objectId());
  EXPECT_EQ(impl.hasBreakData, 0);
  ASSERT_EQ(impl.breakData.rowRanges.size(), 1u);
  EXPECT_EQ(impl.breakData.rowRanges[0].firstRow, 0);
  EXPECT_EQ(impl.breakData.rowRanges[0].lastRow, 2);
  struct Expected {
    std::int32_t dataType, unitType;
    const char16_t* format;
  };
  const Expected expected[3] = {{4, 1, u"%lu2"}, {8, 2, u"%pr3"}, {1, 4, u"%ds44"}};
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_TRUE(impl.rowFormats[slot].held);
    EXPECT_EQ(impl.rowFormats[slot].dataType, expected[slot].dataType);
    EXPECT_EQ(impl.rowFormats[slot].unitType, expected[slot].unitType);
    EXPECT_EQ(impl.rowFormats[slot].format, QvString(expected[slot].format));
  }
}

TEST_F(TableRoundTripTest, BreakSettingsReadWithTheirHeightsRangesAndIds) {
  QvDbTablePtr table = tableWith([&](QvResBufChainBuilder& chain) {
    chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(1);
    chain.add(90)->setInt32(5);
    chain.add(90)->setInt32(7);
    chain.add(90)->setInt32(2);
    rowRange(chain, 0.0, 0, 1);
    rowRange(chain, 9.0, 2, 2);
    chain.add(40)->setDouble(0.25);
    chain.add(90)->setInt32(11);
    chain.add(90)->setInt32(12);
    chain.add(90)->setInt32(1);
    chain.add(10)->setPoint3d(QvGePoint3d(1.0, 2.0, 0.0));
    chain.add(40)->setDouble(4.5);
    chain.add(90)->setInt32(3);
    chain.add(330)->setObjectId(content_->objectId());
  });
  QvDbTableImpl& impl = *table->tableImpl();
  impl.readRoundTrip(table.get());
  EXPECT_EQ(impl.hasBreakData, 1);
  EXPECT_EQ(impl.breakData.flags, 5);
  EXPECT_EQ(impl.breakData.secondValue, 7);
  ASSERT_EQ(impl.breakData.rowRanges.size(), 2u);
  EXPECT_EQ(impl.breakData.rowRanges[1].position, QvGePoint3d(9.0, 0.0, 0.0));
  EXPECT_DOUBLE_EQ(impl.breakData.spacing, 0.25);
  EXPECT_EQ(impl.breakData.lastValues[0], 11);
  EXPECT_EQ(impl.breakData.lastValues[1], 12);
  ASSERT_EQ(impl.breakData.breakHeights.size(), 1u);
  EXPECT_DOUBLE_EQ(impl.breakData.breakHeights[0].height, 4.5);
  EXPECT_EQ(impl.breakData.breakHeights[0].flags, 3);
  ASSERT_EQ(impl.breakIds.size(), 1u);
  EXPECT_EQ(impl.breakIds[0], content_->objectId());
}

// Counts beyond the items left, or an entry cut short, refuse the whole xrecord: the table keeps
// what it had, the formats of the sound section before the damage included.
TEST_F(TableRoundTripTest, ADamagedXrecordIsRefusedAndChangesNothing) {
  const std::function<void(QvResBufChainBuilder&)> damages[] = {
      [&](QvResBufChainBuilder& chain) {  // a row range count far beyond the items
        chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(2);
        chain.add(90)->setInt32(1000000);
        rowRange(chain, 0.0, 0, 2);
      },
      [&](QvResBufChainBuilder& chain) {  // a negative break height count
        chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(1);
        chain.add(40)->setDouble(1.0);
        chain.add(90)->setInt32(0);
        chain.add(90)->setInt32(0);
        chain.add(90)->setInt32(-1);
      },
      [&](QvResBufChainBuilder& chain) {  // a row range whose rows are a text
        chain.addKey(QvString(u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY"), 70)->setInt16(2);
        chain.add(90)->setInt32(1);
        chain.add(10)->setPoint3d(QvGePoint3d());
        chain.addText(1, QvString(u"0"));
        chain.add(90)->setInt32(2);
      },
  };
  for (std::size_t i = 0; i < std::size(damages); ++i) {
    SCOPED_TRACE(i);
    QvDbTablePtr table = tableWith([&](QvResBufChainBuilder& chain) {
      chain.addKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLE"), 90)->setInt32(3);
      chain.add(92)->setInt32(4);
      chain.addText(1, QvString(u"%lu2"));
      damages[i](chain);
    });
    QvDbTableImpl& impl = *table->tableImpl();
    EXPECT_EQ(tableCodeOf([&] { impl.readRoundTrip(table.get()); }), eQvInvalidResBuf);
    EXPECT_TRUE(impl.roundTripContentId.isNull());
    EXPECT_EQ(impl.hasBreakData, 0);
    EXPECT_TRUE(impl.breakData.rowRanges.empty());
    EXPECT_TRUE(impl.breakData.breakHeights.empty());
    EXPECT_EQ(impl.breakData.spacing, 0.0);
    EXPECT_FALSE(impl.rowFormats[0].held);
    // The load passes over the damaged xrecord and goes on.
    EXPECT_NO_THROW(impl.convertForVersion(table.get(), 0, 23));
    EXPECT_FALSE(impl.rowFormats[0].held);
  }
}

}  // namespace
