// Dimension context data: the block by id in DWG and by name in DXF, the fit overrides that a
// DWG file keeps only as flags, the DIMTOFL override bit and the text position's transform.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/marker_dxf_filer.h"

namespace {

// A DXF filer of the test's database, for the block looked up by name.
class DatabaseDxfFilerBase : public MarkerDxfFilerBase {
 public:
  QvDbDatabase* db = nullptr;
  QvDbDatabase* database() const override { return db; }
};
using DatabaseDxfFiler = QvStaticRxObject<DatabaseDxfFilerBase>;

class DimensionContextDataTest : public ObjectTest {
 protected:
  QvDbDimensionObjectContextDataPtr bound() {
    QvDbDimensionObjectContextDataPtr data = add<QvDbDimensionObjectContextData>();
    data->setContextObject(
        database_->objectContextManager()->collectionByName(kQvAnnotationScalesCollection)->contextByName(u"1:2").get());
    return data;
  }
  QvDbObjectId newBlock(const char16_t* name) {
    QvDbBlockTableRecordPtr block = QvDbBlockTableRecord::newInstance();
    block->setRecordName(name);
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForWrite));
    return table->addRecord(block.get());
  }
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
  data->assignDIMATFIT(3);
  data->assignDIMTMOVE(2);
  data->assignDIMTIX(true);
  data->setOverride(4 | 16, true);
  std::vector<QvDbDimensionObjectContextDataPtr> copies;
  for (int version : {23, 27, 29}) copies.push_back(dwgRecordCopy(*data, version));
  copies.push_back(dxfCopy(dxfItems(*data)));
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const QvDbDimensionObjectContextDataPtr& copy = copies[i];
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
    EXPECT_EQ(copy->valueDIMTMOVE(), dxf ? 2 : 1);
    EXPECT_TRUE(copy->hasOverride(4));
    EXPECT_TRUE(copy->hasOverride(16));
    EXPECT_FALSE(copy->hasOverride(1 | 2 | 8));
  }
  // A new object writes no block name, nor does data whose block was erased.
  const std::vector<int> unnamed{293, 10, 294, 140, 298, 291, 70, 292, 71, 280, 295, 296, 297};
  EXPECT_EQ(ownCodes(dxfItems(*add<QvDbDimensionObjectContextData>())), unnamed);
  QvDbObjectPtr(block.safeOpenObject(kQvDbForWrite))->erase();
  EXPECT_EQ(ownCodes(dxfItems(*data)), unnamed);
}

TEST_F(DimensionContextDataTest, OverridesTransformAndClones) {
  QvDbDimensionObjectContextDataPtr data = bound();
  data->assignDIMTOFL(true);
  EXPECT_TRUE(data->hasOverride(1));
  data->assignDIMTOFL(false);
  EXPECT_FALSE(data->hasOverride(0xFF));

  data->setTextPosition(QvGePoint2d(1, 1));
  data->transformBy(QvGeTransform3d::translation(QvGeVector3d(2, 3, 4)));
  EXPECT_EQ(data->textPosition(), QvGePoint2d(3, 4));

  // A deep clone does not share the block.
  data->setBlockId(newBlock(u"DIMBLOCK2"));
  KindedCopyFiler filer(kQvDeepCloneFiler, 29);
  ASSERT_EQ(data->writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  QvDbDimensionObjectContextDataPtr clone = add<QvDbDimensionObjectContextData>();
  ASSERT_EQ(clone->readDwgFields(&filer), 0u);
  EXPECT_TRUE(clone->blockId().isNull());
  EXPECT_EQ(clone->textPosition(), QvGePoint2d(3, 4));
}

}  // namespace
