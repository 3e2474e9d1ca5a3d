// Dimensions: the base's defaults, the common record part in DWG and DXF, each kind's own
// points through both forms, the audit of the style and the "*D" block, and explode.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/point.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/rx_messages.h"

namespace {

class DimensionTest : public EntityTest {
 protected:
  template <class T>
  void checkKind(int typeCode);
  QvDbObjectId addStyle(const char16_t* name) {
    QvSmartPtr<QvDbDimStyleTableRecord> record = QvDbDimStyleTableRecord::newInstance();
    record->setRecordName(name);
    auto table = QvSmartPtr<QvDbSymbolTable>::cast(database_->dimStyleTableId().safeOpenObject(kQvDbForWrite).get());
    return table->addRecord(record.get());
  }
};

// Distinct points for the four own slots and the definition point.
QvGePoint3d pointNumber(int n) { return {1.5 * n, -2.0 * n + 0.25, 0.5 * n}; }

void fillSlots(QvDbDimensionImpl& impl) {
  impl.definitionPoint = pointNumber(1);
  for (int i = 0; i < 4; ++i) impl.ownPoints[i] = pointNumber(i + 2);
  impl.ownValue = 0.75;
  impl.obliqueAngle = 0.25;
}

// The values a kind files in DWG (its rows name them): the copy must agree on these.
void expectSameSlots(QvDbDimensionImpl& a, QvDbDimensionImpl& b) {
  const QvDimensionKindRows* kind = a.kindRows();
  ASSERT_NE(kind, nullptr);
  expectNear(a.definitionPoint, b.definitionPoint);
  for (const QvFieldRow<QvDbDimensionImpl>& row : kind->rows.rows()) {
    if (row.dwg == QvDwgCodec::kNone) continue;
    SCOPED_TRACE(row.member);
    const QvFieldValue left = row.get(a);
    const QvFieldValue right = row.get(b);
    if (row.type == QvFieldType::kPoint3d) {
      expectNear(left.point, right.point);
    } else {
      EXPECT_DOUBLE_EQ(left.real, right.real);
      EXPECT_EQ(left.integer, right.integer);
    }
  }
}

}  // namespace

template <class T>
void DimensionTest::checkKind(int typeCode) {
  SCOPED_TRACE(typeCode);
  QvSmartPtr<T> source = make<T>();
  fillSlots(*source->dimensionImpl());
  source->dimensionImpl()->afterRead();  // the large radial keeps its centre as the definition point
  source->assignNormal({0.0, 0.6, 0.8});
  // The 2-line angular arc location lies in the dimension's plane, at its elevation (and is held so).
  QvDbDimensionImpl& impl = *source->dimensionImpl();
  const QvGePoint3d arcLocation{1.0, 2.0, impl.textPosition.z};
  impl.ownPoints[3] = impl.holdsOwnPointInPlane(3) ? arcLocation : impl.toWorld(arcLocation);
  expectSameSlots(*source->dimensionImpl(), *dwgCopy(*source, kR2000)->dimensionImpl());
  const std::vector<RecordedItem> items = dxfItems(*source);
  EXPECT_EQ(itemOf(items, 70)->integer, typeCode | 32);
  expectSameSlots(*source->dimensionImpl(), *dxfRead<T>(items)->dimensionImpl());
}

TEST_F(DimensionTest, NewDimensionsStartAtTheirDefaults) {
  QvSmartPtr<QvDbAlignedDimension> dimension = QvDbAlignedDimension::newInstance();
  const QvDbDimensionImpl& impl = *dimension->dimensionImpl();
  EXPECT_EQ(impl.measurement, -1.0);
  EXPECT_EQ(impl.attachmentPoint, 5);
  EXPECT_EQ(impl.lineSpacingStyle, 1);
  EXPECT_EQ(impl.lineSpacingFactor, 1.0);
  EXPECT_EQ(impl.blockScale, QvGeScale3d(1.0, 1.0, 1.0));
  EXPECT_TRUE(impl.ownBlock && impl.furtherFlag);
  EXPECT_FALSE(impl.userTextPosition || impl.dwgFlag64 || impl.dxfFlag64 || impl.flipArrow1 || impl.flipArrow2);
  EXPECT_TRUE(impl.blockId.isNull() && impl.dimStyleId.isNull());
}

// The text location is kept in the plane of the normal and given back in world coordinates.
TEST_F(DimensionTest, TextLocationTravelsThroughThePlaneOfTheNormal) {
  QvSmartPtr<QvDbRotatedDimension> dimension = make<QvDbRotatedDimension>();
  dimension->assignNormal({0.0, 0.0, -1.0});
  dimension->assignTextLocation({2.0, 3.0, 4.0});
  expectNear(dimension->dimensionImpl()->textPosition, {-2.0, 3.0, -4.0});
  expectNear(dimension->textLocation(), {2.0, 3.0, 4.0});
}

// Every kind's own part goes through DWG and DXF with the slots its rows name; the type code
// rides in the DXF flags.
TEST_F(DimensionTest, EveryKindKeepsItsPointsInDwgAndDxf) {
  checkKind<QvDbRotatedDimension>(0);
  checkKind<QvDbAlignedDimension>(1);
  checkKind<QvDb2LineAngularDimension>(2);
  checkKind<QvDbDiametricDimension>(3);
  checkKind<QvDbRadialDimension>(4);
  checkKind<QvDb3PointAngularDimension>(5);
  checkKind<QvDbOrdinateDimension>(6);
  checkKind<QvDbRadialDimensionLarge>(9);
}

// The 2-line angular arc location is kept in the plane of the normal, as DWG files it: under a
// tilted normal a DWG copy of a loaded dimension gives back the very same point (no rounding
// through world coordinates on each save and load).
TEST_F(DimensionTest, ArcLocationUnderATiltedNormalSurvivesDwgCopiesExactly) {
  const QvGeVector3d normals[] = {{0.0, 0.6, 0.8},
                                  {0.36, 0.48, 0.8},
                                  {-0.57735026918962573, -0.57735026918962573, -0.57735026918962584},
                                  {0.2672612419124244, -0.5345224838248488, 0.8017837257372732}};
  const QvGePoint2d locations[] = {{1.0, 2.0}, {-3.7, 0.1}, {1e3 / 7, -2.0 / 3}};  // in the plane
  auto expectSamePoint = [](const QvGePoint3d& a, const QvGePoint3d& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
  };
  for (const QvGeVector3d& normal : normals) {
    for (const QvGePoint2d& location : locations) {
      SCOPED_TRACE(testing::Message() << normal.x << " " << normal.y << " " << location.x << " " << location.y);
      QvSmartPtr<QvDb2LineAngularDimension> source = make<QvDb2LineAngularDimension>();
      source->assignNormal(normal);
      source->assignTextLocation(source->dimensionImpl()->toWorld({0.0, 0.0, 1.25}));
      source->assignArcLocation(source->dimensionImpl()->toWorld({location.x, location.y, 1.25}));
      const QvSmartPtr<QvDb2LineAngularDimension> copy = dwgCopy(*source, kR2000);
      expectNear(copy->arcLocation(), source->arcLocation());
      expectSamePoint(dwgCopy(*copy, kR14)->arcLocation(), copy->arcLocation());
      expectSamePoint(dwgCopy(*copy, kR2010)->arcLocation(), copy->arcLocation());
    }
  }
}

// The version byte and the flip bits exist from 2010 and 2007 on; an R2000 record has neither,
// so the copy comes back unflipped.
TEST_F(DimensionTest, FlipBitsTravelOnlyInVersionsThatHoldThem) {
  const struct {
    int version;
    bool flipsKept;
  } cases[] = {{kR14, false}, {kR2000, false}, {kR2004, false}, {kR2007, true}, {kR2010, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    QvSmartPtr<QvDbRotatedDimension> source = make<QvDbRotatedDimension>();
    source->assignFlipArrow1(true);
    source->assignFlipArrow2(true);
    source->dimensionImpl()->dimensionVersion = 3;
    QvSmartPtr<QvDbRotatedDimension> copy = dwgCopy(*source, c.version);
    EXPECT_EQ(copy->flipArrow1(), c.flipsKept);
    EXPECT_EQ(copy->flipArrow2(), c.flipsKept);
    EXPECT_EQ(copy->dimensionImpl()->dimensionVersion, c.version >= kR2010 ? 3 : 0);
  }
}

// DXF: group 70's own-block and user-text bits whatever the kind bits say, a measurement of 0
// read as "not measured", no group 12 for a block at the origin and no 50 for a level line.
TEST_F(DimensionTest, DxfGroupsOfTheCommonPart) {
  QvSmartPtr<QvDbRotatedDimension> source = make<QvDbRotatedDimension>();
  std::vector<RecordedItem> items = dxfItems(*source);
  EXPECT_EQ(itemOf(items, 50), nullptr);
  EXPECT_EQ(itemOf(items, 12), nullptr);
  for (RecordedItem& item : items) {
    if (item.code == 70) item.integer = 160 | 5;
    if (item.code == 42) item.real = 0.0;
  }
  QvSmartPtr<QvDbRotatedDimension> copy = dxfRead<QvDbRotatedDimension>(items);
  EXPECT_FALSE(copy->usesDefaultTextLocation());
  EXPECT_TRUE(copy->isOwnBlock());
  EXPECT_EQ(copy->measurement(), -1.0);
  source->assignLineAngle(0.5);
  EXPECT_NE(itemOf(dxfItems(*source), 50), nullptr);
}

// The common part's groups of every form and version, in the form's order: the later items
// from 2000, 2007 and 2010 on; the R12 form with an empty block name, its horizontal direction
// and normal from AC1005 and its style from AC1007, its block rotation after the text
// rotation.
TEST_F(DimensionTest, CommonGroupsComeInTheOrderOfTheirFormAndVersion) {
  const struct {
    int version;
    bool r12;
    std::vector<int> codes;
  } cases[] = {
      {kR2000, false, {10, 11, 12, 70, 1, 71, 72, 41, 42, 54, 51, 210, 52, 53, 3}},
      {kR2007, false, {10, 11, 12, 70, 1, 71, 72, 41, 42, 73, 74, 75, 54, 51, 210, 52, 53, 3}},
      {kR2010, false, {280, 10, 11, 12, 70, 1, 71, 72, 41, 42, 73, 74, 75, 54, 51, 210, 52, 53, 3}},
      {kR12FlatDxf, true, {2, 10, 11, 12, 70, 1, 53, 54, 52}},
      {kR12FlatDxf + 1, true, {2, 10, 11, 12, 70, 1, 51, 210, 53, 54, 52}},
      {kR12Dxf, true, {2, 10, 11, 12, 70, 1, 51, 210, 53, 54, 3, 52}},
  };
  const std::vector<int> common = {280, 2, 10, 11, 12, 70, 1, 71, 72, 41, 42, 73, 74, 75, 54, 51, 210, 52, 53, 3};
  QvSmartPtr<QvDbRotatedDimension> source = make<QvDbRotatedDimension>();
  QvDbDimensionImpl& impl = *source->dimensionImpl();
  impl.blockInsertion = {2.0, 3.0};
  impl.userText = u"<> mm";
  impl.lineSpacingStyle = 2;
  impl.lineSpacingFactor = 1.5;
  impl.blockRotation = 0.2;
  impl.horizontalDirection = 0.3;
  impl.normal = {0.0, 0.6, 0.8};
  impl.obliqueAngle = 0.4;
  impl.textRotation = 0.1;
  impl.dimStyleId = addStyle(u"Narrow");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<int> codes;
    for (const RecordedItem& item : dxfItems(*source, c.version, c.r12))
      if (std::find(common.begin(), common.end(), item.code) != common.end()) codes.push_back(item.code);
    EXPECT_EQ(codes, c.codes);
  }
}

// A reading passes over a group the common part does not know, wherever it stands, and reads
// the second arrow's flip against the inversion flag (73) given before it.
TEST_F(DimensionTest, CommonGroupsAroundAnUnknownOneAreReadInEitherForm) {
  const int kUnknown = 77;
  const struct {
    bool r12;
    int before;          // the unknown group goes before the first group of this code
    std::int64_t inverted;
    bool secondFlip;
  } cases[] = {{false, 11, 0, true}, {false, 74, 1, false}, {false, 3, 1, false}, {true, 11, 0, true},
               {true, 70, 0, true}, {true, 3, 0, true}};
  const QvDbObjectId style = addStyle(u"Narrow");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.r12) + " " + std::to_string(c.before));
    QvSmartPtr<QvDbRotatedDimension> source = make<QvDbRotatedDimension>();
    QvDbDimensionImpl& impl = *source->dimensionImpl();
    impl.textPosition = {4.0, 5.0, 0.0};
    impl.blockInsertion = {2.0, 3.0};
    impl.userText = u"<> mm";
    impl.userTextPosition = true;
    impl.textRotation = 0.1;
    impl.flipArrow2 = true;
    impl.dimStyleId = style;
    std::vector<RecordedItem> items = dxfItems(*source, c.r12 ? kR12Dxf : kR2007, c.r12);
    for (RecordedItem& item : items)
      if (item.code == 73) item.integer = c.inverted;
    RecordedItem unknown;
    unknown.code = kUnknown;
    unknown.integer = 9;
    const auto at = std::find_if(items.begin(), items.end(), [&](const RecordedItem& item) { return item.code == c.before; });
    ASSERT_NE(at, items.end());
    items.insert(at, unknown);
    QvSmartPtr<QvDbRotatedDimension> copy = dxfRead<QvDbRotatedDimension>(items, c.r12, c.r12 ? kR12Dxf : kR2007);
    const QvDbDimensionImpl& read = *copy->dimensionImpl();
    expectNear(read.textPosition, impl.textPosition);
    EXPECT_NEAR(read.blockInsertion.x, 2.0, 1e-9);
    EXPECT_NEAR(read.blockInsertion.y, 3.0, 1e-9);
    EXPECT_EQ(entityNarrow(read.userText), "<> mm");
    EXPECT_TRUE(read.userTextPosition);
    EXPECT_DOUBLE_EQ(read.textRotation, 0.1);
    EXPECT_EQ(read.dimStyleId, impl.dimStyleId);
    if (!c.r12) EXPECT_EQ(read.flipArrow2, c.secondFlip);
  }
}

// The large radial dimension's centre is group 10 and its group 40 is always 0.
TEST_F(DimensionTest, LargeRadialCentreTravelsAsTheDefinitionPoint) {
  QvSmartPtr<QvDbRadialDimensionLarge> source = make<QvDbRadialDimensionLarge>();
  source->assignCircleCenter({7.0, 8.0, 0.0});
  const std::vector<RecordedItem> items = dxfItems(*source);
  expectNear(itemOf(items, 10)->point, {7.0, 8.0, 0.0});
  EXPECT_EQ(itemOf(items, 40)->real, 0.0);
  expectNear(dxfRead<QvDbRadialDimensionLarge>(items)->circleCenter(), {7.0, 8.0, 0.0});
}

// The audit reports an erased style and gives the first record of the table; a "*D" block that is no block record is reported and dropped.
TEST_F(DimensionTest, AuditRepairsStyleAndBlock) {
  const QvDbObjectId erased = addStyle(u"Gone");
  erased.safeOpenObject(kQvDbForWrite)->erase();
  QvSmartPtr<QvDbRadialDimension> dimension = make<QvDbRadialDimension>();
  dimension->assignStyleId(erased);
  dimension->assignBlockId(database_->dimStyleTableId());
  EntityAuditLog log(true);
  dimension->audit(&log);
  EXPECT_NE(dimension->styleId(), erased);
  EXPECT_FALSE(dimension->styleId().isNull() || dimension->styleId().isErased());
  EXPECT_TRUE(dimension->blockId().isNull());
  EXPECT_EQ(log.errorsFoundCount(), 2);
  EXPECT_EQ(log.errorsFixedCount(), 2);
}

namespace {

// A block holding a line from (0,0,0) to (1,0,0) and a definition point, in the test's block table.
QvDbObjectId blockWithLineAndPoint(QvDbDatabase& database) {
  QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
  block->setRecordName(u"*D");
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database.blockTableId().safeOpenObject(kQvDbForWrite).get());
  const QvDbObjectId id = table->addRecord(block.get());
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->assignStartPoint({0.0, 0.0, 0.0});
  line->assignEndPoint({1.0, 0.0, 0.0});
  block->appendEntity(line.get());
  QvSmartPtr<QvDbPoint> point = QvDbPoint::newInstance();
  point->assignPosition({0.5, 0.5, 0.0});
  block->appendEntity(point.get());
  return id;
}

}  // namespace

// An exploded dimension is its block's entities moved to the block's place; the definition
// points leave nothing, and the geometry it shows is the same.
TEST_F(DimensionTest, ExplodeGivesTheBlocksEntitiesButNotItsPoints) {
  QvSmartPtr<QvDbRotatedDimension> dimension = make<QvDbRotatedDimension>();
  dimension->assignBlockId(blockWithLineAndPoint(*database_));
  dimension->assignBlockInsertionPoint({10.0, 2.0, 0.0});
  for (const bool geometry : {false, true}) {
    SCOPED_TRACE(geometry);
    QvArray<QvRxObjectPtr> pieces;
    ASSERT_EQ(geometry ? dimension->explodeGeometry(pieces) : dimension->explode(pieces), eQvOk);
    ASSERT_EQ(pieces.length(), 1);
    const QvSmartPtr<QvDbLine> line = QvSmartPtr<QvDbLine>::cast(pieces[0].get());
    ASSERT_TRUE(line);
    expectNear(line->startPoint(), {10.0, 2.0, 0.0});
    expectNear(line->endPoint(), {11.0, 2.0, 0.0});
  }
  // Without a block nothing comes out.
  QvSmartPtr<QvDbRotatedDimension> empty = make<QvDbRotatedDimension>();
  QvArray<QvRxObjectPtr> none;
  EXPECT_EQ(empty->explode(none), eQvCannotExplode);
  EXPECT_TRUE(none.isEmpty());
}
