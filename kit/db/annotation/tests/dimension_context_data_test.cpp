// Dimension context data: the block by id in DWG and by name in DXF, the fit overrides that a
// DWG file keeps only as flags, the DIMTOFL override bit and the text position's transform.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/core/tests/marker_dxf_filer.h"

namespace {

// A DXF filer of the test's database, for the block looked up by name.
class DatabaseDxfFilerBase : public MarkerDxfFilerBase {
 public:
  // Left null until a test sets it; dxfCopy does so before the read, because the block's name can
  // only be turned into an id with a database to look it up in.
  QvDbDatabase* db = nullptr;
  QvDbDatabase* database() const override { return db; }
};
using DatabaseDxfFiler = QvStaticRxObject<DatabaseDxfFilerBase>;

// The using-declarations make the inherited helpers public. checkKindRoundTrip is a free function
// template that calls them through a reference to the fixture, so it could not reach them if they
// were protected; scale() is public for the same reason.
class DimensionContextDataTest : public ObjectTest {
 public:
  using ObjectTest::dwgRecordCopy;
  using ObjectTest::dxfItems;
  using ObjectTest::dxfObject;
  QvDbObjectContextPtr scale() {
    return database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:2");
  }

 protected:
  // Builds data tied to the 1:2 scale, so that a copy's scaleId() has something real to be
  // compared with.
  QvDbDimensionObjectContextDataPtr bound() {
    QvDbDimensionObjectContextDataPtr data = add<QvDbDimensionObjectContextData>();
    data->setContextObject(
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:2").get());
    return data;
  }
  // Files a new block under the given name and returns its id. The name matters as much as the id,
  // since the DXF form refers to the block by name alone and the read has to find it in this
  // table.
  QvDbObjectId newBlock(const char16_t* name) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(name);
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    return table->addRecord(block.get());
  }
  // Reads recorded items into a new object through a filer that knows the database. The result of
  // the read is checked with EXPECT rather than ASSERT, because an ASSERT returns without a value
  // and so cannot stand in a function that returns one.
  QvDbDimensionObjectContextDataPtr dxfCopy(const std::vector<RecordedItem>& items) {
    DatabaseDxfFiler filer;
    filer.db = database_.get();
    filer.items = items;
    QvDbDimensionObjectContextDataPtr read = add<QvDbDimensionObjectContextData>();
    EXPECT_EQ(read->readDxfFields(&filer), 0u);
    return read;
  }
};

TEST_F(DimensionContextDataTest, RoundTripsInEveryVersionAndForm) {
  QvDbDimensionObjectContextDataPtr data = bound();
  const QvDbObjectId block = newBlock(u"DIMBLOCK1");
  data->setBlockId(block);
  data->setTextPosition(QvGePoint2d(3, 4));
  data->setValue140(0.5);
  data->setDefaultTextPosition(true);
  data->setValue296(true);
  // Values above 1 are needed here to tell the two forms apart: 3 and 2 come back whole from DXF,
  // but both as 1 from DWG. A value of 0 or 1 would read the same from either.
  data->assignDIMATFIT(3);
  data->assignDIMTMOVE(2);
  data->assignDIMTIX(true);
  // Bits 4 and 16 are set while 1, 2 and 8 stay clear, so the checks on the copies see both that
  // set bits survive and that no other bit turns up.
  data->setOverride(4 | 16, true);
  std::vector<QvDbDimensionObjectContextDataPtr> copies;
  for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*data, version));
  copies.push_back(dxfCopy(dxfItems(*data)));
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const QvDbDimensionObjectContextDataPtr& copy = copies[i];
    // Relies on the order of the pushes above: the three DWG versions take indexes 0 to 2 and the
    // DXF copy index 3. A version added to that list moves the DXF copy, and this number must move
    // with it.
    const bool dxf = i == 3;
    SCOPED_TRACE(dxf ? "DXF" : "DWG");
    EXPECT_EQ(copy->scaleId(), data->scaleId());
    EXPECT_EQ(copy->blockId(), block);
    EXPECT_EQ(copy->textPosition(), QvGePoint2d(3, 4));
    EXPECT_DOUBLE_EQ(copy->value140(), 0.5);
    EXPECT_TRUE(copy->defaultTextPosition());
    EXPECT_TRUE(copy->value296());
    EXPECT_FALSE(copy->value297());
    EXPECT_TRUE(copy->valueDIMTIX());
    // DWG keeps the two fit values only as flags.
    EXPECT_EQ(copy->valueDIMATFIT(), dxf ? 3 : 1);
    // The same loss as for DIMATFIT: the 2 is filed in DWG as a mere flag and read back as 1.
    EXPECT_EQ(copy->valueDIMTMOVE(), dxf ? 2 : 1);
    EXPECT_TRUE(copy->hasOverride(4));
    EXPECT_TRUE(copy->hasOverride(16));
    EXPECT_FALSE(copy->hasOverride(1 | 2 | 8));
  }
  // A new object writes no block name, nor does data whose block was erased.
  const std::vector<int> unnamed{293, 10, 294, 140, 298, 291, 70, 292, 71, 280, 295, 296, 297};
  // The codes are compared as a sequence, so a group that is added, dropped or written in another
  // place fails here, not just a stray block name.
  EXPECT_EQ(ownCodes(dxfItems(*add<QvDbDimensionObjectContextData>())), unnamed);
  // The data still holds the block's id after this. The writer therefore has to notice that the
  // record behind the id is erased; a test for a null id alone would still write a name.
  QvDbObjectPtr(block.safeOpenObject(kQvDbForWrite))->erase();
  EXPECT_EQ(ownCodes(dxfItems(*data)), unnamed);
}

TEST_F(DimensionContextDataTest, OverridesTransformAndClones) {
  QvDbDimensionObjectContextDataPtr data = bound();
  // Bit 1 is the override bit of DIMTOFL, and assigning the value on the data sets it without a
  // call to setOverride.
  data->assignDIMTOFL(true);
  EXPECT_TRUE(data->hasOverride(1));
  // On the data itself, turning the value off clears the bit again. This differs from a copy taken
  // from a dimension, where DIMTOFL overridden to off keeps bit 1 set with a false value.
  data->assignDIMTOFL(false);
  EXPECT_FALSE(data->hasOverride(0xFF));

  data->setTextPosition(QvGePoint2d(1, 1));
  // The text position is a 2D point, so only the x and y of the translation show: (1, 1) moved by
  // (2, 3, 4) gives (3, 4), and the 4 in z has no effect.
  data->transformBy(QvGeTransform3d::translation(QvGeVector3d(2, 3, 4)));
  EXPECT_EQ(data->textPosition(), QvGePoint2d(3, 4));

  // A deep clone does not share the block.
  data->setBlockId(newBlock(u"DIMBLOCK2"));
  // The filer's kind is what marks this as a deep clone. The same fields filed as a plain DWG
  // record keep the block, as the round trip test shows.
  KindedCopyFiler filer(kQvDeepCloneFiler, 29);
  ASSERT_EQ(data->writeDwgFields(&filer), 0u);
  // Writing left the filer at the end of the data, and the clone reads from the same filer, so it
  // has to be rewound first.
  filer.seek(0, 0);
  QvDbDimensionObjectContextDataPtr clone = add<QvDbDimensionObjectContextData>();
  ASSERT_EQ(clone->readDwgFields(&filer), 0u);
  EXPECT_TRUE(clone->blockId().isNull());
  // The text position is checked as well to show that the rest of the record still reads correctly
  // when the block is left out.
  EXPECT_EQ(clone->textPosition(), QvGePoint2d(3, 4));
}

// Each kind files its points behind the dimension's values under its own marker (the jogged
// radial data: the radial marker with point 11, then its own with points 12 and 13).
template <class Kind>
void checkKindRoundTrip(DimensionContextDataTest& test, QvSmartPtr<Kind> data, int points,
                        const std::vector<QvString>& markers) {
  data->setContextObject(test.scale().get());
  data->setPoint11(QvGePoint3d(1, 2, 3));
  // The argument points says how many of the three points the kind files. Points beyond that
  // number are not set, and must read back as the default point.
  if (points >= 2) data->setPoint12(QvGePoint3d(4, 5, 6));
  if (points >= 3) data->setPoint13(QvGePoint3d(7, 8, 9));
  data->setTextPosition(QvGePoint2d(5, 5));
  std::vector<QvSmartPtr<Kind>> copies;
  for (int version : {23, 27, 29}) copies.push_back(test.dwgRecordCopy(*data, version));
  copies.push_back(test.dxfObject<Kind>(test.dxfItems(*data)));
  for (const QvSmartPtr<Kind>& copy : copies) {
    EXPECT_EQ(copy->textPosition(), QvGePoint2d(5, 5));
    EXPECT_EQ(copy->getPoint11(), QvGePoint3d(1, 2, 3));
    EXPECT_EQ(copy->getPoint12(), points >= 2 ? QvGePoint3d(4, 5, 6) : QvGePoint3d());
    EXPECT_EQ(copy->getPoint13(), points >= 3 ? QvGePoint3d(7, 8, 9) : QvGePoint3d());
  }
  std::vector<QvString> written;
  std::vector<int> pointCodes;
  // Becomes true at the dimension data's own marker. Groups ahead of it belong to the classes
  // below and are skipped, so a code from 11 to 13 there would not be counted as one of the kind's
  // points.
  bool pastDimension = false;
  for (const RecordedItem& item : test.dxfItems(*data)) {
    if (item.code == 100) {
      pastDimension = pastDimension || item.text == u"AcDbDimensionObjectContextData";
      // The dimension's marker only opens the range and is not recorded itself. For the jogged
      // radial data this leaves the radial marker followed by the large one, with three point
      // codes counted between and behind them.
      if (pastDimension && item.text != u"AcDbDimensionObjectContextData") written.push_back(item.text);
    } else if (pastDimension && item.code >= 11 && item.code <= 13) {
      pointCodes.push_back(item.code);
    }
  }
  EXPECT_EQ(written, markers);
  // Compares the number of point groups, which catches a kind that writes a point it does not own
  // even if the reader would ignore it.
  EXPECT_EQ(int(pointCodes.size()), points);
}

TEST_F(DimensionContextDataTest, EachKindFilesItsPointsUnderItsMarker) {
  checkKindRoundTrip(*this, add<QvDbAlignedDimensionObjectContextData>(), 1,
                     {u"AcDbAlignedDimensionObjectContextData"});
  checkKindRoundTrip(*this, add<QvDbAngularDimensionObjectContextData>(), 1,
                     {u"AcDbAngularDimensionObjectContextData"});
  checkKindRoundTrip(*this, add<QvDbDiametricDimensionObjectContextData>(), 2,
                     {u"AcDbDiametricDimensionObjectContextData"});
  checkKindRoundTrip(*this, add<QvDbOrdinateDimensionObjectContextData>(), 2,
                     {u"AcDbOrdinateDimensionObjectContextData"});
  checkKindRoundTrip(*this, add<QvDbRadialDimensionObjectContextData>(), 1, {u"AcDbRadialDimensionObjectContextData"});
  checkKindRoundTrip(*this, add<QvDbRadialDimensionLargeObjectContextData>(), 3,
                     {u"AcDbRadialDimensionObjectContextData", u"AcDbRadialDimensionLargeObjectContextData"});
}

TEST_F(DimensionContextDataTest, AKindMovesItsPointsWithTheTextPosition) {
  QvDbDiametricDimensionObjectContextDataPtr data = add<QvDbDiametricDimensionObjectContextData>();
  data->setTextPosition(QvGePoint2d(1, 1));
  data->setPoint11(QvGePoint3d(0, 0, 0));
  data->setPoint12(QvGePoint3d(2, 0, 0));
  // One call must move the 2D text position and both 3D points. With a translation of (1, 2, 0),
  // the text goes from (1, 1) to (2, 3) and point 12 from (2, 0, 0) to (3, 2, 0); a kind that
  // forgot the base part or one of its points would fail one of the checks.
  data->transformBy(QvGeTransform3d::translation(QvGeVector3d(1, 2, 0)));
  EXPECT_EQ(data->textPosition(), QvGePoint2d(2, 3));
  EXPECT_EQ(data->getPoint11(), QvGePoint3d(1, 2, 0));
  EXPECT_EQ(data->getPoint12(), QvGePoint3d(3, 2, 0));
}

}  // namespace

namespace {

// A kind's data copies the dimensions it accepts: their values and override bits, then its own
// points; the dimension gives up its block as its own. Others leave the data as it was.
TEST_F(DimensionContextDataTest, AKindTakesTheDimensionsItAcceptsAndNoOther) {
  QvSmartPtr<QvDbRotatedDimension> rotated = make<QvDbRotatedDimension>();
  rotated->assignDimensionLineAnchor(QvGePoint3d(3, 4, 0));
  rotated->assignTextLocation(QvGePoint3d(5, 6, 0));
  // Marks the text as placed by hand, which is why the data later reports defaultTextPosition() as
  // false.
  rotated->keepTextLocation();
  rotated->assignTextRotation(0.5);
  rotated->assignFlipArrow1(true);
  // Assigning a value counts as an override even when the value is off, so the data must carry bit
  // 1 and a false value side by side.
  rotated->assignDIMTOFL(false);
  rotated->assignDIMATFIT(2);
  // A precondition for the last check on this dimension: unless it owns its block now, finding
  // that it does not afterwards would prove nothing.
  ASSERT_TRUE(rotated->isOwnBlock());
  QvDbAlignedDimensionObjectContextDataPtr aligned = QvDbAlignedDimensionObjectContextData::newInstance();
  // Changes its source too, as the dimension no longer counts the block as its own afterwards. A
  // caller cannot treat this as a plain read of the dimension.
  aligned->assignFrom(rotated.get());
  EXPECT_EQ(aligned->getPoint11(), QvGePoint3d(3, 4, 0));
  EXPECT_EQ(aligned->textPosition(), QvGePoint2d(5, 6));
  EXPECT_DOUBLE_EQ(aligned->value140(), 0.5);
  EXPECT_TRUE(aligned->value297());
  EXPECT_FALSE(aligned->defaultTextPosition());
  EXPECT_TRUE(aligned->hasOverride(1)) << "DIMTOFL is overridden, to off";
  EXPECT_FALSE(aligned->valueDIMTOFL());
  EXPECT_TRUE(aligned->hasOverride(4));
  EXPECT_EQ(aligned->valueDIMATFIT(), 2);
  EXPECT_FALSE(aligned->hasOverride(2 | 8 | 16)) << "no other override";
  EXPECT_FALSE(rotated->isOwnBlock());

  QvSmartPtr<QvDbRadialDimension> radial = make<QvDbRadialDimension>();
  radial->assignRadiusPoint(QvGePoint3d(7, 0, 0));
  QvDbDiametricDimensionObjectContextDataPtr diametric = QvDbDiametricDimensionObjectContextData::newInstance();
  // A position other than the default, so that an unwanted copy would be seen. The radial
  // dimension is refused by diametric data, and both this position and the default point 11 must
  // remain.
  diametric->setTextPosition(QvGePoint2d(9, 9));
  diametric->assignFrom(radial.get());
  EXPECT_EQ(diametric->textPosition(), QvGePoint2d(9, 9));
  EXPECT_EQ(diametric->getPoint11(), QvGePoint3d());
  QvDbRadialDimensionObjectContextDataPtr radialData = QvDbRadialDimensionObjectContextData::newInstance();
  radialData->assignFrom(radial.get());
  EXPECT_EQ(radialData->getPoint11(), QvGePoint3d(7, 0, 0));

  // The three points have different x values, so a swap shows: radius point 1 goes to point 11,
  // displaced center 2 to point 12 and jog vertex 3 to point 13.
  QvSmartPtr<QvDbRadialDimensionLarge> jogged = make<QvDbRadialDimensionLarge>();
  jogged->assignRadiusPoint(QvGePoint3d(1, 0, 0));
  jogged->assignDisplacedCenter(QvGePoint3d(2, 0, 0));
  jogged->assignJogVertex(QvGePoint3d(3, 0, 0));
  QvDbRadialDimensionLargeObjectContextDataPtr large = QvDbRadialDimensionLargeObjectContextData::newInstance();
  large->assignFrom(jogged.get());
  EXPECT_EQ(large->getPoint11(), QvGePoint3d(1, 0, 0));
  EXPECT_EQ(large->getPoint12(), QvGePoint3d(2, 0, 0));
  EXPECT_EQ(large->getPoint13(), QvGePoint3d(3, 0, 0));
  // This object still holds 7 from the radial dimension, while the jogged one has its radius point
  // at 1. Reading 7 afterwards shows that nothing was taken.
  radialData->assignFrom(jogged.get());
  EXPECT_EQ(radialData->getPoint11(), QvGePoint3d(7, 0, 0)) << "a jogged radial dimension is no radial one";

  // The same class: the whole record (of data bound to a scale, as filed data are).
  aligned->setContextObject(scale().get());
  QvDbAlignedDimensionObjectContextDataPtr copy = QvDbAlignedDimensionObjectContextData::newInstance();
  // With data as the source there is no dimension to read from, so point 11 and override bit 4 can
  // only come from the other object's record.
  copy->assignFrom(aligned.get());
  EXPECT_EQ(copy->getPoint11(), QvGePoint3d(3, 4, 0));
  EXPECT_TRUE(copy->hasOverride(4));
}

}  // namespace
